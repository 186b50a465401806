#!/usr/bin/env bash
# pxl-convert's raw video frames piped into FFmpeg's lossless encoder and back; the tool's tests.
# Debian's ffmpeg is installed, the dev build made, and the tool's tests
# run with PXL_REQUIRE_FFMPEG set, so the FFmpeg round trips fail rather
# than skip should ffmpeg be missing.
source "$(dirname "$0")/lib.sh"
ci_install ffmpeg

cmake --preset dev >/dev/null
cmake --build --preset dev -j "$ci_jobs"
PXL_REQUIRE_FFMPEG=1 ctest --preset dev -R '^tool'
