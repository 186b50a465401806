#!/usr/bin/env bash
# The Python package: built with the project's CMake (PXL_BUILD_PYTHON) from
# Debian's Python, NumPy and pybind11, installed into a scratch prefix with
# the libraries, and its tests run on the installed copy, the failure-path
# ones with the fault-injecting runtime in place of libpxlrt; then the same
# tests on a build under AddressSanitizer and UndefinedBehaviorSanitizer
# (NumPy's arrays come from malloc, so reads and writes past them are caught).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
work="$source_dir/build/python-ci"
jobs="${PXL_JOBS:-8}"

packages=(python3 python3-dev python3-numpy python3-pytest pybind11-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

rm -rf "$work"
cmake -S . -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPXL_WERROR=ON \
  -DPXL_BUILD_PYTHON=ON -DPXL_BUILD_TESTS=OFF -DPXL_BUILD_TOOLS=OFF -DPXL_BUILD_BENCH=OFF \
  -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$work/build" -j "$jobs"
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null

# The installed package, found where the interpreter would find it under
# that prefix; the libraries come through the module's relative RPATH.
site="$(cmake -L -N "$work/build" | sed -n 's/^PXL_PYTHON_INSTALL_DIR:STRING=//p')"
cd "$work"
PYTHONPATH="$work/prefix/$site" /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  "$source_dir/python/tests"
PYTHONPATH="$work/prefix/$site" /usr/bin/python3 -c \
  "import pxl, os; assert pxl.__file__.startswith(os.environ['PYTHONPATH']), pxl.__file__"
# Support-runtime failures: the same installed package with the
# fault-injecting runtime loaded in place of libpxlrt.
cmake --build "$work/build" -j "$jobs" --target pxl_python_fault_runtime
LD_LIBRARY_PATH="$work/build/python/fault" PXL_EXPECT_FAULT_RUNTIME=1 \
  PYTHONPATH="$work/prefix/$site" /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  "$source_dir/python/tests/test_runtime_failures.py"

echo "== under AddressSanitizer and UndefinedBehaviorSanitizer"
cd "$source_dir"
cmake -S . -B "$work/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPXL_WERROR=ON \
  -DPXL_SANITIZE=ON -DPXL_BUILD_PYTHON=ON -DPXL_BUILD_TESTS=OFF -DPXL_BUILD_TOOLS=OFF \
  -DPXL_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$work/sanitize" -j "$jobs" --target all pxl_python_fault_runtime
# The interpreter is not built with the sanitizers, so their runtimes are
# loaded first; Python keeps objects alive until exit, so leaks are not
# checked.
LD_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)" \
  ASAN_OPTIONS=detect_leaks=0 PYTHONPATH="$work/sanitize/python" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests
LD_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)" \
  ASAN_OPTIONS=detect_leaks=0 PYTHONPATH="$work/sanitize/python" \
  LD_LIBRARY_PATH="$work/sanitize/python/fault" PXL_EXPECT_FAULT_RUNTIME=1 \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests/test_runtime_failures.py
