#!/usr/bin/env bash
# Builds pxl the ways its users and packagers do, from this tree:
#   - the plain configure of a fresh clone (no preset, default options) in
#     Release and Debug with GCC and with Clang, warnings as errors, all of
#     it built (libraries, tests, tool, benchmarks), no tests run; the
#     Release builds use CMake's default generator, as the plain
#     `cmake -S . -B b -DCMAKE_BUILD_TYPE=Release` does, the Debug ones Ninja;
#   - static libraries (BUILD_SHARED_LIBS=OFF) with the whole test suite,
#     which installs them and builds a consumer through find_package(pxl)
#     and pkg-config;
#   - a host project that pulls pxl in with FetchContent (shared libraries)
#     and with add_subdirectory (static), and checks that only libraries
#     and pxl-prefixed targets come with it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"

# What these builds need beyond the suite's own packages, on a fresh Debian
# machine: make for the default generator, git and tar for the source
# archive. The benchmarks are built where Google Benchmark is installed.
missing=()
for p in cmake ninja-build make g++ clang libgtest-dev libpng-dev pkg-config git tar gzip; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

work="$source_dir/build/packaging"
jobs="${PXL_JOBS:-8}"
rm -rf "$work"
mkdir -p "$work"

for compilers in gcc:g++ clang:clang++; do
  for type in Release Debug; do
    dir="$work/${compilers%%:*}-$type"
    generator=()
    [[ $type == Release ]] || generator=(-G Ninja)
    echo "== ${compilers%%:*} $type ${generator[*]}"
    CC="${compilers%%:*}" CXX="${compilers##*:}" \
      cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type" -DPXL_WERROR=ON >/dev/null
    cmake --build "$dir" -j "$jobs"
  done
done

echo "== static libraries"
cmake -S . -B "$work/static" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DPXL_WERROR=ON >/dev/null
cmake --build "$work/static" -j "$jobs"
ctest --test-dir "$work/static" -j "$jobs" --output-on-failure

echo "== as a subproject"
# The files of this tree as a source archive: those git tracks (or would),
# or, outside a git checkout, everything but the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --transform 's,^,pxl/,' -czf "$work/pxl.tar.gz"
else
  tar --exclude=./build --exclude=./.git --transform 's,^\.,pxl,' -czf "$work/pxl.tar.gz" .
fi
cmake -S tests/host -B "$work/fetch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPXL_URL="$work/pxl.tar.gz"
cmake --build "$work/fetch" -j "$jobs"
ctest --test-dir "$work/fetch" --output-on-failure
cmake -S tests/host -B "$work/subdirectory" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPXL_SOURCE_DIR="$source_dir" -DBUILD_SHARED_LIBS=OFF
cmake --build "$work/subdirectory" -j "$jobs"
ctest --test-dir "$work/subdirectory" --output-on-failure
echo "packaging checks passed"
