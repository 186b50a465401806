"""Makes docs/demo.png, the README's picture, with pxl-convert.

    python3 docs/demo_picture.py build/demo/tools/pxl-convert/pxl-convert docs/demo.png

The tool renders its built-in scene as a 400 x 224 RGGB mosaic (--save-input)
and demosaics it to planar RGB (--raw). The picture shows, on top, the mosaic
as the sensor gives it (one byte a site, drawn grey) beside the planes drawn
as colour; below, eight times enlarged, a 50 x 28 piece of both where colour
bars meet the grey ramp, the mosaic's sites drawn in their filter's colour.
Needs NumPy; the PNG is written with zlib alone.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

import numpy as np

W, H = 400, 224
PIECE = (slice(98, 126), slice(226, 276))  # rows, columns of the enlarged piece
ZOOM, GAP = 8, 8


def convert(tool, directory):
    mosaic_file = os.path.join(directory, "scene.rggb")
    planes_file = os.path.join(directory, "planes.raw")
    subprocess.run([tool, "--format", "bayer", "--pattern", "rggb", "--to", "rgb",
                    "--width", str(W), "--height", str(H), "--raw", "--out", planes_file,
                    "--save-input", mosaic_file], check=True)
    mosaic = np.fromfile(mosaic_file, np.uint8).reshape(H, W)
    planes = np.fromfile(planes_file, np.uint8).reshape(3, H, W)
    return mosaic, np.moveaxis(planes, 0, -1)


def sites_in_colour(mosaic):
    """Each site's byte in its filter's colour (RGGB)."""
    out = np.zeros(mosaic.shape + (3,), np.uint8)
    out[0::2, 0::2, 0] = mosaic[0::2, 0::2]
    out[0::2, 1::2, 1] = mosaic[0::2, 1::2]
    out[1::2, 0::2, 1] = mosaic[1::2, 0::2]
    out[1::2, 1::2, 2] = mosaic[1::2, 1::2]
    return out


def enlarge(image):
    return image.repeat(ZOOM, axis=0).repeat(ZOOM, axis=1)


def write_png(path, rgb):
    height, width, _ = rgb.shape
    rows = b"".join(b"\0" + rgb[r].tobytes() for r in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def main(tool, out):
    with tempfile.TemporaryDirectory() as directory:
        mosaic, rgb = convert(tool, directory)
    top = np.full((H, 2 * W + GAP, 3), 255, np.uint8)
    top[:, :W] = mosaic[..., None]
    top[:, W + GAP:] = rgb
    left, right = enlarge(sites_in_colour(mosaic)[PIECE]), enlarge(rgb[PIECE])
    bottom = np.full((left.shape[0], 2 * W + GAP, 3), 255, np.uint8)
    bottom[:, :left.shape[1]] = left
    bottom[:, W + GAP:W + GAP + right.shape[1]] = right
    write_png(out, np.concatenate([top, np.full((GAP, 2 * W + GAP, 3), 255, np.uint8), bottom]))


if __name__ == "__main__":
    main(*sys.argv[1:3])
