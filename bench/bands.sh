#!/bin/sh
# Builds the release preset, runs the band-layer benchmark (the layer at 1
# to 15 threads and on a pool, beside OpenCV's cv::cvtColor with one thread
# and with its default threads) and prints a table of medians in ns per
# output pixel.
#
#   bench/bands.sh                          every workload and size
#   REPETITIONS=3 bench/bands.sh --benchmark_filter=W1   any Google Benchmark flag
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target pxl_bands_bench >/dev/null
out=build/release/bench/bands_bench.json
build/release/bench/pxl_bands_bench \
  --benchmark_repetitions="${REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null
python3 bench/bands_table.py "$out"
