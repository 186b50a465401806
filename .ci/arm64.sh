#!/usr/bin/env bash
# arm64: the library, pxl-convert and the suite cross-built with GCC, run under qemu-user.
# Debian's GCC cross toolchain builds them (preset arm64, with GoogleTest
# compiled from Debian's googletest sources for the target). There is no
# arm64 kernel set, so the accelerated Bayer paths decline there and the
# portable paths run; ctest runs the suite as on x86-64, less the entries
# the test preset leaves out (see CMakePresets.json).
source "$(dirname "$0")/lib.sh"
ci_foreign_architecture arm64
ci_install g++-aarch64-linux-gnu qemu-user googletest libpng-dev:arm64 libstdc++6:arm64

cmake --workflow --preset arm64
