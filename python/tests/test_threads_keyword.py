"""threads=: one frame converted by horizontal bands on several threads
gives byte for byte the result, and the error, of one call (threads=1)."""

import numpy as np
import pytest

import pxl
from conftest import strided, vetoed

PATTERNS = [None, 0, 1, 2, 3, "RGGB", "grbg", "GBRG", "BGGR"]
THREADS = [2, 3, 8]


def stacked(result):
    return np.stack(result) if isinstance(result, tuple) else result


# name, call(src, pattern, **keywords), Bayer (takes a pattern and
# portable=).
FAMILIES = [
    ("uyvy_to_greyscale", lambda s, p, **k: pxl.uyvy_to_greyscale(s, **k), False),
    ("uyyvyy_to_greyscale", lambda s, p, **k: pxl.uyyvyy_to_greyscale(s, **k), False),
    ("uyv_to_greyscale", lambda s, p, **k: pxl.uyv_to_greyscale(s, **k), False),
    ("rgb24_to_greyscale", lambda s, p, **k: pxl.rgb24_to_greyscale(s, (0.2, 0.5, 0.3), **k),
     False),
    ("uyvy_to_rgb", lambda s, p, **k: pxl.uyvy_to_rgb(s, **k), False),
    ("uyyvyy_to_rgb", lambda s, p, **k: pxl.uyyvyy_to_rgb(s, layout="chw", **k), False),
    ("uyv_to_rgb", lambda s, p, **k: pxl.uyv_to_rgb(s, **k), False),
    ("rgb24_to_rgb", lambda s, p, **k: pxl.rgb24_to_rgb(s, layout="hwc", **k), False),
    ("bayer_to_greyscale",
     lambda s, p, **k: pxl.bayer_to_greyscale(s, p, (0.25, 0.5, 0.25), **k), True),
    ("bayer_to_rgb", lambda s, p, **k: pxl.bayer_to_rgb(s, p, **k), True),
    ("bayer_to_rgb hwc", lambda s, p, **k: pxl.bayer_to_rgb(s, p, layout="hwc", **k), True),
    ("bayer_to_packed16", lambda s, p, **k: pxl.bayer_to_packed16(s, p, **k), True),
    ("bayer_to_packed32", lambda s, p, **k: pxl.bayer_to_packed32(s, p, **k), True),
    ("bayer_to_rgbi",
     lambda s, p, **k: pxl.bayer_to_rgbi(s, p, (1.5, 0.8, 2.25), (0.2, 0.7, 0.1), **k), True),
]
IDS = [f[0] for f in FAMILIES]
BAYER = [f for f in FAMILIES if f[2]]

# Heights 1 to 40 (at most two bands of 16 rows or more) and larger ones
# (up to eight bands, some starting on odd rows).
HEIGHTS = list(range(1, 41)) + [64, 97, 130, 257]
# Widths across the unaccelerated and the accelerated classes.
WIDTHS = [1, 2, 3, 5, 7, 12, 16, 31, 33, 64, 96, 130, 250]


def frames(rng):
    """(source, pattern) for every height: random widths, every pattern in
    turn, contiguous arrays and padded or every-other-row views."""
    for k, h in enumerate(HEIGHTS):
        w = WIDTHS[rng.integers(len(WIDTHS))]
        holding = k % 3
        if holding == 0:
            src = rng.integers(0, 256, (h, w), np.uint8)
        else:
            src = strided(rng, (h, w), margin=(int(rng.integers(0, 9)), 4), step=holding)
        yield src, PATTERNS[k % len(PATTERNS)]


@pytest.mark.parametrize("threads", THREADS)
@pytest.mark.parametrize("name, call, bayer", FAMILIES, ids=IDS)
def test_threads_give_the_one_call_result(rng, name, call, bayer, threads):
    for src, pattern in frames(rng):
        one = stacked(call(src, pattern))
        np.testing.assert_array_equal(stacked(call(src, pattern, threads=threads)), one,
                                      err_msg=f"{src.shape} pattern {pattern}")


@pytest.mark.parametrize("name, call, bayer", FAMILIES, ids=IDS)
def test_one_thread_per_hardware_thread(rng, name, call, bayer):
    src = rng.integers(0, 256, (333, 64), np.uint8)
    np.testing.assert_array_equal(stacked(call(src, 1, threads=0)), stacked(call(src, 1)))


@pytest.mark.parametrize("threads", THREADS)
@pytest.mark.parametrize("name, call, bayer", BAYER, ids=[f[0] for f in BAYER])
def test_portable_holds_on_every_band_thread(rng, name, call, bayer, threads):
    """The packed paths differ in one rounding, so a band that ran the
    accelerated path under portable=True would show."""
    for src, pattern in frames(rng):
        portable = stacked(call(src, pattern, portable=True))
        np.testing.assert_array_equal(
            stacked(call(src, pattern, portable=True, threads=threads)), portable,
            err_msg=f"{src.shape} pattern {pattern}")


@pytest.mark.parametrize("function", [pxl.bayer_to_packed16, pxl.bayer_to_packed32])
def test_portable_with_threads_is_not_the_accelerated_result(rng, function):
    """On a frame the accelerated path takes, portable=True with threads is
    the portable result, which there differs from the accelerated one."""
    src = rng.integers(0, 256, (256, 128), np.uint8)
    accelerated = function(src, 1)
    portable = function(src, 1, portable=True)
    if np.array_equal(accelerated, portable):
        pytest.skip("this processor runs the portable path for every call")
    for threads in THREADS:
        np.testing.assert_array_equal(function(src, 1, portable=True, threads=threads), portable)
        np.testing.assert_array_equal(function(src, 1, threads=threads), accelerated)


@pytest.mark.parametrize("name, call, bayer", BAYER, ids=[f[0] for f in BAYER])
def test_a_vetoing_hook_with_threads(rng, name, call, bayer):
    """A hook set in place of the binding's is asked on the band threads
    too and gets the one call's choice."""
    src = rng.integers(0, 256, (130, 64), np.uint8)
    with vetoed():
        one = stacked(call(src, 2))
        banded = stacked(call(src, 2, threads=8))
    np.testing.assert_array_equal(banded, one)


def canvas(shape, dtype=np.uint8):
    """A canary-filled parent and a view inside it with rows of its own
    stride (two spare rows, seven spare columns)."""
    parent = np.full((shape[0] + 2, shape[1] + 7) + shape[2:], 0xA5, dtype)
    return parent, parent[1:shape[0] + 1, 3:shape[1] + 3]


def untouched_outside(parent, view):
    mask = np.ones(parent.shape, bool)
    mask[1:view.shape[0] + 1, 3:view.shape[1] + 3] = False
    return (parent[mask] == np.array(0xA5, parent.dtype)).all()


OUT_ROWS = [
    ("bayer_to_greyscale", lambda f, **k: pxl.bayer_to_greyscale(f, "BGGR", **k), np.uint8, 1),
    ("uyvy_to_greyscale", lambda f, **k: pxl.uyvy_to_greyscale(np.repeat(f, 2, axis=1), **k),
     np.uint8, 1),
    ("bayer_to_packed16", lambda f, **k: pxl.bayer_to_packed16(f, 1, **k), np.uint16, 1),
    ("bayer_to_packed32", lambda f, **k: pxl.bayer_to_packed32(f, 2, **k), np.uint32, 1),
]


@pytest.mark.parametrize("threads", THREADS)
@pytest.mark.parametrize("name, call, dtype, _", OUT_ROWS, ids=[c[0] for c in OUT_ROWS])
def test_out_rows_with_threads(rng, name, call, dtype, _, threads):
    frame = rng.integers(0, 256, (131, 40), np.uint8)
    parent, view = canvas(frame.shape, dtype)
    assert call(frame, out=view, threads=threads) is view
    np.testing.assert_array_equal(view, call(frame))
    assert untouched_outside(parent, view)


OUT_PLANES = [
    ("bayer_to_rgb", 3, lambda f, **k: pxl.bayer_to_rgb(f, "GBRG", **k)),
    ("uyv_to_rgb", 3, lambda f, **k: pxl.uyv_to_rgb(np.repeat(f, 3, axis=1), **k)),
    ("bayer_to_rgbi", 4, lambda f, **k: pxl.bayer_to_rgbi(f, None, (0.5, 1, 2), **k)),
]


@pytest.mark.parametrize("threads", THREADS)
@pytest.mark.parametrize("layout", ["planes", "chw", "hwc"])
@pytest.mark.parametrize("name, planes, call", OUT_PLANES, ids=[c[0] for c in OUT_PLANES])
def test_out_planes_with_threads(rng, name, planes, call, layout, threads):
    frame = rng.integers(0, 256, (131, 40), np.uint8)
    h, w = frame.shape
    expected = np.stack(call(frame))
    if layout == "planes":
        pairs = [canvas((h, w)) for _ in range(planes)]
        out = [view for _, view in pairs]
        got = call(frame, out=out, threads=threads)
        assert all(a is b for a, b in zip(got, out))
        np.testing.assert_array_equal(np.stack(out), expected)
        assert all(untouched_outside(parent, view) for parent, view in pairs)
    else:
        parent, out = canvas((h, w, planes))
        if layout == "chw":
            parent = np.full((planes, h + 2, w + 7), 0xA5, np.uint8)
            out = parent[:, 1:h + 1, 3:w + 3]
        assert call(frame, out=out, threads=threads) is out
        np.testing.assert_array_equal(out if layout == "chw" else np.moveaxis(out, -1, 0),
                                      expected)
        out[...] = 0xA5
        assert (parent == 0xA5).all()


def sheared(f):
    """Rows that overlap: a row stride shorter than the row."""
    return np.lib.stride_tricks.as_strided(f, (f.shape[0], 48), (24, 1))


ERRORS = [
    ("width 0", lambda f, **k: pxl.bayer_to_rgb(f[:, :0], **k)),
    ("height 0", lambda f, **k: pxl.uyvy_to_rgb(f[:0], **k)),
    ("rows upwards", lambda f, **k: pxl.bayer_to_greyscale(f[::-1], **k)),
    ("overlapping rows", lambda f, **k: pxl.uyv_to_greyscale(sheared(f), **k)),
    ("out rows upwards", lambda f, **k: pxl.bayer_to_packed32(
        f, out=np.empty(f.shape, np.uint32)[::-1], **k)),
    ("uyyvyy compact out", lambda f, **k: pxl.uyyvyy_to_rgb(
        f[:, :32], out=np.zeros((3, f.shape[0], 20), np.uint8), **k)),
    ("negative weight", lambda f, **k: pxl.bayer_to_greyscale(f, 9, (-0.1, 1.1, 0), **k)),
    ("weight sum", lambda f, **k: pxl.bayer_to_greyscale(f, None, (0.3, 0.3, 0.3), **k)),
    ("pattern 4", lambda f, **k: pxl.bayer_to_rgb(f, 4, **k)),
    ("pattern -1", lambda f, **k: pxl.bayer_to_packed16(f, -1, **k)),
    ("intensity sum", lambda f, **k: pxl.bayer_to_rgbi(f, weights=(0.5, 0.5, 0.5), **k)),
    ("portable pattern", lambda f, **k: pxl.bayer_to_packed32(f, 7, portable=True, **k)),
]


@pytest.mark.parametrize("threads", THREADS + [0])
@pytest.mark.parametrize("case, call", ERRORS, ids=[c[0] for c in ERRORS])
def test_argument_errors_are_those_of_one_call(rng, case, call, threads):
    frame = rng.integers(0, 256, (128, 48), np.uint8)
    with pytest.raises(pxl.Error) as one:
        call(frame)
    with pytest.raises(pxl.Error) as banded:
        call(frame, threads=threads)
    assert banded.value.status == one.value.status
    assert banded.value.name == one.value.name


@pytest.mark.parametrize("threads", THREADS)
def test_an_argument_error_leaves_out_untouched(rng, threads):
    frame = rng.integers(0, 256, (128, 48), np.uint8)
    out = np.full((3, 128, 48), 7, np.uint8)
    with pytest.raises(pxl.Error) as error:
        pxl.bayer_to_rgb(frame, 4, out=out, threads=threads)
    assert error.value.status == pxl.errBadPatternType
    assert (out == 7).all()


@pytest.mark.parametrize("name, call, bayer", FAMILIES, ids=IDS)
def test_negative_threads_are_refused_before_any_call(name, call, bayer):
    frame = np.zeros((64, 48), np.uint8)
    out = np.full((64, 64), 7, np.uint8)
    with pytest.raises(ValueError, match="threads") as raised:
        call(frame, 1, threads=-1)
    assert not isinstance(raised.value, pxl.Error)
    with pytest.raises(ValueError, match="threads"):
        pxl.bayer_to_greyscale(frame, 4, out=out[:, :48], threads=-2)
    assert (out == 7).all()
