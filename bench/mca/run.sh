#!/bin/sh
# llvm-mca's estimate of cycles per output pixel of every YUV and RGB24
# row step, of the white-balance row loop and of the Bayer row steps: the arm64 Advanced SIMD steps (Cortex-A76 and Cortex-A72
# models; column neon2: the shared rows over the two-register set Neon2)
# and the x86-64 SSE2 and AVX2 steps (Zen 3 model), each step's
# loop of bench/mca/yuv_steps.cpp compiled with clang -O2. Needs clang++-14
# and llvm-mca-14.
#
#   bench/mca/run.sh
#   PXL_MCA_FLAGS=-DPXL_MCA_SHARED_ROWS bench/mca/run.sh   arm64: the shared
#                                    rows alone, without neon_rows.h
set -eu
cd "$(dirname "$0")/../.."
out=${TMPDIR:-/tmp}/pxl-mca
mkdir -p "$out"
flags="-std=c++20 -O2 -S -DNDEBUG -ffp-contract=off -fno-asynchronous-unwind-tables -Isrc -Iinclude ${PXL_MCA_FLAGS:-}"
# Each set's file holds the YUV steps, then the white-balance rows
# (bench/mca/whitebalance_rows.cpp) and the Bayer row steps
# (bench/mca/bayer_rows.cpp).
for rows in yuv_steps whitebalance_rows bayer_rows; do
  clang++-14 --target=aarch64-linux-gnu $flags -o "$out/neon-$rows.s" bench/mca/$rows.cpp
  clang++-14 --target=aarch64-linux-gnu -DPXL_MCA_NEON2 $flags -o "$out/neon2-$rows.s" \
    bench/mca/$rows.cpp
  clang++-14 --target=x86_64-linux-gnu $flags -o "$out/sse2-$rows.s" bench/mca/$rows.cpp
  clang++-14 --target=x86_64-linux-gnu -mavx2 $flags -o "$out/avx2-$rows.s" bench/mca/$rows.cpp
done
for set in neon neon2 sse2 avx2; do
  cat "$out/$set-yuv_steps.s" "$out/$set-whitebalance_rows.s" "$out/$set-bayer_rows.s" > "$out/$set.s"
done
python3 bench/mca/steps.py "$out"
