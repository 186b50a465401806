#!/bin/sh
# Builds the release preset, runs the Bayer benchmark and prints a table of
# medians: ns per pixel, megapixels per second, the ratio to the copy floor
# and, when the bench was built with OpenCV, how many times faster than
# cv::cvtColor's closest conversion (one thread).
#
#   bench/run.sh                     every conversion, size and path
#   REPETITIONS=5 bench/run.sh       fewer repetitions (default 9)
#   bench/run.sh --benchmark_filter=packed32   any Google Benchmark flag
#   bench/run.sh whitebalance        the white-balanced RGBI exports instead
#   bench/run.sh yuv                 the YUV and RGB24 exports instead
#                                    (beside libyuv and OpenCV)
#   bench/run.sh raw                 libpxlraw's conversions instead, as a
#                                    Markdown table (beside OpenCV)
set -eu
cd "$(dirname "$0")/.."
family=bayer
table=bench/table.py
if [ "${1:-}" = whitebalance ]; then
  shift
  family=whitebalance
elif [ "${1:-}" = yuv ]; then
  shift
  family=yuv
  table=bench/yuv_table.py
elif [ "${1:-}" = raw ]; then
  shift
  family=raw
  table=bench/raw_table.py
fi
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target pxl_${family}_bench >/dev/null
out=build/release/bench/${family}_bench.json
build/release/bench/pxl_${family}_bench \
  --benchmark_repetitions="${REPETITIONS:-9}" \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null
python3 "$table" "$out"
