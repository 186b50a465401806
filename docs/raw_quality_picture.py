#!/usr/bin/env python3
"""The picture and OpenCV figures of docs/raw_quality.md.

Runs the picture-quality test program (tests/quality, built in a build
tree) with a crop directory, so that it writes a detail of astronaut in
8-bit RGGB as the photograph, the bilinear and the gradient-corrected
methods give it; demosaics the same mosaic with OpenCV's bilinear and
edge-aware conversions; writes docs/raw_quality.png (the five details side
by side, enlarged four times) and prints OpenCV's CPSNR on the four
photographs and pattern types, measured as the test measures ours.

Usage: docs/raw_quality_picture.py BUILD_DIRECTORY
Needs Debian's python3-opencv, python3-numpy and python3-skimage.
"""
import os
import subprocess
import sys
import tempfile

import cv2
import numpy as np

IMAGES = "/usr/lib/python3/dist-packages/skimage/data"
PHOTOS = ["astronaut.png", "coffee.png", "chelsea.png", "rocket.jpg"]
PATTERNS = ["GRBG", "RGGB", "BGGR", "GBRG"]
# OpenCV's names of the same mosaics (docs/formats.md).
OPENCV = {"GRBG": "GB", "RGGB": "BG", "BGGR": "RG", "GBRG": "GR"}
# The detail the test program crops: x, y, size.
CROP = (136, 358, 64)
SCALE = 4


def photo(name):
    bgr = cv2.imread(os.path.join(IMAGES, name), cv2.IMREAD_COLOR)
    return bgr[:, :, ::-1].copy()


def mosaic(rgb, pattern):
    layout = {"R": 0, "G": 1, "B": 2}
    out = np.empty(rgb.shape[:2], np.uint8)
    for i in range(2):
        for j in range(2):
            out[i::2, j::2] = rgb[i::2, j::2, layout[pattern[2 * i + j]]]
    return out


def opencv(m, pattern, suffix):
    code = getattr(cv2, "COLOR_Bayer%s2RGB%s" % (OPENCV[pattern], suffix))
    return cv2.cvtColor(m, code)


def cpsnr(a, b):
    d = a.astype(np.float64) - b.astype(np.float64)
    return 10 * np.log10(255.0**2 / np.mean(d * d))


def crop(rgb):
    x, y, n = CROP
    return rgb[y : y + n, x : x + n]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.join(sys.argv[1], "tests", "quality", "pxlraw_quality")
    with tempfile.TemporaryDirectory() as crops:
        subprocess.run([program, IMAGES, crops], check=True, stdout=subprocess.DEVNULL)
        ours = {n: cv2.imread(os.path.join(crops, n + ".ppm"))[:, :, ::-1]
                for n in ("original", "bilinear", "gradient")}
    astronaut = photo("astronaut.png")
    m = mosaic(astronaut, "RGGB")
    details = [ours["original"], ours["bilinear"], ours["gradient"],
               crop(opencv(m, "RGGB", "")), crop(opencv(m, "RGGB", "_EA"))]
    gap = np.full((CROP[2] * SCALE, 4, 3), 255, np.uint8)
    row = []
    for d in details:
        row += [np.kron(d, np.ones((SCALE, SCALE, 1), np.uint8)), gap]
    picture = np.concatenate(row[:-1], axis=1)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "raw_quality.png")
    cv2.imwrite(out, picture[:, :, ::-1], [cv2.IMWRITE_PNG_COMPRESSION, 9])
    print("wrote", out)

    print("%-14s %-5s %9s %9s" % ("image", "type", "bilinear", "edge-aware"))
    for name in PHOTOS:
        rgb = photo(name)
        for pattern in PATTERNS:
            m = mosaic(rgb, pattern)
            print("%-14s %-5s %9.3f %9.3f" % (name, pattern, cpsnr(opencv(m, pattern, ""), rgb),
                                               cpsnr(opencv(m, pattern, "_EA"), rgb)))


if __name__ == "__main__":
    main()
