"""The pxl package on NumPy arrays.

An RGB test picture is made with NumPy (a flat colour block beside smooth
ramps), sampled into an RGGB Bayer mosaic with a spare margin of columns,
and the mosaic, read where it lies as a view without its margin, is
demosaiced by pxl.bayer_to_rgb into one (rows, pixels, 3) array. The flat
block comes back exactly and the ramps within 1 of the picture, which the
program checks. pxl.rgb24_to_greyscale is then compared with the same sum
written in NumPy, (R * wR + G * wG) + (B * wB + 0.5) in doubles, truncated,
and a library refusal (demosaic weights that do not sum to 1) is shown as
the pxl.Error it raises. The exit status is 0
when every check holds, 1 otherwise.
"""
import sys

import numpy as np

import pxl

HEIGHT, WIDTH, MARGIN = 48, 64, 8


def picture():
    """A flat block on the left, horizontal and vertical ramps elsewhere."""
    rows, columns = np.mgrid[0:HEIGHT, 0:WIDTH]
    rgb = np.empty((HEIGHT, WIDTH, 3), np.uint8)
    rgb[..., 0] = 2 * columns + 40
    rgb[..., 1] = 3 * rows + 20
    rgb[..., 2] = 200 - columns - rows
    rgb[:, :16] = (180, 90, 30)
    return rgb


def rggb_mosaic(rgb):
    """Each site keeps its own colour: R G on even rows, G B on odd rows."""
    mosaic = np.zeros((HEIGHT, WIDTH + 2 * MARGIN), np.uint8)
    inner = mosaic[:, MARGIN:-MARGIN]
    inner[0::2, 0::2] = rgb[0::2, 0::2, 0]
    inner[0::2, 1::2] = rgb[0::2, 1::2, 1]
    inner[1::2, 0::2] = rgb[1::2, 0::2, 1]
    inner[1::2, 1::2] = rgb[1::2, 1::2, 2]
    return mosaic


def main():
    rgb = picture()
    mosaic = rggb_mosaic(rgb)
    view = mosaic[:, MARGIN:-MARGIN]            # no copy: rows keep the mosaic's stride
    result = pxl.bayer_to_rgb(view, "RGGB", layout="hwc")
    print("pxl", pxl.__version__, "demosaiced", view.shape, "to", result.shape, result.dtype)

    ok = True
    flat = result[:, :15]                        # column 15 borders the ramps
    if not (flat == (180, 90, 30)).all():
        print("the flat block did not come back exactly")
        ok = False
    # Inner pixels of the ramps: every missing colour is a mean of its
    # neighbours on a straight ramp, so it is within rounding of the picture.
    inner = (slice(1, HEIGHT - 1), slice(17, WIDTH - 1))
    error = np.abs(result[inner].astype(int) - rgb[inner].astype(int)).max()
    print("largest difference from the picture on the ramps:", error)
    ok &= error <= 1

    weights = (0.299, 0.587, 0.114)
    grey = pxl.rgb24_to_greyscale(rgb, weights)
    r, g, b = (rgb[..., i].astype(np.float64) for i in range(3))
    model = ((r * weights[0] + g * weights[1]) + (b * weights[2] + 0.5)).astype(np.uint8)
    same = np.array_equal(grey, model)
    print("rgb24_to_greyscale equals the NumPy sum:", same)
    ok &= same

    try:
        pxl.bayer_to_greyscale(view, "RGGB", (0.5, 0.5, 0.5))
        print("demosaic weights summing to 1.5 were accepted")
        ok = False
    except pxl.Error as error:
        print("demosaic weights summing to 1.5:", error.name, hex(error.status))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
