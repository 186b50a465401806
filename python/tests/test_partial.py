"""RGBIPartial: a frame converted while it arrives."""

import gc

import numpy as np
import pytest

import pxl

CANARY = 0xA5

# (last_row, is_last) of each update, and rows_done and last_row_done after
# it, for a frame of eight rows.
KNOWN_HEIGHT = [((0, False), 0, 0), ((3, False), 2, 1), ((4, False), 4, 3),
                ((5, False), 4, 3), ((7, False), 8, 3)]
OPEN_HEIGHT = [((3, False), 2, 1), ((7, False), 6, 5), ((7, True), 8, 5)]


@pytest.mark.parametrize("open_height, steps", [(False, KNOWN_HEIGHT), (True, OPEN_HEIGHT)])
@pytest.mark.parametrize("layout", ["planes", "chw", "hwc"])
@pytest.mark.parametrize("pattern", [None, "RGGB", 2])
def test_rows_become_complete_as_they_arrive(rng, open_height, steps, layout, pattern):
    frame = rng.integers(0, 256, (8, 20), np.uint8)
    gains, weights = (1.5, 1, 0.5), (0.25, 0.5, 0.25)
    whole = np.stack(pxl.bayer_to_rgbi(frame, pattern, gains, weights, layout="chw"))
    shape = (8, 20, 4) if layout == "hwc" else (4, 8, 20)
    out = np.full(shape, CANARY, np.uint8)
    partial = pxl.RGBIPartial.begin(frame, pattern, gains, weights,
                                    out=list(out) if layout == "planes" else out,
                                    open_height=open_height)
    planes = out if layout != "hwc" else np.moveaxis(out, -1, 0)
    assert partial.rows_done == 0 and not partial.done
    for (last_row, is_last), rows_done, last_row_done in steps:
        assert partial.update(last_row, is_last) == rows_done
        assert partial.rows_done == rows_done and partial.last_row_done == last_row_done
        np.testing.assert_array_equal(planes[:, :rows_done], whole[:, :rows_done])
        assert (planes[:, rows_done:] == CANARY).all()
    assert partial.done


def test_known_height_takes_a_last_row_past_the_frame(rng):
    frame = rng.integers(0, 256, (6, 16), np.uint8)
    partial = pxl.RGBIPartial.begin(frame, layout="chw")
    assert partial.update(1000) == 6 and partial.done
    np.testing.assert_array_equal(partial.result, pxl.bayer_to_rgbi(frame, layout="chw"))


def test_open_height_reads_nothing_past_the_array(rng):
    partial = pxl.RGBIPartial.begin(rng.integers(0, 256, (6, 16), np.uint8), open_height=True)
    with pytest.raises(ValueError, match="beyond"):
        partial.update(6, True)
    assert partial.rows_done == 0


def test_a_frame_of_unknown_height_ends_where_the_caller_says(rng):
    buffer = rng.integers(0, 256, (16, 24), np.uint8)
    partial = pxl.RGBIPartial.begin(buffer, "GRBG", out=np.zeros((4, 16, 24), np.uint8),
                                    open_height=True)
    partial.update(5)
    assert partial.update(9, True) == 10
    np.testing.assert_array_equal(partial.result[:, :10],
                                  pxl.bayer_to_rgbi(buffer[:10], "GRBG", layout="chw"))


def test_the_object_keeps_its_arrays_alive(rng):
    frame = rng.integers(0, 256, (8, 16), np.uint8)
    expected = pxl.bayer_to_rgbi(frame.copy(), layout="chw")
    partial = pxl.RGBIPartial.begin(frame.copy(), layout="chw")
    del frame
    gc.collect()
    partial.update(7)
    np.testing.assert_array_equal(partial.result, expected)
    assert partial.source.shape == (8, 16)


def test_begin_checks_like_the_library(rng):
    with pytest.raises(pxl.Error) as raised:
        pxl.RGBIPartial.begin(rng.integers(0, 256, (8, 16), np.uint8), weights=(1, 1, 1))
    assert raised.value.status == pxl.errIntensityWeightSum
    with pytest.raises(TypeError):
        pxl.RGBIPartial()
