#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (Clang).
source "$(dirname "$0")/lib.sh"
cmake --workflow --preset sanitize
