"""The C library's own results, called through ctypes on the very libpxl
that pxl has loaded, on contiguous copies: the reference every binding call
is compared with."""

import contextlib
import ctypes

import numpy as np
import pytest

import pxl  # noqa: F401  (loads libpxl and libpxlrt)


def _loaded(name):
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            if "/" + name + ".so" in path:
                return path
    raise RuntimeError(name + " is not loaded")


LIB = ctypes.CDLL(_loaded("libpxl"))
RT = ctypes.CDLL(_loaded("libpxlrt"))

_CODES = {"i": ctypes.c_int32, "d": ctypes.c_double, "p": ctypes.c_void_p}
_SIGNATURES = {
    "pxl_convertUYVYToGreyscale": "iipipi",
    "pxl_convertUYYVYYToGreyscale": "iipipi",
    "pxl_convertUYVToGreyscale": "iipipi",
    "pxl_convertRGB24ToGreyscale": "iipidddpi",
    "pxl_convertUYVYToRGB": "iipipppi",
    "pxl_convertUYYVYYToRGB": "iipipppi",
    "pxl_convertUYVToRGB": "iipipppi",
    "pxl_convertRGB24ToRGB": "iipipppi",
    "pxl_convertBayer8ToGreyscale": "iipidddpi",
    "pxl_convertBayer8ToGreyscaleTyped": "iipiidddpi",
    "pxl_convertBayer8ToRGB": "iipipppi",
    "pxl_convertBayer8ToRGBTyped": "iipiipppi",
    "pxl_convertBayer8ToPacked16Typed": "iipiipi",
    "pxl_convertBayer8ToPacked32Typed": "iipiipi",
    "pxl_convertBayer8ToWhiteBalancedRGBI": "iipiddddddppppi",
    "pxl_convertBayer8ToWhiteBalancedRGBITyped": "iipiiddddddppppi",
    "pxl_convertBayer8ToWhiteBalancedRGBIChunk": "iipppiddddddppppi",
    "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk": "iipppiiddddddppppi",
}
for _name, _codes in _SIGNATURES.items():
    _function = getattr(LIB, _name)
    _function.argtypes = [_CODES[c] for c in _codes]
    _function.restype = ctypes.c_uint32

HOOK = ctypes.c_void_p.in_dll(RT, "rt_optimizationInhibitedHook")
_VETO = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_char_p)(lambda name: 1)


@contextlib.contextmanager
def vetoed(enable=True):
    """The library's portable paths for every call inside (not thread-safe:
    the test's own reference calls only)."""
    saved = HOOK.value
    if enable:
        HOOK.value = ctypes.cast(_VETO, ctypes.c_void_p).value
    try:
        yield
    finally:
        HOOK.value = saved


def c_call(name, *args):
    status = getattr(LIB, name)(*args)
    assert status == 0, f"{name} returned {status:#x}"


_SCRATCH = (ctypes.c_uint8 * 256)()


def c_geometry_status(name, width, height):
    """The status of export `name` for a width and a height with every
    other integer 64, every double 0 and every pointer to one small buffer:
    the width and the height are checked first, so a zero one decides."""
    given = iter([width, height])
    args = [next(given, 64) if code == "i" else 0.0 if code == "d" else
            ctypes.addressof(_SCRATCH) for code in _SIGNATURES[name]]
    return getattr(LIB, name)(*args)


def ptr(array):
    return array.ctypes.data


def rows(src):
    """A contiguous (rows, bytes) copy of a source."""
    copy = np.ascontiguousarray(src)
    return copy.reshape(copy.shape[0], -1)


def c_greyscale(name, src, pixels, *middle, pattern=None):
    s = rows(src)
    h, w = s.shape
    out = np.zeros((h, max(pixels, 1)), np.uint8)
    typed = () if pattern is None else (pattern,)
    c_call(name, w, h, ptr(s), w, *typed, *middle, ptr(out), out.shape[1])
    return out[:, :pixels]


def c_planes(name, src, count, written, min_stride=0, *, before=(), after=(), typed=()):
    """The planes of a planar export; before/after go between the source
    stride and the planes, typed right after the source stride."""
    s = rows(src)
    h, w = s.shape
    stride = max(written, min_stride, 1)
    out = np.zeros((count, h, stride), np.uint8)
    c_call(name, w, h, ptr(s), *before, w, *typed, *after,
           *[ptr(out[k]) for k in range(count)], stride)
    return out[:, :, :written]


def c_packed(name, src, pattern, dtype):
    s = rows(src)
    h, w = s.shape
    out = np.zeros((h, w), dtype)
    c_call(name, w, h, ptr(s), w, pattern, ptr(out), w)
    return out


@pytest.fixture
def rng():
    return np.random.default_rng(20261223)


def strided(rng, shape, margin=(3, 5), step=1):
    """Random bytes of the given shape as a view into a larger frame: rows
    `margin` bytes longer on each side, every `step`-th row."""
    h, w = shape[0], int(np.prod(shape[1:]))
    parent = rng.integers(0, 256, (h * step + 2, w + sum(margin)), np.uint8)
    view = parent[1:1 + h * step:step, margin[0]:margin[0] + w]
    return view.reshape(shape) if len(shape) > 2 else view
