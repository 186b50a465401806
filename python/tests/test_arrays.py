"""Arrays in and out: out= written in place, views read without copies,
and what is refused, by the binding before any call or by the library."""

import tracemalloc

import numpy as np
import pytest

import pxl
from conftest import c_planes, strided


@pytest.fixture
def frame(rng):
    return rng.integers(0, 256, (16, 48), np.uint8)


# ---- out= ------------------------------------------------------------------

def canvas(shape, dtype=np.uint8):
    """A canary-filled parent array and, inside it, a view with a row stride
    and an offset of its own."""
    h, w = shape[0], shape[1]
    parent = np.full((h + 2, w + 7) + shape[2:], 0xA5, dtype)
    return parent, parent[1:h + 1, 3:w + 3]


def outside(parent, view):
    mask = np.ones(parent.shape, bool)
    mask[1:view.shape[0] + 1, 3:view.shape[1] + 3] = False
    return parent[mask]


@pytest.mark.parametrize("call, dtype", [
    (lambda f, out: pxl.bayer_to_greyscale(f, out=out), np.uint8),
    (lambda f, out: pxl.uyvy_to_greyscale(np.repeat(f, 2, axis=1), out=out), np.uint8),
    (lambda f, out: pxl.bayer_to_packed16(f, 1, out=out), np.uint16),
    (lambda f, out: pxl.bayer_to_packed32(f, 2, out=out), np.uint32),
])
def test_out_rows_written_in_place(frame, call, dtype):
    parent, view = canvas(frame.shape, dtype)
    result = call(frame, view)
    assert result is view
    np.testing.assert_array_equal(view, call(frame, None))
    assert (outside(parent, view) == np.array(0xA5, dtype)).all()


@pytest.mark.parametrize("layout", ["planes", "chw", "hwc"])
@pytest.mark.parametrize("planes, call", [
    (3, lambda f, **k: pxl.bayer_to_rgb(f, "RGGB", **k)),
    (4, lambda f, **k: pxl.bayer_to_rgbi(f, "RGGB", (1.5, 1, 1.25), **k)),
])
def test_out_planes_written_in_place(frame, layout, planes, call):
    h, w = frame.shape
    expected = np.stack(call(frame))
    if layout == "planes":
        parents = [np.full((h + 2, w + 9), 0xA5, np.uint8) for _ in range(planes)]
        out = [p[1:h + 1, 3:w + 3] for p in parents]
        got = call(frame, out=out)
        assert isinstance(got, tuple) and all(a is b for a, b in zip(got, out))
        np.testing.assert_array_equal(np.stack(out), expected)
        for parent, view in zip(parents, out):
            assert (outside(parent, view) == 0xA5).all()
    else:
        shape = (planes, h, w) if layout == "chw" else (h, w, planes)
        parent = np.full(tuple(n + 6 for n in shape), 0xA5, np.uint8)
        out = parent[2:shape[0] + 2, 1:shape[1] + 1, 3:shape[2] + 3]
        assert call(frame, out=out) is out
        np.testing.assert_array_equal(out if layout == "chw" else np.moveaxis(out, -1, 0),
                                      expected)
        parent[2:shape[0] + 2, 1:shape[1] + 1, 3:shape[2] + 3] = 0xA5
        assert (parent == 0xA5).all()


def test_out_interleaved_with_any_strides(frame):
    """An 'hwc' out is written by the binding, so even a channel step other
    than 1 (here a BGR view of an RGB array) is honoured."""
    out = np.zeros(frame.shape + (3,), np.uint8)
    pxl.bayer_to_rgb(frame, out=out[:, :, ::-1])
    r, g, b = pxl.bayer_to_rgb(frame)
    np.testing.assert_array_equal(out, np.stack([b, g, r], axis=-1))


@pytest.mark.parametrize("planes, call", [
    (3, lambda f, **k: pxl.bayer_to_rgb(f, "GBRG", **k)),
    (3, lambda f, **k: pxl.uyvy_to_rgb(np.repeat(f, 2, axis=1), **k)),
    (4, lambda f, **k: pxl.bayer_to_rgbi(f, 2, (0.5, 1, 2), **k)),
])
def test_out_interleaved_rows_with_padding(frame, planes, call):
    """Packed pixels in rows longer than the image (the rows of a wider
    frame): each row is written, its padding and the rows around it are not."""
    h, w = frame.shape
    parent = np.full((h + 2, w + 5, planes), 0xA5, np.uint8)
    out = parent[1:h + 1, 2:w + 2]
    assert call(frame, out=out) is out
    np.testing.assert_array_equal(np.moveaxis(out, -1, 0), np.stack(call(frame)))
    parent[1:h + 1, 2:w + 2] = 0xA5
    assert (parent == 0xA5).all()


@pytest.mark.parametrize("out", [np.full((16, 48, 3), 7, np.uint8),
                                 np.full((3, 16, 48), 7, np.uint8)], ids=["hwc", "chw"])
def test_a_failing_conversion_leaves_out_untouched(frame, out):
    with pytest.raises(pxl.Error):
        pxl.bayer_to_rgb(frame, 4, out=out)
    assert (out == 7).all()


def test_uyyvyy_planes_get_the_stride_the_library_wants(rng):
    """4 * (w // 6) pixels are written, but plane rows must lie 2 * w // 3
    apart: new arrays are views that have it, a compact out= does not."""
    src = rng.integers(0, 256, (4, 10), np.uint8)
    planes = pxl.uyyvyy_to_rgb(src)
    assert planes[0].shape == (4, 4) and planes[0].strides == (6, 1)
    np.testing.assert_array_equal(planes, c_planes("pxl_convertUYYVYYToRGB", src, 3, 4, 6))
    with pytest.raises(pxl.Error) as error:
        pxl.uyyvyy_to_rgb(src, out=np.zeros((3, 4, 4), np.uint8))
    assert error.value.status == pxl.errBadStride


# ---- Views read where they lie -------------------------------------------

def test_strided_view_converts_without_a_copy(rng):
    """frame[:, 16:-16] is read in place: converting it allocates nothing
    that NumPy knows of (a copy of the view would be a traced 1.9 MB), and
    the result is that of a contiguous copy."""
    frame = rng.integers(0, 256, (1080, 1952), np.uint8)
    view = frame[:, 16:-16]
    assert not view.flags.c_contiguous
    out = np.empty((3, 1080, 1920), np.uint8)
    tracemalloc.start()
    try:
        pxl.bayer_to_rgb(view, "RGGB", out=out)
        pxl.bayer_to_rgbi(view, out=np.empty((4, 1080, 1920), np.uint8))  # traced once
        tracemalloc.reset_peak()
        before = tracemalloc.get_traced_memory()[0]
        pxl.bayer_to_rgb(view, "RGGB", out=out)
        peak = tracemalloc.get_traced_memory()[1] - before
    finally:
        tracemalloc.stop()
    assert peak < 4096
    np.testing.assert_array_equal(out, np.stack(pxl.bayer_to_rgb(view.copy(), "RGGB")))


def test_partial_reads_the_frame_where_it_lies(rng):
    """Rows written into the frame after begin() are the rows converted."""
    frame = np.zeros((12, 40), np.uint8)
    view = frame[:, 4:-4]
    partial = pxl.RGBIPartial.begin(view, "RGGB")
    filled = rng.integers(0, 256, (12, 32), np.uint8)
    for top in range(0, 12, 3):
        frame[top:top + 3, 4:-4] = filled[top:top + 3]
        partial.update(top + 2)
    assert partial.done
    np.testing.assert_array_equal(np.stack(partial.result),
                                  np.stack(pxl.bayer_to_rgbi(filled, "RGGB")))


# ---- Refused by the binding, before any call -------------------------------

READ_ONLY = np.zeros((16, 48), np.uint8)
READ_ONLY.flags.writeable = False

REFUSED = [
    ("list source", lambda f: pxl.bayer_to_rgb(f.tolist()), TypeError, "NumPy array"),
    ("int16 source", lambda f: pxl.bayer_to_rgb(f.astype(np.int16)), TypeError, "uint8"),
    ("float source", lambda f: pxl.uyvy_to_greyscale(f.astype(float)), TypeError, "uint8"),
    ("1-D source", lambda f: pxl.bayer_to_rgb(f[0]), ValueError, "2-D"),
    ("4-D source", lambda f: pxl.rgb24_to_rgb(f.reshape(2, 8, 16, 3)), ValueError, "2-D"),
    ("column step", lambda f: pxl.bayer_to_rgb(f[:, ::2]), ValueError, "no row stride"),
    ("transposed", lambda f: pxl.bayer_to_greyscale(f.T), ValueError, "no row stride"),
    ("pixel step", lambda f: pxl.rgb24_to_rgb(f.reshape(16, 16, 3)[:, ::2]), ValueError,
     "no row stride"),
    ("channel step", lambda f: pxl.rgb24_to_rgb(f.reshape(16, 16, 3)[:, :, ::-1]), ValueError,
     "no row stride"),
    ("read-only out", lambda f: pxl.bayer_to_greyscale(f, out=READ_ONLY), ValueError,
     "read-only"),
    ("read-only plane", lambda f: pxl.bayer_to_rgb(f, out=(np.empty_like(f), READ_ONLY,
                                                            np.empty_like(f))),
     ValueError, "read-only"),
    ("out shape", lambda f: pxl.bayer_to_greyscale(f, out=np.empty((16, 47), np.uint8)),
     ValueError, "shape"),
    ("out dtype", lambda f: pxl.bayer_to_packed16(f, out=np.empty((16, 48), np.uint32)),
     TypeError, "uint16"),
    ("big-endian pels", lambda f: pxl.bayer_to_packed32(f, out=np.empty((16, 48), ">u4")),
     TypeError, "uint32"),
    ("pel stride", lambda f: pxl.bayer_to_packed16(
        f, out=np.empty((16, 97), np.uint8)[:, :96].view(np.uint16)[:, :48]), ValueError,
     "whole number"),
    ("plane count", lambda f: pxl.bayer_to_rgb(f, out=(np.empty_like(f),) * 2), ValueError,
     "3 planes"),
    ("plane strides differ", lambda f: pxl.bayer_to_rgb(
        f, out=(np.empty_like(f), np.empty((16, 64), np.uint8)[:, :48], np.empty_like(f))),
     ValueError, "one row stride"),
    ("out layout clash", lambda f: pxl.bayer_to_rgb(f, out=np.empty((3, 16, 48), np.uint8),
                                                    layout="hwc"), ValueError, "shape"),
    ("unknown layout", lambda f: pxl.bayer_to_rgb(f, layout="rgb"), ValueError, "layout"),
    ("pattern name", lambda f: pxl.bayer_to_rgb(f, "RGBG"), ValueError, "RGGB"),
    ("pattern type", lambda f: pxl.bayer_to_rgb(f, 1.0), TypeError, "pattern"),
    ("pattern range", lambda f: pxl.bayer_to_rgb(f, 2 ** 40), ValueError, "pattern"),
    ("short row_above", lambda f: pxl.bayer_to_rgbi_chunk(f[2:6], f[1, :47]), ValueError,
     "row_above"),
    ("2-D row_below", lambda f: pxl.bayer_to_rgbi_chunk(f[2:6], None, f[6:7]), ValueError,
     "row_below"),
    ("three weights", lambda f: pxl.rgb24_to_greyscale(f, (0.5, 0.5)), TypeError, None),
]


@pytest.mark.parametrize("case, call, error, text", REFUSED, ids=[c[0] for c in REFUSED])
def test_refused_before_any_call(frame, case, call, error, text):
    with pytest.raises(error) as raised:
        call(frame)
    assert not isinstance(raised.value, pxl.Error)
    if text:
        assert text in str(raised.value)


def test_a_refused_out_is_left_untouched(frame):
    planes = [np.full_like(frame, 7) for _ in range(3)]
    planes[2] = planes[2][:, ::-1]  # no row of it runs forward in bytes
    with pytest.raises(ValueError):
        pxl.bayer_to_rgb(frame, out=planes)
    assert all((p == 7).all() for p in planes)


# ---- Refused by the library: pxl.Error with its status -----------------------

STATUSES = [
    ("width 0", lambda f: pxl.bayer_to_rgb(f[:, :0]), pxl.errBadWidth),
    ("height 0", lambda f: pxl.uyvy_to_rgb(f[:0]), pxl.errBadHeight),
    ("rows upwards", lambda f: pxl.bayer_to_greyscale(f[::-1]), pxl.errBadStride),
    ("overlapping rows", lambda f: pxl.uyv_to_greyscale(
        np.lib.stride_tricks.as_strided(f, (16, 48), (24, 1))), pxl.errBadStride),
    ("out rows upwards", lambda f: pxl.bayer_to_packed32(
        f, out=np.empty((16, 48), np.uint32)[::-1]), pxl.errBadStride),
    ("negative weight", lambda f: pxl.bayer_to_greyscale(f, 9, (-0.1, 1.1, 0)),
     pxl.errNegativeWeight),
    ("weight sum", lambda f: pxl.bayer_to_greyscale(f, None, (0.3, 0.3, 0.3)), pxl.errWeightSum),
    ("pattern 4", lambda f: pxl.bayer_to_rgb(f, 4), pxl.errBadPatternType),
    ("pattern -1", lambda f: pxl.bayer_to_packed16(f, -1), pxl.errBadPatternType),
    ("intensity sum", lambda f: pxl.bayer_to_rgbi(f, weights=(0.5, 0.5, 0.5)),
     pxl.errIntensityWeightSum),
    ("chunk intensity sum", lambda f: pxl.bayer_to_rgbi_chunk(f, weights=(1, 1, 1)),
     pxl.errIntensityWeightSum),
    ("begin pattern", lambda f: pxl.RGBIPartial.begin(f, 5), pxl.errBadPatternType),
    ("row not reached", lambda f: pxl.RGBIPartial.begin(f).update(3, check_row=5),
     pxl.errRowNotReached),
]


@pytest.mark.parametrize("case, call, status", STATUSES, ids=[c[0] for c in STATUSES])
def test_library_statuses_raise_error(frame, case, call, status):
    with pytest.raises(pxl.Error) as raised:
        call(frame)
    assert raised.value.status == status
    assert raised.value.name == pxl.status_name(status)
    assert raised.value.name in str(raised.value) and "pxl_" in str(raised.value)


LIBRARY_CODES = ["statusOk", "errBadWidth", "errBadHeight", "errBadStride", "errNegativeWeight",
                 "errWeightSum", "errBadPatternType", "errIntensityWeightSum",
                 "errRowNotReached"]


@pytest.mark.parametrize("code, name", [(getattr(pxl, n), n) for n in LIBRARY_CODES] + [
    (0x80000601, "errNotAccelerated"),
    (0x80010001, "support-runtime failure 0x80010001"),
    (0x80010002, "support-runtime failure 0x80010002"),
    (0x80010003, "support-runtime failure 0x80010003"),
    (0x80000B49, "support-runtime failure 0x80000B49"),
    (0xFFFFFFFF, "support-runtime failure 0xFFFFFFFF"),
    (0x80000000, "support-runtime failure 0x80000000"),
    (0x00000001, "not a pxl status 0x00000001"),
    (0x7FFFFFFF, "not a pxl status 0x7FFFFFFF"),
    (0x12345678, "not a pxl status 0x12345678"),
])
def test_status_names(code, name):
    """The names pxl_statusName (pxl/status.h) writes."""
    assert pxl.status_name(code) == name


def test_a_runtime_status_is_named_once_in_the_message(frame):
    """A name that carries its code is not followed by it again; the
    library's own names are."""
    with pytest.raises(pxl.Error) as raised:
        pxl.bayer_to_rgb(frame, 4)
    assert "errBadPatternType (0x80000B46);" in str(raised.value)


def test_error_is_an_exception():
    assert issubclass(pxl.Error, Exception)


def test_one_row_images_need_no_row_stride(rng):
    """A one-row array's row stride means nothing (NumPy may give any), so
    it is not handed to the library."""
    row = rng.integers(0, 256, (1, 24), np.uint8)
    odd = np.lib.stride_tricks.as_strided(row, (1, 24), (1, 1))
    np.testing.assert_array_equal(pxl.bayer_to_rgb(odd), pxl.bayer_to_rgb(row))
    out = np.lib.stride_tricks.as_strided(np.zeros(24, np.uint32), (1, 24), (0, 4))
    np.testing.assert_array_equal(pxl.bayer_to_packed32(row, out=out), pxl.bayer_to_packed32(row))


@pytest.mark.parametrize("name, number", [("GRBG", 0), ("RGGB", 1), ("BGGR", 2), ("GBRG", 3),
                                          ("rggb", 1)])
def test_pattern_names(frame, name, number):
    np.testing.assert_array_equal(pxl.bayer_to_rgb(frame, name), pxl.bayer_to_rgb(frame, number))


@pytest.mark.parametrize("call, default", [
    (lambda f, p: pxl.bayer_to_greyscale(f, p), 0),
    (lambda f, p: pxl.bayer_to_rgb(f, p, layout="chw"), 0),
    (lambda f, p: pxl.bayer_to_packed16(f, p), 0),
    (lambda f, p: pxl.bayer_to_rgbi(f, p, layout="chw"), 3),
    (lambda f, p: pxl.bayer_to_rgbi_chunk(f, None, None, p, layout="chw"), 3),
])
def test_default_patterns_are_the_librarys(frame, call, default):
    np.testing.assert_array_equal(call(frame, None), call(frame, default))
