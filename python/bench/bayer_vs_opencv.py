"""Times one 1920 x 1080 Bayer -> RGB conversion: pxl from Python against
OpenCV's cv2.cvtColor (Debian's python3-opencv), best of many runs.

    /usr/bin/python3 python/bench/bayer_vs_opencv.py
"""

import os
import sys
import timeit
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import pxl

try:
    import cv2
except ImportError:  # the comparison needs python3-opencv
    cv2 = None


def best(call, number=20, repeat=15):
    return min(timeit.repeat(call, number=number, repeat=repeat)) / number * 1e3


def main():
    frame = np.random.default_rng(1).integers(0, 256, (1080, 1920), np.uint8)
    planes = np.empty((3, 1080, 1920), np.uint8)
    rgb = np.empty((1080, 1920, 3), np.uint8)
    lines = [
        ("pxl.bayer_to_rgb, planes (out=)", lambda: pxl.bayer_to_rgb(frame, "RGGB", out=planes)),
        ("pxl.bayer_to_rgb, hwc (out=)", lambda: pxl.bayer_to_rgb(frame, "RGGB", out=rgb)),
        ("pxl.bayer_to_rgb, portable", lambda: pxl.bayer_to_rgb(frame, "RGGB", out=planes,
                                                                portable=True)),
    ]
    if cv2 is not None:
        # cv2 names its Bayer codes from the second row and column: our RGGB is its BG.
        code = cv2.COLOR_BayerBG2RGB
        threads = cv2.getNumThreads()
        cv2.setNumThreads(1)
        one = best(lambda: cv2.cvtColor(frame, code, dst=rgb))
        cv2.setNumThreads(threads)
        lines.append(("cv2.cvtColor, 1 thread", None, one))
        lines.append((f"cv2.cvtColor, {threads} threads", lambda: cv2.cvtColor(frame, code, dst=rgb)))
    for line in lines:
        ms = line[2] if len(line) > 2 else best(line[1])
        print(f"{line[0]:<36} {ms:7.3f} ms")

    # Four frames on four threads at once (the GIL is released in the call).
    frames = [frame.copy() for _ in range(4)]
    outs = [np.empty_like(planes) for _ in range(4)]
    with ThreadPoolExecutor(4) as pool:
        def four():
            list(pool.map(lambda k: pxl.bayer_to_rgb(frames[k], "RGGB", out=outs[k]), range(4)))
        one_at_a_time = best(lambda: [pxl.bayer_to_rgb(f, "RGGB", out=o)
                                      for f, o in zip(frames, outs)], number=5)
        print(f"{'4 frames, 1 thread / 4 threads':<36} {one_at_a_time:7.3f} / "
              f"{best(four, number=5):.3f} ms ({os.cpu_count()} cores)")
    overhead()
    return 0


def overhead():
    """The binding's cost per call: a 2 x 2 mosaic, whose conversion itself
    takes next to nothing, through pxl and through ctypes straight to the
    export (ctypes' own cost included)."""
    import ctypes
    tiny = np.zeros((2, 2), np.uint8)
    grey = np.empty((2, 2), np.uint8)
    planes = np.empty((3, 2, 2), np.uint8)
    path = next(line.split()[-1] for line in open("/proc/self/maps")
                if "/libpxl.so" in line)
    lib = ctypes.CDLL(path)
    f = lib.pxl_convertBayer8ToGreyscaleTyped
    f.argtypes = [ctypes.c_int32] * 2 + [ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32] + \
        [ctypes.c_double] * 3 + [ctypes.c_void_p, ctypes.c_int32]
    f.restype = ctypes.c_uint32
    src, dst = tiny.ctypes.data, grey.ctypes.data
    calls = [
        ("ctypes, the export itself", lambda: f(2, 2, src, 2, 1, 0.299, 0.587, 0.114, dst, 2)),
        ("bayer_to_greyscale(out=)", lambda: pxl.bayer_to_greyscale(tiny, "RGGB", out=grey)),
        ("bayer_to_greyscale()", lambda: pxl.bayer_to_greyscale(tiny, "RGGB")),
        ("bayer_to_rgb(out=chw)", lambda: pxl.bayer_to_rgb(tiny, "RGGB", out=planes)),
        ("bayer_to_rgb() planes", lambda: pxl.bayer_to_rgb(tiny, "RGGB")),
    ]
    print("per call on a 2 x 2 mosaic:")
    for name, call in calls:
        print(f"  {name:<34} {best(call, number=20000, repeat=7) * 1e3:7.2f} us")


if __name__ == "__main__":
    sys.exit(main())
