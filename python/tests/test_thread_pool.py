"""threads=N keeps its word: at most N threads convert a frame (and never
more than the processors this process may run on), they come from one
pool of the process, and a call starts no thread.

The threads that convert are seen through the optimisation-inhibit hook,
which every Bayer and white-balanced export call asks on the thread that
makes it; a thread started for a call is seen in /proc/self/task."""

import contextlib
import ctypes
import os
import threading

import numpy as np
import pytest

import pxl
from conftest import HOOK

PROCESSORS = len(os.sched_getaffinity(0))
_HOOK_TYPE = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_char_p)


@contextlib.contextmanager
def converting_threads():
    """The native ids of the threads that make export calls inside."""
    seen = set()

    def hook(name):
        seen.add(threading.get_native_id())
        return 0

    callback = _HOOK_TYPE(hook)
    saved = HOOK.value
    HOOK.value = ctypes.cast(callback, ctypes.c_void_p).value
    try:
        yield seen
    finally:
        HOOK.value = saved


def tasks():
    return {int(t) for t in os.listdir("/proc/self/task")}


@contextlib.contextmanager
def threads_started():
    """The threads that come into being inside (the sampling thread aside),
    sampled from a second thread while the conversion runs without the GIL."""
    before = tasks()
    started = set()
    stop = threading.Event()

    def sample():
        while not stop.is_set():
            started.update(tasks())

    sampler = threading.Thread(target=sample)
    sampler.start()
    try:
        yield started
    finally:
        stop.set()
        sampler.join()
        started.update(tasks())
        started -= before | {sampler.native_id}


@pytest.fixture(scope="module")
def big_frame():
    return np.random.default_rng(4096).integers(0, 256, (3072, 4096), np.uint8)


@pytest.fixture(scope="module", autouse=True)
def pool_started(big_frame):
    """The first conversion with threads= starts the pool."""
    pxl.bayer_to_greyscale(big_frame[:64], threads=2)


BAYER = [
    ("bayer_to_greyscale", lambda f, **k: pxl.bayer_to_greyscale(f, 1, **k)),
    ("bayer_to_rgb", lambda f, **k: pxl.bayer_to_rgb(f, layout="chw", **k)),
    ("bayer_to_packed32", lambda f, **k: pxl.bayer_to_packed32(f, 2, **k)),
    ("bayer_to_rgbi", lambda f, **k: pxl.bayer_to_rgbi(f, 3, layout="hwc", **k)),
]
ALL = BAYER + [
    ("uyvy_to_rgb", lambda f, **k: pxl.uyvy_to_rgb(f, layout="chw", **k)),
    ("uyyvyy_to_greyscale", lambda f, **k: pxl.uyyvyy_to_greyscale(f, **k)),
    ("rgb24_to_rgb", lambda f, **k: pxl.rgb24_to_rgb(f[:, :4095], **k)),
]


@pytest.mark.parametrize("threads", [2, 3, 7, 0, 64])
@pytest.mark.parametrize("name, call", BAYER, ids=[c[0] for c in BAYER])
def test_at_most_n_threads_convert(big_frame, name, call, threads):
    before = tasks()
    with converting_threads() as seen:
        call(big_frame, threads=threads)
    most = PROCESSORS if threads == 0 else min(threads, PROCESSORS)
    assert 1 <= len(seen) <= most
    # All of them were there before the call: the caller's and the pool's.
    assert seen <= before


@pytest.mark.parametrize("name, call", BAYER, ids=[c[0] for c in BAYER])
def test_one_thread_is_the_callers(big_frame, name, call):
    with converting_threads() as seen:
        call(big_frame[:512])
    assert seen == {threading.get_native_id()}


@pytest.mark.parametrize("threads", [2, 5, 0])
@pytest.mark.parametrize("name, call", ALL, ids=[c[0] for c in ALL])
def test_a_call_starts_no_thread(big_frame, name, call, threads):
    with threads_started() as started:
        for _ in range(3):
            call(big_frame, threads=threads)
    assert not started


def test_calls_from_several_threads_share_the_pool(big_frame):
    """Conversions on four Python threads at once, each with threads=3:
    each gives its one-call result and none starts a thread."""
    frames = [big_frame[k * 512:(k + 1) * 512] for k in range(4)]
    expected = [np.stack(pxl.bayer_to_rgb(f, "RGGB")) for f in frames]
    results = [None] * 4

    def convert(k):
        results[k] = np.stack(pxl.bayer_to_rgb(frames[k], "RGGB", threads=3))

    workers = [threading.Thread(target=convert, args=(k,)) for k in range(4)]
    with threads_started() as started:
        for w in workers:
            w.start()
        for w in workers:
            w.join()
    assert started <= {w.native_id for w in workers}
    for got, want in zip(results, expected):
        np.testing.assert_array_equal(got, want)
