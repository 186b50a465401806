"""Builds the pxl package with the project's CMake for pip and python -m build.

The extension pxl._pxl and the libraries libpxl and libpxlrt are built by
the project's own CMake from the source tree above this directory (the
same build as `cmake -DPXL_BUILD_PYTHON=ON`), installed into a staging
prefix whose library directory is the package directory, and copied from
there into the package: the extension and libpxl find their libraries
through a RUNPATH of $ORIGIN, so the installed package needs no
LD_LIBRARY_PATH and nothing outside itself. The pure-Python modules, the
type stubs and py.typed are the package's own files, copied by setuptools.

Environment: CMAKE_ARGS, extra arguments for the configure (for example
"-DPXL_WERROR=ON -DCMAKE_CXX_COMPILER=clang++"); CMAKE_GENERATOR, the
generator (default Ninja when it is on PATH); CMAKE_BUILD_PARALLEL_LEVEL,
the parallel build jobs (default: every processor).
"""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent
# Where the staging install puts the package (the extension and, as its
# library directory, the libraries).
PACKAGE_DIR = "package/pxl"


def version():
    """The library's version, from the three lines of pxl/version.h."""
    text = (SOURCE / "include" / "pxl" / "version.h").read_text()
    return ".".join(re.search(rf"^#define PXL_VERSION_{part} (\d+)$", text, re.M).group(1)
                    for part in ("MAJOR", "MINOR", "PATCH"))


def shared_libraries(directory):
    """The libraries as the extension asks for them: libX.so.MAJOR, the
    name CMake gives the SONAME (the other names are symbolic links, which
    a wheel cannot hold)."""
    return sorted(p for p in directory.iterdir() if re.fullmatch(r"lib\w+\.so\.\d+", p.name))


class CMakeBuild(build_ext):
    """build_ext for the one extension: the project's CMake build and install."""

    def build_extension(self, ext):
        if not (SOURCE / "CMakeLists.txt").is_file():
            raise RuntimeError(f"{SOURCE} is not the pxl source tree: the package is built "
                               "from python/ inside it (a source distribution is not made)")
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        stage = pathlib.Path(self.build_temp).resolve() / "stage"
        build.mkdir(parents=True, exist_ok=True)
        self._forget_other_interpreter(build)
        configure = [
            "cmake", "-S", str(SOURCE), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=" + ("Debug" if self.debug else "Release"),
            "-DPython_EXECUTABLE=" + sys.executable,
            "-DPXL_BUILD_PYTHON=ON", "-DPXL_BUILD_TESTS=OFF", "-DPXL_BUILD_TOOLS=OFF",
            "-DPXL_BUILD_BENCH=OFF", "-DPXL_BUILD_EXAMPLES=OFF", "-DPXL_BUILD_GSTREAMER=OFF",
            "-DPXL_INSTALL=ON", "-DPXL_RELOCATABLE=ON",
            "-DPXL_PYTHON_INSTALL_DIR=" + os.path.dirname(PACKAGE_DIR),
            "-DCMAKE_INSTALL_LIBDIR=" + PACKAGE_DIR,
        ]
        if "CMAKE_GENERATOR" not in os.environ and not (build / "CMakeCache.txt").exists() \
                and shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        self._run(configure)
        jobs = [] if "CMAKE_BUILD_PARALLEL_LEVEL" in os.environ else \
            ["--parallel", str(os.cpu_count() or 1)]
        self._run(["cmake", "--build", str(build), *jobs])
        shutil.rmtree(stage, ignore_errors=True)
        self._run(["cmake", "--install", str(build), "--prefix", str(stage)])

        staged = stage / PACKAGE_DIR
        (extension,) = staged.glob("_pxl*.so")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(extension, target)
        for library in shared_libraries(staged):
            shutil.copyfile(library, target.parent / library.name)  # the file it links to

    @staticmethod
    def _forget_other_interpreter(build):
        """A build directory configured for another interpreter (a venv's
        or the system's) is configured afresh: CMake keeps what it found
        for the first one."""
        cache = build / "CMakeCache.txt"
        if not cache.exists():
            return
        found = re.search(r"^Python_EXECUTABLE:[A-Z]+=(.*)$", cache.read_text(), re.M)
        if found and found.group(1) != sys.executable:
            cache.unlink()
            shutil.rmtree(build / "CMakeFiles", ignore_errors=True)

    def _run(self, command):
        print(" ".join(shlex.quote(c) for c in command), flush=True)
        subprocess.run(command, check=True)


setup(
    version=version(),
    packages=["pxl"],
    package_data={"pxl": ["*.pyi", "py.typed"]},
    zip_safe=False,
    ext_modules=[Extension("pxl._pxl", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
