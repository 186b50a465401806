#!/usr/bin/env bash
# The README's test command: the whole suite built with GCC (preset dev).
source "$(dirname "$0")/lib.sh"
cmake --workflow --preset test
