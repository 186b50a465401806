#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, in a Wine prefix of
# its own (created on first use):
#   wine-run.sh PREFIX-DIR PROGRAM [ARGUMENTS...]
# The cross-built test suite names it as its CMAKE_CROSSCOMPILING_EMULATOR,
# so ctest runs the Windows executables through it. The program's exit
# status is returned. Needs Debian's wine64 package (PXL_WINE names another
# loader).
set -euo pipefail

prefix="$(realpath -m "$1")"
shift
loader="${PXL_WINE:-/usr/lib/wine/wine64}"
if [[ ! -x "$loader" ]]; then
  echo "wine-run: $loader not found (apt-get install wine64)" >&2
  exit 2
fi

export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installers and no crash dialog; no display is needed.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# Tests run in parallel: one of them creates the prefix, the others wait.
if [[ ! -f "$prefix/system.reg" ]]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [[ ! -f "$prefix/system.reg" ]]; then
      "$loader" wineboot --init >/dev/null 2>&1 || true
      "$(dirname "$loader")/wineserver" --wait || true
    fi
  ) 9>"$prefix.lock"
fi

exec "$loader" "$@"
