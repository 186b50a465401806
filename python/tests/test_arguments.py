"""Arguments the binding reads before any call: the channel count of 3-D
sources, arrays without elements, integer arguments of any integer type,
and out= shapes that fit two layouts."""

import operator

import numpy as np
import pytest

import pxl
from conftest import c_geometry_status


@pytest.fixture
def frame(rng):
    return rng.integers(0, 256, (16, 48), np.uint8)


def stacked(result):
    return np.stack(result) if isinstance(result, tuple) else result


# ---- 3-D sources: the channel count of the source's kind ------------------

# Every entry point that reads a Bayer mosaic, as call(src).
MOSAIC_CALLS = [
    ("bayer_to_greyscale", lambda s: pxl.bayer_to_greyscale(s)),
    ("bayer_to_rgb", lambda s: pxl.bayer_to_rgb(s, "RGGB")),
    ("bayer_to_packed16", lambda s: pxl.bayer_to_packed16(s)),
    ("bayer_to_packed32", lambda s: pxl.bayer_to_packed32(s, 2)),
    ("bayer_to_rgbi", lambda s: pxl.bayer_to_rgbi(s)),
    ("bayer_to_rgbi_chunk", lambda s: pxl.bayer_to_rgbi_chunk(s)),
    ("RGBIPartial.begin", lambda s: pxl.RGBIPartial.begin(s, layout="chw")),
]
RGB24_CALLS = [
    ("rgb24_to_greyscale", lambda s: pxl.rgb24_to_greyscale(s)),
    ("rgb24_to_rgb", lambda s: pxl.rgb24_to_rgb(s)),
]


@pytest.mark.parametrize("shape", [(16, 16, 3), (16, 12, 4), (16, 24, 2)])
@pytest.mark.parametrize("name, call", MOSAIC_CALLS, ids=[c[0] for c in MOSAIC_CALLS])
def test_a_mosaic_of_several_channels_is_refused(frame, name, call, shape):
    """A (480, 640, 3) image is not a mosaic; read as one it would give
    planes three times its width."""
    with pytest.raises(ValueError, match=r"1 channel a pixel.*\(rows, pixels, 1\)") as raised:
        call(frame.reshape(shape))
    assert not isinstance(raised.value, pxl.Error)
    assert str(shape) in str(raised.value)


@pytest.mark.parametrize("name, call", MOSAIC_CALLS, ids=[c[0] for c in MOSAIC_CALLS])
def test_a_mosaic_of_one_channel_is_its_2d_mosaic(frame, name, call):
    one = call(frame.reshape(16, 48, 1))
    two = call(frame)
    if isinstance(one, pxl.RGBIPartial):
        one.update(15)
        two.update(15)
        one, two = one.result, two.result
    np.testing.assert_array_equal(stacked(one), stacked(two))
    assert stacked(one).shape[-2:] == (16, 48) or stacked(one).shape == (16, 48)


@pytest.mark.parametrize("shape", [(16, 12, 4), (16, 48, 1), (16, 24, 2)])
@pytest.mark.parametrize("name, call", RGB24_CALLS, ids=[c[0] for c in RGB24_CALLS])
def test_rgb24_pixels_of_other_than_three_channels_are_refused(frame, name, call, shape):
    with pytest.raises(ValueError, match=r"3 channels a pixel.*\(rows, pixels, 3\)"):
        call(frame.reshape(shape))


@pytest.mark.parametrize("name, call", RGB24_CALLS, ids=[c[0] for c in RGB24_CALLS])
def test_rgb24_pixels_of_three_channels_are_their_rows(frame, name, call):
    np.testing.assert_array_equal(stacked(call(frame.reshape(16, 16, 3))), stacked(call(frame)))


@pytest.mark.parametrize("call, shape", [
    (pxl.uyvy_to_greyscale, (16, 24, 2)),
    (pxl.uyvy_to_rgb, (16, 12, 4)),
    (pxl.uyv_to_greyscale, (16, 16, 3)),
    (pxl.uyv_to_rgb, (16, 16, 3)),
    (pxl.uyyvyy_to_rgb, (16, 8, 6)),
])
def test_packed_yuv_rows_take_any_channel_count(frame, call, shape):
    np.testing.assert_array_equal(stacked(call(frame.reshape(shape))), stacked(call(frame)))


# ---- Arrays without elements: the library's status for the zero dimension --

# name, call(src, **keywords), the export that answers, and the source's
# 3-D pixel shape (channels) when it has one.
ZERO_CALLS = [
    ("uyvy_to_greyscale", lambda s, **k: pxl.uyvy_to_greyscale(s, **k),
     "pxl_convertUYVYToGreyscale", 2),
    ("uyyvyy_to_greyscale", lambda s, **k: pxl.uyyvyy_to_greyscale(s, **k),
     "pxl_convertUYYVYYToGreyscale", 6),
    ("uyv_to_greyscale", lambda s, **k: pxl.uyv_to_greyscale(s, **k),
     "pxl_convertUYVToGreyscale", 3),
    ("rgb24_to_greyscale", lambda s, **k: pxl.rgb24_to_greyscale(s, **k),
     "pxl_convertRGB24ToGreyscale", 3),
    ("uyvy_to_rgb", lambda s, **k: pxl.uyvy_to_rgb(s, **k), "pxl_convertUYVYToRGB", 4),
    ("uyyvyy_to_rgb", lambda s, **k: pxl.uyyvyy_to_rgb(s, layout="hwc", **k),
     "pxl_convertUYYVYYToRGB", 6),
    ("uyv_to_rgb", lambda s, **k: pxl.uyv_to_rgb(s, layout="chw", **k),
     "pxl_convertUYVToRGB", 3),
    ("rgb24_to_rgb", lambda s, **k: pxl.rgb24_to_rgb(s, **k), "pxl_convertRGB24ToRGB", 3),
    ("bayer_to_greyscale", lambda s, **k: pxl.bayer_to_greyscale(s, **k),
     "pxl_convertBayer8ToGreyscale", 1),
    ("bayer_to_greyscale typed", lambda s, **k: pxl.bayer_to_greyscale(s, 1, **k),
     "pxl_convertBayer8ToGreyscaleTyped", 1),
    ("bayer_to_rgb", lambda s, **k: pxl.bayer_to_rgb(s, layout="hwc", **k),
     "pxl_convertBayer8ToRGB", 1),
    ("bayer_to_rgb typed", lambda s, **k: pxl.bayer_to_rgb(s, 2, **k),
     "pxl_convertBayer8ToRGBTyped", 1),
    ("bayer_to_packed16", lambda s, **k: pxl.bayer_to_packed16(s, **k),
     "pxl_convertBayer8ToPacked16Typed", 1),
    ("bayer_to_packed32", lambda s, **k: pxl.bayer_to_packed32(s, 3, **k),
     "pxl_convertBayer8ToPacked32Typed", 1),
    ("bayer_to_rgbi", lambda s, **k: pxl.bayer_to_rgbi(s, **k),
     "pxl_convertBayer8ToWhiteBalancedRGBI", 1),
    ("bayer_to_rgbi typed", lambda s, **k: pxl.bayer_to_rgbi(s, "RGGB", layout="chw", **k),
     "pxl_convertBayer8ToWhiteBalancedRGBITyped", 1),
    ("bayer_to_rgbi_chunk", lambda s: pxl.bayer_to_rgbi_chunk(s),
     "pxl_convertBayer8ToWhiteBalancedRGBIChunk", 1),
    ("bayer_to_rgbi_chunk typed", lambda s: pxl.bayer_to_rgbi_chunk(s, pattern=0),
     "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk", 1),
]
THREADED = [c for c in ZERO_CALLS if "chunk" not in c[0]]


def empty_sources(channels):
    """(source, bytes a row, rows): no rows, empty rows, both, as 2-D and
    3-D arrays, fresh ones (whose strides NumPy sets to 0) and slices."""
    base = np.zeros((12, 48), np.uint8)
    yield np.zeros((0, 48), np.uint8), 48, 0
    yield np.zeros((12, 0), np.uint8), 0, 12
    yield np.zeros((0, 0), np.uint8), 0, 0
    yield base[:0], 48, 0
    yield base[:, :0], 0, 12
    yield base[:0, ::2], 24, 0
    yield np.zeros((0, 48 // channels, channels), np.uint8), 48 // channels * channels, 0
    yield np.zeros((12, 0, channels), np.uint8), 0, 12


@pytest.mark.parametrize("name, call, export, channels", ZERO_CALLS,
                         ids=[c[0] for c in ZERO_CALLS])
def test_empty_arrays_give_the_librarys_status(name, call, export, channels):
    for src, width, height in empty_sources(channels):
        expected = c_geometry_status(export, width, height)
        assert expected in (pxl.errBadWidth, pxl.errBadHeight)
        with pytest.raises(pxl.Error) as raised:
            call(src)
        assert raised.value.status == expected, (src.shape, src.strides)


@pytest.mark.parametrize("threads", [0, 2, 5])
@pytest.mark.parametrize("name, call, export, channels", THREADED, ids=[c[0] for c in THREADED])
def test_empty_arrays_with_threads(name, call, export, channels, threads):
    for src, width, height in empty_sources(channels):
        with pytest.raises(pxl.Error) as raised:
            call(src, threads=threads)
        assert raised.value.status == c_geometry_status(export, width, height)


@pytest.mark.parametrize("src, status", [
    (np.zeros((0, 40), np.uint8), pxl.errBadHeight),
    (np.zeros((8, 0), np.uint8), pxl.errBadWidth),
    (np.zeros((0, 0, 1), np.uint8), pxl.errBadWidth),
])
def test_an_empty_partial_frame(src, status):
    with pytest.raises(pxl.Error) as raised:
        pxl.RGBIPartial.begin(src)
    assert raised.value.status == status


def test_empty_out_arrays_give_the_librarys_status():
    src = np.zeros((0, 48), np.uint8)
    for out in (np.zeros((0, 48), np.uint8), np.zeros((3, 0, 48), np.uint8),
                np.zeros((0, 48, 3), np.uint8)):
        call = pxl.bayer_to_greyscale if out.ndim == 2 else pxl.bayer_to_rgb
        with pytest.raises(pxl.Error) as raised:
            call(src, out=out)
        assert raised.value.status == pxl.errBadHeight


# ---- Integer arguments ------------------------------------------------------

class Index:
    """Any object with __index__ is an integer."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


INTEGER_TYPES = [int, np.int64, np.int32, np.uint8, np.intp, Index]


@pytest.mark.parametrize("kind", INTEGER_TYPES, ids=operator.attrgetter("__name__"))
def test_integer_arguments_of_any_integer_type(frame, kind):
    for pattern in range(4):
        np.testing.assert_array_equal(pxl.bayer_to_packed32(frame, kind(pattern)),
                                      pxl.bayer_to_packed32(frame, pattern))
    np.testing.assert_array_equal(np.stack(pxl.bayer_to_rgb(frame, 1, threads=kind(3))),
                                  np.stack(pxl.bayer_to_rgb(frame, 1)))
    with pytest.raises(pxl.Error) as raised:
        pxl.bayer_to_rgb(frame, kind(4))
    assert raised.value.status == pxl.errBadPatternType
    partial = pxl.RGBIPartial.begin(frame)
    assert partial.update(kind(5), check_row=kind(0)) == 4
    with pytest.raises(pxl.Error) as raised:
        partial.update(kind(7), check_row=kind(9))
    assert raised.value.status == pxl.errRowNotReached
    assert pxl.status_name(kind(0)) == "statusOk"


# (case, call, error, the argument the message names)
OUT_OF_RANGE = [
    ("pattern 2**63", lambda f: pxl.bayer_to_rgb(f, 2 ** 63), ValueError, "pattern"),
    ("pattern -2**63 - 1", lambda f: pxl.bayer_to_greyscale(f, -2 ** 63 - 1), ValueError,
     "pattern"),
    ("pattern 2**31", lambda f: pxl.bayer_to_packed16(f, 2 ** 31), ValueError, "pattern"),
    ("pattern -2**31 - 1", lambda f: pxl.bayer_to_rgbi(f, -2 ** 31 - 1), ValueError, "pattern"),
    ("pattern uint64 max", lambda f: pxl.bayer_to_packed32(f, np.uint64(2 ** 64 - 1)),
     ValueError, "pattern"),
    ("pattern bool", lambda f: pxl.bayer_to_rgb(f, True), TypeError, "pattern"),
    ("pattern float", lambda f: pxl.bayer_to_rgb(f, 1.0), TypeError, "pattern"),
    ("chunk pattern", lambda f: pxl.bayer_to_rgbi_chunk(f, pattern=2 ** 70), ValueError,
     "pattern"),
    ("begin pattern", lambda f: pxl.RGBIPartial.begin(f, Index(2 ** 40)), ValueError,
     "pattern"),
    ("threads 2**63", lambda f: pxl.bayer_to_rgb(f, threads=2 ** 63), ValueError, "threads"),
    ("threads 2**31", lambda f: pxl.uyvy_to_rgb(f, threads=2 ** 31), ValueError, "threads"),
    ("threads -1", lambda f: pxl.uyv_to_greyscale(f, threads=np.int8(-1)), ValueError,
     "threads"),
    ("threads float", lambda f: pxl.bayer_to_packed16(f, threads=2.0), TypeError, "threads"),
    ("threads bool", lambda f: pxl.rgb24_to_rgb(f, threads=True), TypeError, "threads"),
    ("threads None", lambda f: pxl.rgb24_to_greyscale(f, threads=None), TypeError, "threads"),
    ("last_row 2**63", lambda f: pxl.RGBIPartial.begin(f).update(2 ** 63), ValueError,
     "last_row"),
    ("last_row -2**31 - 1", lambda f: pxl.RGBIPartial.begin(f).update(-2 ** 31 - 1),
     ValueError, "last_row"),
    ("check_row 2**31", lambda f: pxl.RGBIPartial.begin(f).update(3, check_row=2 ** 31),
     ValueError, "check_row"),
    ("check_row str", lambda f: pxl.RGBIPartial.begin(f).update(3, check_row="1"),
     TypeError, "check_row"),
    ("status 2**32", lambda f: pxl.status_name(2 ** 32), ValueError, "status"),
    ("status -1", lambda f: pxl.status_name(-1), ValueError, "status"),
]


@pytest.mark.parametrize("case, call, error, argument", OUT_OF_RANGE,
                         ids=[c[0] for c in OUT_OF_RANGE])
def test_integer_arguments_out_of_range(frame, case, call, error, argument):
    with pytest.raises(error) as raised:
        call(frame)
    assert not isinstance(raised.value, pxl.Error)
    assert str(raised.value).startswith(argument + " ")


def test_a_refused_integer_leaves_out_untouched(frame):
    out = np.full((3, 16, 48), 7, np.uint8)
    with pytest.raises(ValueError):
        pxl.bayer_to_rgb(frame, 2 ** 63, out=out)
    with pytest.raises(ValueError):
        pxl.bayer_to_rgb(frame, 1, out=out, threads=2 ** 63)
    assert (out == 7).all()


# ---- out= shapes that fit two layouts ---------------------------------------

# A cube out= (n, n, n) of an n-row, n-pixel frame with n planes is both a
# (planes, rows, width) and a (rows, width, planes) array.
CUBES = [
    ("bayer_to_rgb", 3, lambda s: s[:3, :3], lambda s, **k: pxl.bayer_to_rgb(s, 1, **k)),
    ("uyvy_to_rgb", 3, lambda s: s[:3, :6], lambda s, **k: pxl.uyvy_to_rgb(s, **k)),
    ("uyv_to_rgb", 3, lambda s: s[:3, :9], lambda s, **k: pxl.uyv_to_rgb(s, **k)),
    ("rgb24_to_rgb", 3, lambda s: s[:3, :9], lambda s, **k: pxl.rgb24_to_rgb(s, **k)),
    ("bayer_to_rgbi", 4, lambda s: s[:4, :4], lambda s, **k: pxl.bayer_to_rgbi(s, **k)),
    ("bayer_to_rgbi_chunk", 4, lambda s: s[:4, :4],
     lambda s, **k: pxl.bayer_to_rgbi_chunk(s, None, s[0], 2, **k)),
]


def cube_outs(n):
    """A fresh cube, and a cube view with strides of its own in a
    canary-filled parent."""
    yield np.zeros((n, n, n), np.uint8), None
    parent = np.full((n + 2, n + 3, n + 4), 0xA5, np.uint8)
    yield parent[1:n + 1, 2:n + 2, 1:n + 1], parent


@pytest.mark.parametrize("layout", ["hwc", "chw", None])
@pytest.mark.parametrize("name, n, cut, call", CUBES, ids=[c[0] for c in CUBES])
def test_layout_decides_a_cube_out(frame, name, n, cut, call, layout):
    src = cut(frame)
    chw = np.stack(call(src))
    assert chw.shape == (n, n, n)
    expected = np.moveaxis(chw, 0, -1) if layout == "hwc" else chw
    for out, parent in cube_outs(n):
        assert call(src, out=out, layout=layout) is out
        np.testing.assert_array_equal(out, expected)
        if parent is not None:
            out[...] = 0xA5
            assert (parent == 0xA5).all()


@pytest.mark.parametrize("layout", ["hwc", "chw", None])
def test_layout_decides_a_cube_out_of_a_partial(frame, layout):
    src = frame[:4, :4]
    chw = np.stack(pxl.bayer_to_rgbi(src))
    out = np.zeros((4, 4, 4), np.uint8)
    partial = pxl.RGBIPartial.begin(src, out=out, layout=layout)
    partial.update(3)
    assert partial.result is out
    np.testing.assert_array_equal(out, np.moveaxis(chw, 0, -1) if layout == "hwc" else chw)
