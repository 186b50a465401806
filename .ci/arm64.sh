#!/usr/bin/env bash
# The library, pxl-convert and the test suite cross-built for arm64 with
# Debian's GCC cross toolchain, the suite run under qemu-user. The runtime
# reports Advanced SIMD as the packed-integer flag, so the suite runs the
# arm64 kernels (PXLRT_CPU_MASK unset) and the portable paths (mask 0); a
# family with no arm64 kernel set takes its scalar reference or declines
# as it does without the flag. ctest runs the suite as on x86-64, less the
# entries named below.
#
#   .ci/arm64.sh              install what is missing, build, test
#   PXL_JOBS=8 .ci/arm64.sh   build with more jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build_dir=$source_dir/build/arm64
jobs=${PXL_JOBS:-4}

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  dpkg --add-architecture arm64
  apt-get update -q
fi
missing=()
for p in g++-aarch64-linux-gnu qemu-user googletest libpng-dev:arm64 libstdc++6:arm64 \
    cmake ninja-build; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

toolchain=$source_dir/cmake/toolchains/aarch64-linux-gnu.cmake

# GoogleTest for the target, from Debian's sources (package googletest).
gtest_prefix=$build_dir/googletest
if [[ ! -f $gtest_prefix/lib/cmake/GTest/GTestConfig.cmake ]]; then
  cmake -S /usr/src/googletest -B "$build_dir/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  cmake --build "$build_dir/googletest-build" -j "$jobs"
  cmake --install "$build_dir/googletest-build"
fi

cmake -S "$source_dir" -B "$build_dir/pxl" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXL_WERROR=ON \
  -DCMAKE_PREFIX_PATH="$gtest_prefix" -DCMAKE_FIND_ROOT_PATH="$gtest_prefix"
cmake --build "$build_dir/pxl" -j "$jobs"
# Left out under emulation: the band layer's many-thread tests (label
# threads: minutes each under qemu-user; they run natively and under
# ThreadSanitizer on x86-64) and the fuzz corpus replays, whose reserved
# guard regions qemu-user backs with real memory (over 12 GB for one).
ctest --test-dir "$build_dir/pxl" --output-on-failure -j "$jobs" -LE threads -E '^fuzz\.'
