#!/usr/bin/env bash
# Cross-builds pxl for 64-bit Windows with MinGW-w64 (preset windows-cross,
# or the configure preset named as the first argument, e.g. windows-test)
# and checks the DLLs without running them:
#   - pxl.dll exports exactly the names of src/pxl.exports, undecorated, and
#     pxlraw.dll those of src/raw/pxlraw.exports;
#   - pxlrt.dll exports exactly the names declared PXLRT_API in pxl/pxlrt.h;
#   - pxl.dll imports DisableThreadLibraryCalls (its DllMain is linked in);
#   - both DLLs need only system DLLs (and pxl.dll pxlrt.dll), not the GCC
#     or C++ runtime DLLs;
#   - pxlrt.dll detects processor features (CPUID and XGETBV are compiled in);
#   - pxl.dll needs no load-time patching of its code (every data import is
#     declared dllimport);
#   - C consumers compile with every warning and link against the import
#     libraries, using a function of pxl.dll and the data export of pxlrt.dll.
# Exits non-zero on any mismatch. Needs g++-mingw-w64-x86-64-win32.
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
preset="${1:-windows-cross}"
build_dir="$source_dir/build/$preset"
triplet=x86_64-w64-mingw32
objdump="$triplet-objdump"
nm="$triplet-nm"
cc="$triplet-gcc-win32"

for tool in "$objdump" "$nm" "$cc"; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-windows-build: $tool not found (apt-get install g++-mingw-w64-x86-64-win32)" >&2
    exit 2
  fi
done

cd "$source_dir"
cmake --preset "$preset"
cmake --build --preset "$preset" -j "${PXL_JOBS:-4}" --target pxl pxlrt pxlraw

# The DLLs sit in the build tree of their targets, or together in one
# folder when the preset sets CMAKE_RUNTIME_OUTPUT_DIRECTORY.
built() {  # file name
  find "$build_dir" -name "$1" -not -path "*/windows-check/*" -print -quit
}
pxl_dll="$(built pxl.dll)"
pxlrt_dll="$(built pxlrt.dll)"
pxlraw_dll="$(built pxlraw.dll)"
if [[ -z "$pxl_dll" || -z "$pxlrt_dll" || -z "$pxlraw_dll" ]]; then
  echo "check-windows-build: pxl.dll, pxlrt.dll or pxlraw.dll not found under $build_dir" >&2
  exit 1
fi
work="$build_dir/windows-check"
rm -rf "$work"
mkdir -p "$work"

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1" >&2; }

# The names in the export table of a DLL, sorted, one a line.
exported_names() {
  "$objdump" -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n -E 's/^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]+([^[:space:]]+)$/\1/p' |
    LC_ALL=C sort
}

# The DLL names in the import table of an image, one a line.
imported_dlls() {
  "$objdump" -p "$1" | sed -n -E 's/^[[:space:]]*DLL Name: (.*)$/\1/p'
}

# "DLL symbol" pairs of the import table of an image, one a line.
imported_symbols() {
  "$objdump" -p "$1" | awk '
    /^[[:space:]]*DLL Name:/ { dll = $3; next }
    /^The / { dll = "" }
    dll != "" && /^[[:space:]]*[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[^[:space:]]+$/ { print dll, $3 }
  '
}

# Compares two sorted lists; on a difference prints what is missing and extra.
same_names() {  # label expected-file actual-file
  if cmp -s "$2" "$3"; then
    pass "$1"
  else
    fail "$1"
    echo "  missing (listed, not exported):" >&2
    LC_ALL=C comm -23 "$2" "$3" | sed 's/^/    /' >&2
    echo "  extra (exported, not listed):" >&2
    LC_ALL=C comm -13 "$2" "$3" | sed 's/^/    /' >&2
  fi
}

# Only the operating system's DLLs and, where named, pxl's own.
only_system_dlls() {  # label image [allowed own DLL...]
  local label="$1" image="$2" dll bad=()
  shift 2
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*) ;;
      *)
        local own
        local allowed=0
        for own in "$@"; do [[ "${dll,,}" == "${own,,}" ]] && allowed=1; done
        ((allowed)) || bad+=("$dll")
        ;;
    esac
  done < <(imported_dlls "$image")
  if ((${#bad[@]})); then
    fail "$label (also needs: ${bad[*]})"
  else
    pass "$label"
  fi
}

# MinGW patches code at load time (runtime pseudo-relocations) for data
# reached through a DLL without dllimport; the list is empty when none is.
no_pseudo_relocations() {  # label image
  local begin end
  begin="$("$nm" "$2" | awk '$3 == "__RUNTIME_PSEUDO_RELOC_LIST__" { print $1 }')"
  end="$("$nm" "$2" | awk '$3 == "__RUNTIME_PSEUDO_RELOC_LIST_END__" { print $1 }')"
  if [[ -n "$begin" && "$begin" == "$end" ]]; then
    pass "$1"
  else
    fail "$1 (pseudo-relocation list ${begin:-?} to ${end:-?})"
  fi
}

# pxl.dll: exactly the listed exports.
grep -v -E '^[[:space:]]*$' src/pxl.exports | LC_ALL=C sort >"$work/pxl.expected"
exported_names "$pxl_dll" >"$work/pxl.actual"
same_names "pxl.dll exports exactly the $(wc -l <"$work/pxl.expected") names of src/pxl.exports" \
  "$work/pxl.expected" "$work/pxl.actual"

# pxlraw.dll: exactly the listed exports.
grep -v -E '^[[:space:]]*$' src/raw/pxlraw.exports | LC_ALL=C sort >"$work/pxlraw.expected"
exported_names "$pxlraw_dll" >"$work/pxlraw.actual"
same_names "pxlraw.dll exports exactly the $(wc -l <"$work/pxlraw.expected") names of src/raw/pxlraw.exports" \
  "$work/pxlraw.expected" "$work/pxlraw.actual"

# pxlrt.dll: exactly the declared rt_ interface, the hook variable included.
sed -n -E 's/^PXLRT_API .*[ *](rt_[A-Za-z0-9_]+)[[:space:]]*[(;].*/\1/p' include/pxl/pxlrt.h |
  LC_ALL=C sort >"$work/pxlrt.expected"
exported_names "$pxlrt_dll" >"$work/pxlrt.actual"
if [[ ! -s "$work/pxlrt.expected" ]]; then
  fail "no PXLRT_API declarations found in include/pxl/pxlrt.h"
else
  same_names "pxlrt.dll exports exactly the $(wc -l <"$work/pxlrt.expected") rt_ names of pxl/pxlrt.h" \
    "$work/pxlrt.expected" "$work/pxlrt.actual"
fi

# DllMain is linked in: it is pxl.dll's only use of DisableThreadLibraryCalls.
if imported_symbols "$pxl_dll" | grep -q -i -x 'kernel32.dll DisableThreadLibraryCalls'; then
  pass "pxl.dll imports DisableThreadLibraryCalls (DllMain present)"
else
  fail "pxl.dll does not import DisableThreadLibraryCalls: DllMain missing"
fi

only_system_dlls "pxl.dll needs only system DLLs and pxlrt.dll" "$pxl_dll" pxlrt.dll
only_system_dlls "pxlrt.dll needs only system DLLs" "$pxlrt_dll"
only_system_dlls "pxlraw.dll needs only system DLLs and pxlrt.dll" "$pxlraw_dll" pxlrt.dll
no_pseudo_relocations "pxl.dll needs no load-time code patching" "$pxl_dll"
no_pseudo_relocations "pxlraw.dll needs no load-time code patching" "$pxlraw_dll"

# Processor-feature detection is compiled in (else every flag would read 0).
disassembly="$("$objdump" -d "$pxlrt_dll")"
if grep -q -w cpuid <<<"$disassembly" && grep -q -w xgetbv <<<"$disassembly"; then
  pass "pxlrt.dll reads CPUID and XGETBV"
else
  fail "pxlrt.dll lacks CPUID or XGETBV: feature detection compiled out"
fi

# C consumers link against the import libraries (they are not run here).
consumer() {  # label source output uses-runtime [library DLL]
  local label="$1" source="$2" output="$work/$3" dll="${6:-pxl.dll}"
  local libs=("$build_dir/${5:-src/libpxl.dll.a}")
  [[ "$4" == yes ]] && libs+=("$build_dir/runtime/libpxlrt.dll.a")
  if "$cc" -std=c99 -Wall -Wextra -Werror -pedantic -I include "$source" \
       "${libs[@]}" -o "$output" 2>"$work/$3.log"; then
    if imported_dlls "$output" | grep -q -i -x "$dll"; then
      pass "$label"
    else
      fail "$label: the program does not import $dll"
    fi
  else
    fail "$label: compile or link failed"
    sed 's/^/    /' "$work/$3.log" >&2
  fi
}
consumer "a C consumer links against libpxl.dll.a" tests/consumer/main.c consumer.exe no
consumer "a C program using pxl and the runtime's hook links" tests/api/c_api.c c_api.exe yes
consumer "a C consumer links against libpxlraw.dll.a" tests/consumer/raw.c consumer_raw.exe no \
  src/raw/libpxlraw.dll.a pxlraw.dll
if [[ -f "$work/c_api.exe" ]]; then
  no_pseudo_relocations "the hook is imported as dllimport data by consumers" "$work/c_api.exe"
fi

echo "check-windows-build: $passed passed, $failed failed"
((failed == 0))
