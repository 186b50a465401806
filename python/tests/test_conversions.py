"""Every conversion against the C library's own results on random frames:
contiguous arrays, strided views and 3-D pixel arrays, every layout."""

import numpy as np
import pytest

import pxl
from conftest import (c_greyscale, c_packed, c_planes, strided, vetoed)

# (rows, bytes or pixels): tiny, odd, and sizes the accelerated paths take.
SHAPES = [(1, 1), (1, 7), (2, 2), (3, 13), (4, 16), (7, 31), (8, 64), (33, 130)]
# How the source is held: its own array, or a view with a row stride of its own.
HOLDINGS = ["contiguous", "view", "every-other-row"]


def source(rng, shape, holding):
    if holding == "contiguous":
        return rng.integers(0, 256, shape, np.uint8)
    return strided(rng, shape, step=2 if holding == "every-other-row" else 1)


def equal(result, expected):
    np.testing.assert_array_equal(np.asarray(result), np.asarray(expected))


YUV_GREYSCALE = [
    (pxl.uyvy_to_greyscale, "pxl_convertUYVYToGreyscale", lambda w: w // 2),
    (pxl.uyyvyy_to_greyscale, "pxl_convertUYYVYYToGreyscale", lambda w: 2 * w // 3),
    (pxl.uyv_to_greyscale, "pxl_convertUYVToGreyscale", lambda w: w // 3),
]


@pytest.mark.parametrize("function, export, pixels", YUV_GREYSCALE)
@pytest.mark.parametrize("shape", SHAPES)
@pytest.mark.parametrize("holding", HOLDINGS)
def test_yuv_greyscale(rng, function, export, pixels, shape, holding):
    src = source(rng, shape, holding)
    result = function(src)
    assert result.shape == (shape[0], pixels(shape[1]))
    equal(result, c_greyscale(export, src, pixels(shape[1])))


@pytest.mark.parametrize("weights", [(0.299, 0.587, 0.114), (1, 0, 0), (0.5, 0.5, 0.5), (-1, 0, 0)])
@pytest.mark.parametrize("holding", HOLDINGS)
def test_rgb24_greyscale(rng, weights, holding):
    src = source(rng, (9, 14, 3), holding)
    equal(pxl.rgb24_to_greyscale(src, weights),
          c_greyscale("pxl_convertRGB24ToGreyscale", src, 14, *weights))


def test_rgb24_greyscale_default_weights(rng):
    src = rng.integers(0, 256, (5, 30), np.uint8)
    equal(pxl.rgb24_to_greyscale(src),
          c_greyscale("pxl_convertRGB24ToGreyscale", src, 10, 0.299, 0.587, 0.114))


YUV_PLANAR = [
    (pxl.uyvy_to_rgb, "pxl_convertUYVYToRGB", lambda w: w // 2, lambda w: w // 2),
    (pxl.uyyvyy_to_rgb, "pxl_convertUYYVYYToRGB", lambda w: 4 * (w // 6), lambda w: 2 * w // 3),
    (pxl.uyv_to_rgb, "pxl_convertUYVToRGB", lambda w: w // 3, lambda w: w // 3),
    (pxl.rgb24_to_rgb, "pxl_convertRGB24ToRGB", lambda w: w // 3, lambda w: w // 3),
]


@pytest.mark.parametrize("function, export, written, min_stride", YUV_PLANAR)
@pytest.mark.parametrize("shape", SHAPES + [(5, 10), (3, 23)])
@pytest.mark.parametrize("holding", HOLDINGS)
def test_yuv_planar(rng, function, export, written, min_stride, shape, holding):
    src = source(rng, shape, holding)
    m = written(shape[1])
    expected = c_planes(export, src, 3, m, min_stride(shape[1]))
    planes = function(src)
    assert isinstance(planes, tuple) and len(planes) == 3
    assert all(p.shape == (shape[0], m) for p in planes)
    equal(planes, expected)
    equal(function(src, layout="chw"), expected)
    equal(function(src, layout="hwc"), np.moveaxis(expected, 0, -1))


@pytest.mark.parametrize("function, export", [(pxl.uyv_to_rgb, "pxl_convertUYVToRGB"),
                                              (pxl.rgb24_to_rgb, "pxl_convertRGB24ToRGB")])
def test_three_byte_pixels_as_3d_arrays(rng, function, export):
    """(rows, pixels, 3) arrays, views included, are rows of 3 * pixels bytes."""
    src = strided(rng, (6, 11, 3))
    assert src.shape == (6, 11, 3) and src.base is not None
    equal(function(src), c_planes(export, src, 3, 11))


PATTERNS = [None, 0, 1, 2, 3, "RGGB", "grbg", "GBRG", "BGGR"]


def typed(pattern):
    """The library's number for a pattern argument, or None for untyped."""
    return pxl.PATTERNS[pattern.upper()] if isinstance(pattern, str) else pattern


def export_name(base, pattern):
    return base + ("" if pattern is None else "Typed")


BAYER_SHAPES = [(1, 1), (1, 9), (2, 3), (3, 8), (4, 16), (5, 17), (8, 24), (16, 64), (37, 136)]


@pytest.mark.parametrize("pattern", PATTERNS)
@pytest.mark.parametrize("shape", BAYER_SHAPES)
@pytest.mark.parametrize("holding", HOLDINGS)
def test_bayer_greyscale(rng, pattern, shape, holding):
    src = source(rng, shape, holding)
    weights = (0.25, 0.5, 0.25)
    p = typed(pattern)
    name = export_name("pxl_convertBayer8ToGreyscale", p)
    expected = c_greyscale(name, src, shape[1], *weights, pattern=p)
    equal(pxl.bayer_to_greyscale(src, pattern, weights), expected)
    equal(pxl.bayer_to_greyscale(src, pattern, weights, portable=True), expected)


def test_bayer_greyscale_default_weights(rng):
    src = rng.integers(0, 256, (8, 32), np.uint8)
    equal(pxl.bayer_to_greyscale(src),
          c_greyscale("pxl_convertBayer8ToGreyscale", src, 32, 0.299, 0.587, 0.114))


@pytest.mark.parametrize("pattern", PATTERNS)
@pytest.mark.parametrize("shape", BAYER_SHAPES)
@pytest.mark.parametrize("holding", HOLDINGS)
def test_bayer_rgb(rng, pattern, shape, holding):
    src = source(rng, shape, holding)
    p = typed(pattern)
    expected = c_planes(export_name("pxl_convertBayer8ToRGB", p), src, 3, shape[1],
                        typed=() if p is None else (p,))
    equal(pxl.bayer_to_rgb(src, pattern), expected)
    equal(pxl.bayer_to_rgb(src, pattern, layout="chw", portable=True), expected)
    equal(pxl.bayer_to_rgb(src, pattern, layout="hwc"), np.moveaxis(expected, 0, -1))


PACKED = [(pxl.bayer_to_packed16, "pxl_convertBayer8ToPacked16Typed", np.uint16),
          (pxl.bayer_to_packed32, "pxl_convertBayer8ToPacked32Typed", np.uint32)]


@pytest.mark.parametrize("function, export, dtype", PACKED)
@pytest.mark.parametrize("pattern", [None, 1, "BGGR", 3])
@pytest.mark.parametrize("shape", BAYER_SHAPES)
@pytest.mark.parametrize("holding", HOLDINGS)
def test_bayer_packed(rng, function, export, dtype, pattern, shape, holding):
    src = source(rng, shape, holding)
    p = typed(pattern) or 0
    result = function(src, pattern)
    assert result.dtype == dtype and result.shape == shape
    equal(result, c_packed(export, src, p, dtype))
    with vetoed():
        portable = c_packed(export, src, p, dtype)
    equal(function(src, pattern, portable=True), portable)


def test_portable_selects_the_portable_path(rng):
    """The portable path truncates a missing colour where the accelerated
    one rounds, so on a frame the accelerated path takes they differ."""
    src = rng.integers(0, 256, (64, 64), np.uint8)
    accelerated = pxl.bayer_to_packed32(src, "RGGB")
    portable = pxl.bayer_to_packed32(src, "RGGB", portable=True)
    with vetoed():
        equal(portable, c_packed("pxl_convertBayer8ToPacked32Typed", src, 1, np.uint32))
    if np.array_equal(accelerated, portable):
        pytest.skip("this processor runs the portable path for every call")
    # Both are the model's values up to the one rounding step.
    assert np.abs(accelerated.view(np.uint8).astype(int) -
                  portable.view(np.uint8).astype(int)).max() == 1


GAINS_WEIGHTS = [((1, 1, 1), (0.299, 0.587, 0.114)), ((1.5, 0.8, 2.25), (0.2, 0.7, 0.1)),
                 ((-1, 300, float("nan")), (1.005, 0, 0))]


def balanced(pattern, gains, weights):
    p = typed(pattern)
    return p, (() if p is None else (p,)), (*gains, *weights)


@pytest.mark.parametrize("pattern", PATTERNS)
@pytest.mark.parametrize("gains, weights", GAINS_WEIGHTS)
@pytest.mark.parametrize("shape", BAYER_SHAPES)
@pytest.mark.parametrize("holding", HOLDINGS)
def test_bayer_rgbi(rng, pattern, gains, weights, shape, holding):
    src = source(rng, shape, holding)
    p, type_args, values = balanced(pattern, gains, weights)
    expected = c_planes(export_name("pxl_convertBayer8ToWhiteBalancedRGBI", p), src, 4,
                        shape[1], typed=type_args, after=values)
    planes = pxl.bayer_to_rgbi(src, pattern, gains, weights)
    assert len(planes) == 4
    equal(planes, expected)
    equal(pxl.bayer_to_rgbi(src, pattern, gains, weights, layout="hwc", portable=True),
          np.moveaxis(expected, 0, -1))


@pytest.mark.parametrize("pattern", [None, 0, "RGGB"])
@pytest.mark.parametrize("neighbours", ["none", "above", "below", "both"])
@pytest.mark.parametrize("holding", HOLDINGS)
def test_bayer_rgbi_chunk(rng, pattern, neighbours, holding):
    frame = source(rng, (12, 20), holding)
    band = frame[4:8]
    above = frame[3] if neighbours in ("above", "both") else None
    below = frame[8] if neighbours in ("below", "both") else None
    gains, weights = (1.25, 1, 0.75), (0.3, 0.6, 0.1)
    p, type_args, values = balanced(pattern, gains, weights)
    expected = c_planes(export_name("pxl_convertBayer8ToWhiteBalancedRGBI", p) + "Chunk",
                        band, 4, 20, before=tuple(0 if r is None else r.ctypes.data
                                                   for r in (above, below)),
                        typed=type_args, after=values)
    equal(pxl.bayer_to_rgbi_chunk(band, above, below, pattern, gains, weights), expected)


@pytest.mark.parametrize("pattern", [None, 0, 1, 2, 3])
def test_chunks_give_the_whole_image(rng, pattern):
    frame = rng.integers(0, 256, (22, 30), np.uint8)
    whole = pxl.bayer_to_rgbi(frame, pattern, layout="chw")
    out = np.zeros_like(whole)
    for top in range(0, 22, 6):
        end = min(top + 6, 22)
        pxl.bayer_to_rgbi_chunk(frame[top:end],
                                frame[top - 1] if top else None,
                                frame[end] if end < 22 else None,
                                pattern, out=out[:, top:end])
    equal(out, whole)
