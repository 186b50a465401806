#!/usr/bin/env bash
# The Windows DLLs in CI: installs MinGW-w64, Wine and the GoogleTest sources,
# cross-builds the DLLs and the whole test suite (preset windows-test), checks
# the DLLs' tables (tools/check-windows-build.sh), and runs the suite under
# Wine through ctest: the unit suite under every processor mask, the fault
# suite, the C API test, the host-style program (whose frame checksums must
# equal those of the Linux build) and the DLL load test. Expects to run
# after the Linux test workflow (it reuses build/dev, or configures it).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

packages=(g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs="${PXL_JOBS:-8}"
build=build/windows-test

# The reference checksums come from the Linux build of the same sources.
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs" --target pxl_frame_checksums
mkdir -p "$build"
build/dev/tests/pxl_frame_checksums "$build/linux-frame-checksums.txt"

# A fresh Wine prefix in the build folder; the first test creates it.
rm -rf "$build/wine" "$build/wine.lock"
cmake --preset windows-test -DPXL_REFERENCE_CHECKSUMS="$PWD/$build/linux-frame-checksums.txt"
cmake --build --preset windows-test -j "$jobs"
PXL_JOBS="$jobs" bash tools/check-windows-build.sh windows-test

status=0
ctest --preset windows-test || status=$?
# The prefix's wineserver lingers a few seconds after the last program.
WINEPREFIX="$PWD/$build/wine" /usr/lib/wine/wineserver --kill 2>/dev/null || true

echo "windows: $((SECONDS - started)) s"
exit "$status"
