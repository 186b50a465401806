#!/usr/bin/env bash
# The Windows DLLs and the test suite cross-built with MinGW-w64, run under Wine.
# Installs MinGW-w64, Wine and the GoogleTest sources, cross-builds the DLLs
# and the whole suite (preset windows-test), checks the DLLs' tables
# (tools/check-windows-build.sh), and runs the suite under Wine through
# ctest: the unit suite under every processor mask, the fault suite, the C
# API test, the host-style program (whose frame checksums must equal those
# of the Linux build) and the DLL load test. The Linux checksums come from
# the build of the test stage (build/dev), which is configured and the one
# program built when that stage has not run.
source "$(dirname "$0")/lib.sh"
ci_install g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine64 googletest

build=build/windows-test

ci_step "reference checksums from the Linux build"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$ci_jobs" --target pxl_frame_checksums
mkdir -p "$build"
build/dev/tests/pxl_frame_checksums "$build/linux-frame-checksums.txt"

ci_step "cross-build"
# A fresh Wine prefix in the build folder; the first test creates it.
rm -rf "$build/wine" "$build/wine.lock"
cmake --preset windows-test -DPXL_REFERENCE_CHECKSUMS="$PWD/$build/linux-frame-checksums.txt"
cmake --build --preset windows-test -j "$ci_jobs"
PXL_JOBS="$ci_jobs" bash tools/check-windows-build.sh windows-test

ci_step "the suite under Wine"
status=0
ctest --preset windows-test || status=$?
# The prefix's wineserver lingers a few seconds after the last program.
WINEPREFIX="$PWD/$build/wine" /usr/lib/wine/wineserver --kill 2>/dev/null || true
exit "$status"
