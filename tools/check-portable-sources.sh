#!/usr/bin/env bash
# Checks that the sources of the libraries, the tests and the benchmarks
# stay buildable with MSVC, which this project cannot run:
#   - no GNU-only construct (__attribute__, __builtin_*, [[gnu::...]],
#     #pragma GCC/clang, inline assembly, __int128, typeof, POSIX or GNU
#     headers) outside a preprocessor group whose condition names the
#     compiler or platform (__GNUC__, __clang__, _MSC_VER, _WIN32, ...);
#     src/frame/compiler.h gives portable names for the common ones;
#   - no test of __SSE2__ (or __SSE3__, __SSSE3__, __SSE4_1__, __SSE4_2__,
#     __MMX__): MSVC defines none of them on x86-64, so code behind such a
#     test would silently not be built there (test PXL_ARCH_X86_64);
#   - __x86_64__ and __aarch64__ are tested together with MSVC's _M_X64 and
#     _M_ARM64 on the same line.
# The command-line tool (tools/, tests/tool/) and the fuzz targets
# (tests/fuzz/, libFuzzer with guard pages) are POSIX-only and not checked.
#   check-portable-sources.sh [SOURCE-DIR]
# Prints each finding as FILE:LINE: what; exits non-zero when there is one.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

mapfile -t files < <(find include src runtime tests bench \
  -path tests/tool -prune -o -path tests/fuzz -prune -o \
  -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print |
  LC_ALL=C sort)

awk '
  FNR == 1 { depth = 0; incomment = 0 }
  {
    line = $0
    # String literals and comments say nothing about what compiles.
    gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
    out = ""
    while (length(line) > 0) {
      if (incomment) {
        end = index(line, "*/")
        if (end == 0) { line = ""; break }
        line = substr(line, end + 2)
        incomment = 0
      } else {
        open = index(line, "/*")
        slash = index(line, "//")
        if (slash > 0 && (open == 0 || slash < open)) { out = out substr(line, 1, slash - 1); line = ""; break }
        if (open == 0) { out = out line; line = ""; break }
        out = out substr(line, 1, open - 1) " "
        line = substr(line, open + 2)
        incomment = 1
      }
    }
    line = out
    where = FILENAME ":" FNR ": "

    if (line ~ /^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)([ \t(!]|$)/) {
      if (line ~ /__(MMX|SSE|SSE2|SSE3|SSSE3|SSE4_1|SSE4_2)__/)
        { print where "tests an SSE macro that MSVC does not define (use PXL_ARCH_X86_64)"; bad++ }
      if (line ~ /__x86_64__/ && line !~ /_M_X64/)
        { print where "tests __x86_64__ without _M_X64"; bad++ }
      if (line ~ /__aarch64__/ && line !~ /_M_ARM64/)
        { print where "tests __aarch64__ without _M_ARM64"; bad++ }
      names = (line ~ /__GNUC__|__clang__|_MSC_VER|_WIN32|_WIN64|__MINGW32__|__MINGW64__|__unix__|__linux__|__APPLE__/)
      if (line ~ /^[ \t]*#[ \t]*elif/) {
        if (depth > 0 && names) guarded[depth] = 1
      } else {
        depth++
        guarded[depth] = names || (depth > 1 && guarded[depth - 1])
      }
      next
    }
    if (line ~ /^[ \t]*#[ \t]*endif/) { if (depth > 0) depth--; next }
    if (line ~ /^[ \t]*#[ \t]*else/) next
    if (depth > 0 && guarded[depth]) next

    what = ""
    if (line ~ /__attribute__/) what = "__attribute__"
    else if (line ~ /__builtin_/) what = "a __builtin_ function"
    else if (line ~ /\[\[[ \t]*(gnu|clang)::/) what = "a GNU attribute (PXL_ALWAYS_INLINE and friends are in frame/compiler.h)"
    else if (line ~ /^[ \t]*#[ \t]*pragma[ \t]+(GCC|clang)/) what = "a GCC or Clang pragma (PXL_UNROLL is in frame/compiler.h)"
    else if (line ~ /__asm__|(^|[^A-Za-z0-9_])asm[ \t]*(volatile[ \t]*)?\(/) what = "inline assembly"
    else if (line ~ /__int128/) what = "__int128"
    else if (line ~ /__typeof__|(^|[^A-Za-z0-9_])typeof[ \t]*\(/) what = "typeof"
    else if (line ~ /__extension__|__restrict__/) what = "a GNU keyword"
    else if (line ~ /^[ \t]*#[ \t]*include[ \t]*<(x86intrin|cpuid|unistd|pthread|dlfcn|strings|sys\/)/) what = "a GNU or POSIX header"
    if (what != "") { print where what " outside a compiler- or platform-guarded block"; bad++ }
  }
  END { exit bad > 0 }
' "${files[@]}" && status=0 || status=$?

if ((status == 0)); then
  echo "check-portable-sources: ${#files[@]} files, nothing that stops an MSVC build"
else
  echo "check-portable-sources: GNU-only constructs found (see above)" >&2
fi
exit "$status"
