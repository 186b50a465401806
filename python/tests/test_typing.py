"""The installed package's type stubs agree with the extension, and every
public function, method, property and class says what it does."""

import ast
import inspect
import os
import pathlib
import subprocess
import sys

import pytest

import pxl
import pxl.batch

PACKAGE = pathlib.Path(pxl.__file__).parent
STUBS = sorted(PACKAGE.glob("*.pyi"))
ALLOWLIST = pathlib.Path(__file__).with_name("stubtest-allowlist.txt")


def test_the_package_is_marked_typed_and_has_the_extensions_stubs():
    assert (PACKAGE / "py.typed").is_file()
    assert PACKAGE / "_pxl.pyi" in STUBS


def split_top_level(text):
    """text split at the commas outside brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        depth += c in "([{"
        depth -= c in ")]}"
        if c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return [p.strip() for p in parts if p.strip()]


def runtime_parameters(function):
    """(name, keyword_only, default text or None) of each parameter, from
    the signature line pybind11 puts first in the docstring."""
    line = function.__doc__.splitlines()[0]
    inside = line[line.index("(") + 1:line.rindex(") ->")]
    result, keyword_only = [], False
    for part in split_top_level(inside):
        if part == "*":
            keyword_only = True
            continue
        name, _, rest = part.partition(":")
        default = rest.split(" = ", 1)[1] if " = " in rest else None
        result.append((name.strip(), keyword_only, default))
    return result


def stub_definitions(name, owner=None):
    """Every definition (overload) of a function in _pxl.pyi, or of a
    method of the class owner."""
    tree = ast.parse((PACKAGE / "_pxl.pyi").read_text())
    body = tree.body
    if owner is not None:
        (cls,) = [n for n in body if isinstance(n, ast.ClassDef) and n.name == owner]
        body = cls.body
    return [n for n in body if isinstance(n, ast.FunctionDef) and n.name == name]


def stub_parameters(definition):
    a = definition.args
    positional = a.posonlyargs + a.args
    defaults = [None] * (len(positional) - len(a.defaults)) + list(a.defaults)
    result = [(p.arg, False, d) for p, d in zip(positional, defaults)]
    result += [(p.arg, True, d) for p, d in zip(a.kwonlyargs, a.kw_defaults)]
    return result


def extension_functions():
    for name in sorted(vars(pxl._pxl)):
        value = getattr(pxl._pxl, name)
        if not name.startswith("_") and callable(value) and not isinstance(value, type):
            yield name, value, None
    yield "begin", pxl.RGBIPartial.begin, "RGBIPartial"
    yield "update", pxl.RGBIPartial.update, "RGBIPartial"


@pytest.mark.parametrize("name, function, owner", extension_functions(),
                         ids=lambda v: v if isinstance(v, str) else "")
def test_stub_signatures_are_the_extensions(name, function, owner):
    """Names, order and kinds of the parameters in every overload; the
    defaults the stub spells out are the extension's, and a function
    without overloads has defaults exactly where the extension has."""
    runtime = runtime_parameters(function)
    definitions = stub_definitions(name, owner)
    assert definitions, f"{name} is missing from _pxl.pyi"
    for definition in definitions:
        stub = stub_parameters(definition)
        assert [(n, k) for n, k, _ in stub] == [(n, k) for n, k, _ in runtime], name
        for (parameter, _, stub_default), (_, _, default) in zip(stub, runtime):
            if isinstance(stub_default, ast.Constant) and stub_default.value is not Ellipsis:
                assert default is not None, f"{name}({parameter}) has no default"
                assert repr(stub_default.value) == default, f"{name}({parameter})"
            if len(definitions) == 1:
                assert (stub_default is None) == (default is None), f"{name}({parameter})"


def public_objects():
    """Every public function, class, method and property of the package."""
    for module in (pxl, pxl.batch):
        names = module.__all__
        for name in names:
            value = getattr(module, name)
            if callable(value):
                yield f"{module.__name__}.{name}", value
            if isinstance(value, type) and not issubclass(value, BaseException):
                for member, attribute in vars(value).items():
                    if not member.startswith("_"):
                        yield f"{module.__name__}.{name}.{member}", getattr(value, member)


@pytest.mark.parametrize("name, value", public_objects(),
                         ids=lambda v: v if isinstance(v, str) else "")
def test_everything_public_has_a_docstring(name, value):
    doc = inspect.getdoc(value) or ""
    # pybind11 starts a function's docstring with its signature.
    text = doc.split("\n", 1)[1] if doc.startswith(name.rsplit(".", 1)[-1] + "(") else doc
    assert len(text.split()) >= 4, f"{name} has no docstring"


def test_stubtest_finds_the_stubs_true_of_the_installed_package(tmp_path):
    """mypy's stubtest on the package that is imported here, its
    submodules included (skipped without mypy; Debian: python3-mypy)."""
    pytest.importorskip("mypy.stubtest")
    env = dict(os.environ, PYTHONPATH=str(PACKAGE.parent))
    run = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--allowlist", str(ALLOWLIST),
                          "pxl"], capture_output=True, text=True,
                         env=env, cwd=tmp_path)
    assert run.returncode == 0, run.stdout + run.stderr


USAGE = '''
import numpy as np
import pxl
from pxl.batch import convert_folder

frame = np.zeros((8, 8), np.uint8)
r, g, b = pxl.bayer_to_rgb(frame, "RGGB")
hwc: "np.typing.NDArray[np.uint8]" = pxl.bayer_to_rgb(frame, 1, layout="hwc", threads=2)
red, green, blue, intensity = pxl.bayer_to_rgbi(frame, gains=(1.5, 1.0, 2.0))
pels: "np.typing.NDArray[np.uint32]" = pxl.bayer_to_packed32(frame, np.int64(2))
name: str = pxl.status_name(pxl.errBadWidth)
rows_done: int = pxl.RGBIPartial.begin(frame).update(3)
paths = convert_folder("in", "out", "bayer_to_rgb", (8, 8), options={"layout": "hwc"})
first: str = paths[0].name
'''

MISUSES = [
    ("r, g, b, i = pxl.bayer_to_rgb(frame)", "Need more than 3 values to unpack"),
    ("t: 'tuple[object, ...]' = pxl.bayer_to_rgb(frame, layout='hwc')",
     "Incompatible types in assignment"),
    ("pxl.uyvy_to_rgb(frame, layout='rows')", "No overload variant"),
    ("pxl.bayer_to_rgb(frame, pattern=1.5)", "No overload variant"),
    ("pxl.uyvy_to_greyscale(frame, threads='2')", "incompatible type"),
    ("pxl.uyvy_to_greyscale(frame, out=None, pattern='RGGB')", "Unexpected keyword"),
    ("s: int = pxl.status_name(0)", "Incompatible types in assignment"),
    ("convert_folder('in', 'out', 'bayer_to_rgb', 8)", "incompatible type"),
]


def mypy(tmp_path, *arguments):
    pytest.importorskip("mypy.api")
    env = dict(os.environ, PYTHONPATH=str(PACKAGE.parent))
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                           "--cache-dir", os.devnull, *arguments], capture_output=True,
                          text=True, env=env, cwd=tmp_path)


def test_mypy_strict_accepts_the_package_and_its_use(tmp_path):
    (tmp_path / "use.py").write_text(USAGE)
    for arguments in (["-p", "pxl"], ["use.py"]):
        run = mypy(tmp_path, *arguments)
        assert run.returncode == 0, run.stdout + run.stderr


def test_mypy_finds_each_misuse(tmp_path):
    """Each line alone after the usage is an error of that line only."""
    usage = USAGE.splitlines()
    lines = usage + [misuse for misuse, _ in MISUSES]
    (tmp_path / "misuse.py").write_text("\n".join(lines) + "\n")
    run = mypy(tmp_path, "misuse.py")
    first = len(usage) + 1
    for k, (misuse, message) in enumerate(MISUSES):
        reported = [line for line in run.stdout.splitlines()
                    if line.startswith(f"misuse.py:{first + k}:")]
        assert any(message in line for line in reported), (misuse, run.stdout)
    assert f"Found {len(MISUSES)} errors" in run.stdout, run.stdout
