#!/usr/bin/env bash
# Builds pxl the ways its users and packagers do, from this tree:
#   - the plain configure of a fresh clone (no preset, default options) in
#     Release and Debug with GCC and with Clang, warnings as errors, all of
#     it built (libraries, tests, tool, benchmarks), no tests run;
#   - static libraries (BUILD_SHARED_LIBS=OFF) with the whole test suite,
#     which installs them and builds a consumer through find_package(pxl)
#     and pkg-config;
#   - a host project that pulls pxl in with FetchContent (shared libraries)
#     and with add_subdirectory (static), and checks that only libraries
#     and pxl-prefixed targets come with it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
work="$source_dir/build/packaging"
jobs="${PXL_JOBS:-8}"
rm -rf "$work"
mkdir -p "$work"

for compilers in gcc:g++ clang:clang++; do
  for type in Release Debug; do
    dir="$work/${compilers%%:*}-$type"
    echo "== ${compilers%%:*} $type"
    CC="${compilers%%:*}" CXX="${compilers##*:}" \
      cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DPXL_WERROR=ON >/dev/null
    cmake --build "$dir" -j "$jobs"
  done
done

echo "== static libraries"
cmake -S . -B "$work/static" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DPXL_WERROR=ON >/dev/null
cmake --build "$work/static" -j "$jobs"
ctest --test-dir "$work/static" -j "$jobs" --output-on-failure

echo "== as a subproject"
# The tracked files as they are in this tree, as a source archive.
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --transform 's,^,pxl/,' -czf "$work/pxl.tar.gz"
cmake -S tests/host -B "$work/fetch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPXL_URL="$work/pxl.tar.gz"
cmake --build "$work/fetch" -j "$jobs"
ctest --test-dir "$work/fetch" --output-on-failure
cmake -S tests/host -B "$work/subdirectory" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPXL_SOURCE_DIR="$source_dir" -DBUILD_SHARED_LIBS=OFF
cmake --build "$work/subdirectory" -j "$jobs"
ctest --test-dir "$work/subdirectory" --output-on-failure
echo "packaging checks passed"
