#!/usr/bin/env bash
# pxl built, installed and used as a distribution and its users do, from this tree.
#   - the plain configure of a fresh clone (no preset, CMake's default
#     generator) of the shared libraries with GCC, Release, everything built
#     (libraries, tests, tool, benchmarks), installed into prefix /usr under
#     a staging directory (DESTDIR), as a Debian package build does;
#   - the static libraries with Clang (preset static, Release) and the whole
#     suite run, installed into the same prefix: one prefix holds both, and
#     consumers link each through find_package(pxl) and pkg-config;
#   - pxl.pc's fields, no RUNPATH in a system prefix, the symbol versions of
#     both libraries (PXL_1, PXLRT_1);
#   - Debug builds with GCC (without GoogleTest: the tests are left out with
#     one line of notice, and asked for they are an error naming the
#     package) and with Clang (everything, installed relocatable into a
#     non-system prefix, moved, and used from there);
#   - a host project that pulls pxl in with FetchContent (shared libraries,
#     PXL_INSTALL=ON) and with add_subdirectory (static, PXL_INSTALL left
#     OFF: nothing of pxl is installed with the host).
# Warnings are errors in every build. The Release/Debug pairs with the
# other compiler are the test stage (GCC) and the sanitize stage (Clang).
source "$(dirname "$0")/lib.sh"
# make for the default generator, git and tar for the source archive.
ci_install make git tar gzip

work="$ci_source_dir/build/packaging"
stage="$work/stage"            # DESTDIR of the prefix /usr
rm -rf "$work"
mkdir -p "$work"
multiarch=$(gcc -print-multiarch)
libdir=usr/lib/$multiarch       # GNUInstallDirs' libdir for /usr on Debian

fail() {
  echo "packaging check failed: $*" >&2
  exit 1
}
# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
  [[ $2 == "$3" ]] || fail "$1: got '$2', expected '$3'"
  echo "ok: $1: '$2'"
}
# runpath FILE: the RUNPATH and RPATH entries of an ELF file, if any.
runpath() {
  readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p'
}
# needed FILE: the libraries an ELF file needs, one a line.
needed() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

ci_step "GCC Release, shared libraries, the plain configure, installed into /usr"
CC=gcc CXX=g++ cmake -S . -B "$work/gcc-release" -DCMAKE_BUILD_TYPE=Release \
  -DPXL_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$work/gcc-release" -j "$ci_jobs"
DESTDIR="$stage" cmake --install "$work/gcc-release" >/dev/null

ci_step "Clang Release, static libraries, the whole suite, installed into the same prefix"
cmake --preset static -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build --preset static -j "$ci_jobs"
ctest --preset static -j "$ci_jobs"
DESTDIR="$stage" cmake --install build/static >/dev/null

ci_step "the installed tree"
for f in libpxl.so libpxlrt.so libpxlraw.so libpxl.a libpxlrt.a libpxlraw.a pkgconfig/pxl.pc \
    pkgconfig/pxlraw.pc \
    cmake/pxl/pxlConfig.cmake cmake/pxl/pxl-shared-targets.cmake \
    cmake/pxl/pxl-static-targets.cmake; do
  [[ -e $stage/$libdir/$f ]] || fail "$libdir/$f is not installed"
done
[[ -f $stage/usr/include/pxl/pxl.h && -x $stage/usr/bin/pxl-convert ]] ||
  fail "headers or pxl-convert not installed"
echo "ok: shared and static libraries, their CMake targets and one pxl.pc under /usr"

# No RUNPATH in a system prefix: the loader finds the libraries there.
for f in "$libdir/libpxl.so" "$libdir/libpxlrt.so" "$libdir/libpxlraw.so" usr/bin/pxl-convert; do
  expect_equal "RUNPATH of /$f" "$(runpath "$stage/$f")" ""
done

# The symbol versions: every export bound to its library's node, and
# libpxl's calls into libpxlrt bound to PXLRT_1.
versions() {  # versions FILE DEFINED|UNDEFINED PATTERN: "name version" lines
  objdump -T "$1" | awk -v want="$2" -v pattern="$3" '
    $NF ~ pattern { undefined = ($0 ~ /\*UND\*/)
      version = $(NF-1); gsub(/[()]/, "", version)  # references show (NODE)
      if ((want == "UNDEFINED") == undefined) print $NF, version }' | sort
}
check_versions() {  # check_versions FILE DEFINED|UNDEFINED LIST NODE
  local expected
  expected=$(sed "s/\$/ $4/" "$3" | sort)
  [[ $(versions "$1" "$2" '^(pxl|pxlraw|rt)_') == "$expected" ]] ||
    fail "$(basename "$1"): $2 symbols are not those of $(basename "$3") at $4:
$(versions "$1" "$2" '^(pxl|pxlraw|rt)_')"
  echo "ok: $(basename "$1"): $2 symbols are those of $(basename "$3"), version $4"
}
check_versions "$stage/$libdir/libpxl.so" DEFINED src/pxl.exports PXL_1
check_versions "$stage/$libdir/libpxlrt.so" DEFINED runtime/pxlrt.exports PXLRT_1
check_versions "$stage/$libdir/libpxlraw.so" DEFINED src/raw/pxlraw.exports PXLRAW_1
references=$(versions "$stage/$libdir/libpxl.so" UNDEFINED '^rt_')
[[ -n $references && -z $(grep -v ' PXLRT_1$' <<<"$references") ]] ||
  fail "libpxl.so calls libpxlrt without its version"
echo "ok: libpxl.so's references to libpxlrt carry PXLRT_1"

# pxl.pc as a user of the installed /usr tree sees it, and (pc_staged) as
# one of the staged tree: the sysroot is the staging directory, and system
# directories are kept, as they are not the build machine's own there.
pc() {
  local out
  out=$(PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR="$stage/$libdir/pkgconfig" pkg-config "$@" "${pc_module:-pxl}")
  echo "${out% }"
}
pc_staged() {
  PKG_CONFIG_SYSROOT_DIR="$stage" PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 \
    pc "$@"
}
expect_equal "pxl.pc prefix" "$(pc --variable=prefix)" /usr
expect_equal "pxl.pc libdir" "$(pc --variable=libdir)" "/$libdir"
expect_equal "pxl.pc includedir" "$(pc --variable=includedir)" /usr/include
expect_equal "pxl.pc version" "$(pc --modversion)" \
  "$(sed -n 's/^#define PXL_VERSION_[A-Z]* \([0-9]*\)$/\1/p' include/pxl/version.h | paste -sd.)"
expect_equal "pxl.pc Libs" "$(pc --libs)" "-lpxl -lpxlrt"
expect_equal "pxl.pc Cflags" "$(pc --cflags)" ""
expect_equal "pxl.pc static Libs" "$(pc --static --libs)" \
  "-lpxl -lpxlrt -lstdc++ -lm"
expect_equal "pxl.pc static Cflags" "$(pc --static --cflags)" \
  "-DPXL_STATIC -DPXLRT_STATIC"
pc_module=pxlraw
expect_equal "pxlraw.pc libdir" "$(pc --variable=libdir)" "/$libdir"
expect_equal "pxlraw.pc Libs" "$(pc --libs)" "-lpxlraw -lpxlrt"
expect_equal "pxlraw.pc static Cflags" "$(pc --static --cflags)" \
  "-DPXLRAW_STATIC -DPXLRT_STATIC"
unset pc_module

ci_step "consumers of the one prefix: find_package(pxl) and pkg-config, shared and static"
# The staged tree's libraries at run time, as if installed in /usr.
run_staged() {
  LD_LIBRARY_PATH="$stage/$libdir" "$@"
}
# consumer NAME CMAKE-OPTION...: tests/consumer through find_package(pxl)
# in the staged prefix; echoes the program's path.
consumer() {
  local dir="$work/consumer-$1"
  shift
  cmake -S tests/consumer -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$stage/usr" \
    -DCMAKE_C_COMPILER=gcc "$@" >/dev/null
  cmake --build "$dir" >/dev/null
  echo "$dir/consumer"
}
uses_shared() {  # uses_shared PROGRAM yes|no
  local got=no name=${1#"$work/"}
  needed "$1" | grep -q '^libpxl\.so\.' && got=yes
  expect_equal "${name%/consumer} needs libpxl.so" "$got" "$2"
}
program=$(consumer default)
uses_shared "$program" yes
run_staged "$program"
for how in use-static-libs:-DPXL_USE_STATIC_LIBS=ON static-component:-DPXL_CONSUMER_COMPONENTS=static; do
  program=$(consumer "${how%%:*}" "${how#*:}")
  uses_shared "$program" no
  "$program"
done
program=$(consumer shared-component -DPXL_CONSUMER_COMPONENTS=shared)
uses_shared "$program" yes
run_staged "$program"
if cmake -S tests/consumer -B "$work/consumer-both" -G Ninja -DCMAKE_PREFIX_PATH="$stage/usr" \
     "-DPXL_CONSUMER_COMPONENTS=shared;static" >"$work/consumer-both.log" 2>&1; then
  fail "find_package(pxl COMPONENTS shared static) succeeded"
fi
grep -q "not both" "$work/consumer-both.log" || fail "no reason given for shared and static at once"
echo "ok: asking for both kinds at once is refused"

# pkg-config: the shared libraries, then a fully static program.
pc_flags=$(pc_staged --cflags --libs)
gcc tests/consumer/main.c $pc_flags -o "$work/pc-shared"
uses_shared "$work/pc-shared" yes
run_staged "$work/pc-shared"
pc_flags=$(pc_staged --static --cflags --libs)
gcc -static tests/consumer/main.c $pc_flags -o "$work/pc-static"
[[ -z $(needed "$work/pc-static") ]] || fail "the static program needs shared libraries"
"$work/pc-static"
echo "ok: pkg-config gives a static program that needs no shared library"
# The band layer (a header-only C++ layer) calls libpxlrt itself: the
# reason pxl.pc's Libs name -lpxlrt even for the shared libraries.
cat >"$work/bands.cpp" <<'CPP'
#include <pxl/bands.hpp>
#include <vector>
int main() {
  const int width = 64, height = 64;
  std::vector<std::uint8_t> src(width * height, 100), dst(width * height);
  std::uint32_t s = pxl::bands::convertBayer8ToGreyscale(width, height, src.data(), width,
      0.299, 0.587, 0.114, dst.data(), width, pxl::bands::Parallelism(2));
  return s == 0 ? 0 : 1;
}
CPP
pc_flags=$(pc_staged --cflags --libs)
g++ -std=c++17 -pthread "$work/bands.cpp" $pc_flags -o "$work/pc-bands"
run_staged "$work/pc-bands"
echo "ok: a band-layer program links and runs with pxl.pc's flags"

ci_step "GCC Debug without GoogleTest"
log="$work/gcc-debug-configure.log"
CC=gcc CXX=g++ cmake -S . -B "$work/gcc-debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPXL_WERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1 ||
  { cat "$log"; fail "configure without GoogleTest failed"; }
grep "GoogleTest" "$log"
expect_equal "lines about GoogleTest" "$(grep -c GoogleTest "$log")" 1
expect_equal "PXL_BUILD_TESTS" \
  "$(sed -n 's/^PXL_BUILD_TESTS:BOOL=//p' "$work/gcc-debug/CMakeCache.txt")" OFF
cmake --build "$work/gcc-debug" -j "$ci_jobs"
[[ -x $work/gcc-debug/tools/pxl-convert/pxl-convert && ! -e $work/gcc-debug/tests ]] ||
  fail "without GoogleTest the tool is not built or the tests are"
echo "ok: libraries and pxl-convert built, no tests"
log="$work/gcc-tests-asked.log"
if CC=gcc CXX=g++ cmake -S . -B "$work/gcc-tests-asked" -G Ninja -DPXL_BUILD_TESTS=ON \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1; then
  fail "-DPXL_BUILD_TESTS=ON configured without GoogleTest"
fi
grep -q "libgtest-dev" "$log" || { cat "$log"; fail "the error does not name libgtest-dev"; }
echo "ok: tests asked for without GoogleTest: $(grep -m1 -A1 'PXL_BUILD_TESTS is ON' "$log" |
  tr -s ' \n' ' ')"

ci_step "Clang Debug, everything, installed relocatable into a non-system prefix and moved"
CC=clang CXX=clang++ cmake -S . -B "$work/clang-debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPXL_WERROR=ON -DCMAKE_INSTALL_PREFIX=/opt/pxl >/dev/null
expect_equal "PXL_RELOCATABLE for /opt/pxl" \
  "$(sed -n 's/^PXL_RELOCATABLE:BOOL=//p' "$work/clang-debug/CMakeCache.txt")" ON
cmake --build "$work/clang-debug" -j "$ci_jobs"
DESTDIR="$work/opt-stage" cmake --install "$work/clang-debug" >/dev/null
moved="$work/moved/pxl"
mkdir -p "$(dirname "$moved")"
mv "$work/opt-stage/opt/pxl" "$moved"
expect_equal "RUNPATH of libpxl.so" "$(runpath "$moved/lib/libpxl.so")" '$ORIGIN'
expect_equal "RUNPATH of pxl-convert" "$(runpath "$moved/bin/pxl-convert")" '$ORIGIN/../lib'
# Moved, the tool still finds its libraries, and pxl.pc its prefix.
"$moved/bin/pxl-convert" --version | grep -q "($moved/lib/libpxl.so" ||
  fail "the moved pxl-convert does not use the moved library"
echo "ok: the moved pxl-convert runs on the moved libraries"
expect_equal "moved pxl.pc includedir" \
  "$(PKG_CONFIG_PATH="$moved/lib/pkgconfig" pkg-config --variable=includedir pxl)" \
  "$moved/lib/pkgconfig/../../include"
pc_flags=$(PKG_CONFIG_PATH="$moved/lib/pkgconfig" pkg-config --cflags --libs pxl)
gcc tests/consumer/main.c $pc_flags -Wl,-rpath,"$moved/lib" -o "$work/pc-moved"
"$work/pc-moved"
echo "ok: a program builds and runs on the moved tree through pkg-config"

ci_step "as a subproject"
# The files of this tree as a source archive: those git tracks (or would),
# or, outside a git checkout, everything but the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --transform 's,^,pxl/,' -czf "$work/pxl.tar.gz"
else
  tar --exclude=./build --exclude=./.git --transform 's,^\.,pxl,' -czf "$work/pxl.tar.gz" .
fi
# FetchContent, shared libraries, and pxl's install rules asked for.
cmake -S tests/host -B "$work/fetch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPXL_URL="$work/pxl.tar.gz" -DPXL_INSTALL=ON >/dev/null
cmake --build "$work/fetch" -j "$ci_jobs"
ctest --test-dir "$work/fetch" --output-on-failure
cmake --install "$work/fetch" --prefix "$work/fetch-prefix" >/dev/null
[[ -x $work/fetch-prefix/bin/host && -e $work/fetch-prefix/include/pxl/pxl.h ]] &&
  compgen -G "$work/fetch-prefix/lib*/libpxl.so*" >/dev/null ||
  fail "with PXL_INSTALL=ON the host's install lacks itself or pxl"
echo "ok: PXL_INSTALL=ON installs pxl with the host"
# add_subdirectory, static libraries, PXL_INSTALL left at its default.
cmake -S tests/host -B "$work/subdirectory" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPXL_SOURCE_DIR="$ci_source_dir" -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$work/subdirectory" -j "$ci_jobs"
ctest --test-dir "$work/subdirectory" --output-on-failure
cmake --install "$work/subdirectory" --prefix "$work/subdirectory-prefix" >/dev/null
expect_equal "files installed by the host (pxl as a subproject)" \
  "$(cd "$work/subdirectory-prefix" && find . -type f | sort | tr '\n' ' ')" "./bin/host "

# The installed manual pages (the tool's page is checked further by its
# own tests): installed with the tool into the prefix's man1.
check_manual_pages() {
  local page
  for page in pxl-convert.1; do
    [[ -f $1/man1/$page ]] || fail "$page not installed into ${1#"$stage"}/man1"
    grep -q '^\.TH ' "$1/man1/$page" || fail "$page has no .TH line"
  done
  echo "ok: manual pages installed"
}
check_manual_pages "$stage/usr/share/man"
echo "packaging checks passed"
