#!/usr/bin/env bash
# arm64: the library, pxl-convert and the suite cross-built with GCC, run under qemu-user.
# Debian's GCC cross toolchain builds them (preset arm64, with GoogleTest
# compiled from Debian's googletest sources for the target). The runtime
# reports Advanced SIMD as the packed-integer flag, so the suite runs the
# arm64 kernels (PXLRT_CPU_MASK unset) and the portable paths (mask 0); a
# family with no arm64 kernel set takes its scalar reference or declines as
# it does without the flag. ctest runs the suite as on x86-64, less the
# entries the test preset leaves out: the band layer's many-thread tests
# (label threads: minutes each under qemu-user; they run natively and under
# ThreadSanitizer on x86-64) and the fuzz corpus replays, whose reserved
# guard regions qemu-user backs with real memory (over 12 GB for one).
source "$(dirname "$0")/lib.sh"
ci_foreign_architecture arm64
ci_install g++-aarch64-linux-gnu qemu-user googletest libpng-dev:arm64 libstdc++6:arm64

cmake --workflow --preset arm64
