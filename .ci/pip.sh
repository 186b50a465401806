#!/usr/bin/env bash
# The Python package installed by pip into a venv and as a wheel into a fresh one, tested on each.
# Both builds go through python/setup.py, which drives the project's CMake
# (warnings as errors here) and puts libpxl and libpxlrt inside the
# package; nothing is fetched (--no-index, no build isolation: setuptools,
# wheel, pybind11 and NumPy are Debian's). The tests run from a directory
# outside the source tree on the installed package, with no
# LD_LIBRARY_PATH: the extension finds the libraries beside it.
source "$(dirname "$0")/lib.sh"
ci_install python3 python3-dev python3-numpy python3-pytest pybind11-dev python3-pip \
  python3-venv python3-setuptools python3-wheel python3-build python3-mypy

scratch="$ci_source_dir/build/pip"
rm -rf "$scratch" "$ci_source_dir/python/build"
mkdir -p "$scratch"
outside="$(mktemp -d)"
trap 'rm -rf "$outside"' EXIT
export CMAKE_ARGS="-DPXL_WERROR=ON" CMAKE_BUILD_PARALLEL_LEVEL=$ci_jobs
unset LD_LIBRARY_PATH PYTHONPATH

# check_installed VENV: its pxl is the installed one, with both libraries
# inside the package and loaded from there; then the package's tests.
check_installed() {
  (
    cd "$outside"
    "$1/bin/python" - "$1" <<'PY'
import pathlib, sys
import pxl
here = pathlib.Path(pxl.__file__).parent
assert here.is_relative_to(pathlib.Path(sys.argv[1]).resolve()), here
libraries = sorted(here.glob("lib*.so.*"))
assert {"libpxl", "libpxlrt"} <= {p.name.split(".")[0] for p in libraries}, libraries
maps = open("/proc/self/maps").read()
assert all(str(p) in maps for p in libraries), "libraries loaded from elsewhere"
assert (here / "py.typed").is_file() and (here / "_pxl.pyi").is_file()
print("pxl", pxl.__version__, "at", here)
PY
    "$1/bin/python" -m pytest -q -p no:cacheprovider "$ci_source_dir/python/tests"
  )
}

ci_step "pip install ./python into a venv"
/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
"$scratch/venv/bin/python" -m pip install -q --no-build-isolation --no-index ./python
check_installed "$scratch/venv"

ci_step "a wheel by python -m build, installed into a fresh venv"
# Built by the venv's interpreter, which has the system's packages: the
# build directory configured for it by the install above is reused.
(cd python && "$scratch/venv/bin/python" -m build --no-isolation --wheel --outdir "$scratch/dist")
# The wheel holds the package's own files, the extension and the
# libraries under the names the extension asks for, and nothing else.
/usr/bin/python3 - "$scratch"/dist/pxl-*.whl <<'PY'
import pathlib, re, sys, zipfile
names = set(zipfile.ZipFile(sys.argv[1]).namelist())
files = {n for n in names if ".dist-info/" not in n}
own = {"pxl/" + p.name for p in pathlib.Path("python/pxl").iterdir()
       if p.suffix in (".py", ".pyi") or p.name == "py.typed"}
built = files - own
assert own <= files, own - files
assert any(re.fullmatch(r"pxl/_pxl\.cpython-.*\.so", n) for n in built), built
libraries = {re.sub(r"\.so\.\d+$", "", n) for n in built if re.fullmatch(r"pxl/lib\w+\.so\.\d+", n)}
assert {"pxl/libpxl", "pxl/libpxlrt"} <= libraries, built
assert len(built) == len(libraries) + 1, built  # the extension and the libraries only
print(len(files), "files in", pathlib.Path(sys.argv[1]).name)
PY
/usr/bin/python3 -m venv --system-site-packages "$scratch/fresh"
"$scratch/fresh/bin/python" -m pip install -q --no-index "$scratch"/dist/pxl-*.whl
check_installed "$scratch/fresh"
