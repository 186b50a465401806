"""The GIL is released during conversions: threads convert at once, and
the portable choice of one thread does not leak into another."""

import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import pxl

CONVERSIONS = [
    lambda f: np.stack(pxl.bayer_to_rgb(f, "RGGB")),
    lambda f: pxl.bayer_to_packed32(f, "BGGR"),
    lambda f: pxl.bayer_to_rgbi(f, gains=(1.5, 1, 1.2), layout="hwc"),
    lambda f: np.stack(pxl.uyvy_to_rgb(f)),
    lambda f: pxl.bayer_to_greyscale(f[:, 8:-8]),
]


def test_two_threads_give_the_results_of_one(rng):
    frames = [rng.integers(0, 256, (480, 640), np.uint8) for _ in range(6)]
    jobs = [(c, f) for f in frames for c in CONVERSIONS] * 3
    alone = [c(f) for c, f in jobs]
    with ThreadPoolExecutor(max_workers=2) as pool:
        together = list(pool.map(lambda job: job[0](job[1]), jobs))
    for a, b in zip(alone, together):
        np.testing.assert_array_equal(a, b)


def test_portable_is_chosen_per_thread(rng):
    frame = rng.integers(0, 256, (128, 128), np.uint8)
    expected = {p: pxl.bayer_to_packed32(frame, 1, portable=p) for p in (False, True)}
    barrier = threading.Barrier(2)
    wrong = []

    def convert(portable):
        barrier.wait()
        for _ in range(200):
            if not np.array_equal(pxl.bayer_to_packed32(frame, 1, portable=portable),
                                  expected[portable]):
                wrong.append(portable)

    threads = [threading.Thread(target=convert, args=(p,)) for p in (False, True)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not wrong


def test_updates_of_one_partial_from_two_threads(rng):
    frame = rng.integers(0, 256, (256, 64), np.uint8)
    partial = pxl.RGBIPartial.begin(frame, layout="chw")
    with ThreadPoolExecutor(max_workers=2) as pool:
        list(pool.map(partial.update, range(1, 255)))
    partial.update(255)
    np.testing.assert_array_equal(partial.result, pxl.bayer_to_rgbi(frame, layout="chw"))
