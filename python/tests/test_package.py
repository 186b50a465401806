"""The package's names, version and docstrings say what is true."""

import pathlib
import re

import numpy as np
import pytest

import pxl

VERSION_HEADER = pathlib.Path(__file__).resolve().parents[2] / "include" / "pxl" / "version.h"


def test_version_is_the_librarys():
    text = VERSION_HEADER.read_text()
    parts = [re.search(rf"#define PXL_VERSION_{p} (\d+)", text).group(1)
             for p in ("MAJOR", "MINOR", "PATCH")]
    assert pxl.__version__ == ".".join(parts)
    assert pxl._pxl.__version__ == pxl.__version__


def test_every_public_name_of_the_extension_is_exported():
    public = {n for n in vars(pxl._pxl) if not n.startswith("_")}
    assert set(pxl.__all__) == public | {"PATTERNS"}
    assert len(pxl.__all__) == len(set(pxl.__all__))
    for name in pxl.__all__:
        assert getattr(pxl, name) is getattr(pxl._pxl, name, pxl.PATTERNS)
    namespace = {}
    exec("from pxl import *", namespace)
    assert set(namespace) - {"__builtins__"} == set(pxl.__all__)


def test_the_package_docstring_lists_every_conversion():
    listed = pxl.__doc__.split("Conversions:")[1]
    named = set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", listed)) - {"begin", "update"}
    conversions = {n for n in pxl.__all__ if callable(getattr(pxl, n))} - {"status_name", "Error"}
    assert named == conversions


def test_status_codes_are_the_librarys():
    for name in pxl.__all__:
        if name.startswith("err") or name == "statusOk":
            assert pxl.status_name(getattr(pxl, name)) == name


BAYER = [pxl.bayer_to_greyscale, pxl.bayer_to_rgb, pxl.bayer_to_packed16, pxl.bayer_to_packed32,
         pxl.bayer_to_rgbi, pxl.bayer_to_rgbi_chunk]


def words(function):
    return " ".join(function.__doc__.split())


def stacked(result):
    return np.stack(result) if isinstance(result, tuple) else result


@pytest.mark.parametrize("function", BAYER, ids=lambda f: f.__name__)
def test_the_default_pattern_is_the_one_documented(rng, function):
    """'pattern None is X' in a docstring is that pattern's result."""
    (name,) = set(re.findall(r"pattern None is ([A-Z]{4})", words(function)))
    frame = rng.integers(0, 256, (12, 20), np.uint8)
    np.testing.assert_array_equal(stacked(function(frame, pattern=None)),
                                  stacked(function(frame, pattern=pxl.PATTERNS[name])))


@pytest.mark.parametrize("function", [pxl.bayer_to_packed16, pxl.bayer_to_packed32],
                         ids=lambda f: f.__name__)
def test_packed_docstrings_name_no_untyped_export(function):
    """The packed pels have typed exports only."""
    assert "untyped" not in words(function)


@pytest.mark.parametrize("function", [pxl.bayer_to_greyscale, pxl.bayer_to_rgb, pxl.bayer_to_rgbi,
                                      pxl.bayer_to_rgbi_chunk], ids=lambda f: f.__name__)
def test_untyped_bayer_docstrings_say_none_calls_the_untyped_export(function):
    assert "None calls the untyped export" in words(function)


@pytest.mark.parametrize("function, signature", [
    (pxl.bayer_to_rgb, "threads: int = 1"),
    (pxl.uyvy_to_greyscale, "threads: int = 1"),
    (pxl.RGBIPartial.update, "last_row: int"),
    (pxl.RGBIPartial.update, "check_row: int = 0"),
    (pxl.status_name, "status: int"),
])
def test_integer_arguments_are_shown_as_int(function, signature):
    assert signature in function.__doc__
