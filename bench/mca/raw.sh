#!/bin/sh
# llvm-mca's estimate of cycles per output pixel of the raw row loops
# (bench/mca/raw_rows.cpp): the arm64 Advanced SIMD rows and the arm64
# scalar reference (Cortex-A76 and Cortex-A72 models), the x86-64 SSE2 and
# AVX2 rows (Zen 3 model), compiled with clang -O2. Needs clang++-14 and
# llvm-mca-14.
set -eu
cd "$(dirname "$0")/../.."
out=${TMPDIR:-/tmp}/pxl-mca-raw
mkdir -p "$out"
flags="-std=c++20 -O2 -S -DNDEBUG -ffp-contract=off -fno-asynchronous-unwind-tables -Isrc -Iinclude"
clang++-14 --target=aarch64-linux-gnu $flags -o "$out/neon.s" bench/mca/raw_rows.cpp
clang++-14 --target=x86_64-linux-gnu $flags -o "$out/sse2.s" bench/mca/raw_rows.cpp
clang++-14 --target=x86_64-linux-gnu -mavx2 $flags -o "$out/avx2.s" bench/mca/raw_rows.cpp
python3 bench/mca/raw_steps.py "$out"
