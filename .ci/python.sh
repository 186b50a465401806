#!/usr/bin/env bash
# The Python package built, installed and its tests run, also under ASan and UBSan.
# Built with the project's CMake (preset python: PXL_BUILD_PYTHON) from
# Debian's Python, NumPy and pybind11, installed into a scratch prefix with
# the libraries, and its tests run on the installed copy, the failure-path
# ones with the fault-injecting runtime in place of libpxlrt; then the same
# tests on a build under AddressSanitizer and UndefinedBehaviorSanitizer
# (preset python-sanitize; NumPy's arrays come from malloc, so reads and
# writes past them are caught).
source "$(dirname "$0")/lib.sh"
ci_install python3 python3-dev python3-numpy python3-pytest pybind11-dev

build="$ci_source_dir/build/python"
prefix="$build/prefix"
pytest=(/usr/bin/python3 -m pytest -q -p no:cacheprovider)

ci_step "installed package"
cmake --preset python >/dev/null
cmake --build --preset python -j "$ci_jobs"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
# The installed package, found where the interpreter would find it under
# that prefix; the libraries come through the module's relative RPATH.
site="$(cmake -L -N "$build" | sed -n 's/^PXL_PYTHON_INSTALL_DIR:STRING=//p')"
(
  cd "$build"
  export PYTHONPATH="$prefix/$site"
  "${pytest[@]}" "$ci_source_dir/python/tests"
  /usr/bin/python3 -c \
    "import pxl, os; assert pxl.__file__.startswith(os.environ['PYTHONPATH']), pxl.__file__"
  # Support-runtime failures: the same installed package with the
  # fault-injecting runtime loaded in place of libpxlrt.
  LD_LIBRARY_PATH="$build/python/fault" PXL_EXPECT_FAULT_RUNTIME=1 \
    "${pytest[@]}" "$ci_source_dir/python/tests/test_runtime_failures.py"
)

ci_step "under AddressSanitizer and UndefinedBehaviorSanitizer"
build="$ci_source_dir/build/python-sanitize"
cmake --preset python-sanitize >/dev/null
cmake --build --preset python-sanitize -j "$ci_jobs"
# The interpreter is not built with the sanitizers, so their runtimes are
# loaded first; Python keeps objects alive until exit, so leaks are not
# checked.
export LD_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
export ASAN_OPTIONS=detect_leaks=0 PYTHONPATH="$build/python"
"${pytest[@]}" python/tests
LD_LIBRARY_PATH="$build/python/fault" PXL_EXPECT_FAULT_RUNTIME=1 \
  "${pytest[@]}" python/tests/test_runtime_failures.py
