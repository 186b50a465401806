"""pxl: pixel-format conversions for raw colour camera data, on NumPy arrays.

Every function takes its source as a NumPy uint8 array and reads it where
it lies: any row stride works, so slices and views (``frame[:, 16:-16]``)
convert without a copy. Arrays whose rows are not one run of bytes (a
column step other than 1, for example ``frame[:, ::2]``) are refused with
ValueError; a wrong dtype with TypeError. Results are new arrays, or the
``out=`` arrays given, written in place with their strides honoured
(read-only ones are refused before any call).

The GIL is released during every conversion, so threads convert frames in
parallel. Failing library statuses raise ``pxl.Error``, whose ``status``
is the library's code and ``name`` its name (``'errBadStride'``, ...).

``threads=N`` on the whole-frame conversions converts one frame by bands
of rows on up to N threads (0: one per hardware thread; default 1, one
call), with the same result and errors as one call.

Conversions:
  uyvy_to_greyscale, uyyvyy_to_greyscale, uyv_to_greyscale,
  rgb24_to_greyscale, uyvy_to_rgb, uyyvyy_to_rgb, uyv_to_rgb, rgb24_to_rgb,
  bayer_to_greyscale, bayer_to_rgb, bayer_to_packed16, bayer_to_packed32,
  bayer_to_rgbi, bayer_to_rgbi_chunk, RGBIPartial (begin, update).
"""

from ._pxl import (  # noqa: F401
    Error,
    RGBIPartial,
    bayer_to_greyscale,
    bayer_to_packed16,
    bayer_to_packed32,
    bayer_to_rgb,
    bayer_to_rgbi,
    bayer_to_rgbi_chunk,
    errBadHeight,
    errBadPatternType,
    errBadStride,
    errBadWidth,
    errIntensityWeightSum,
    errNegativeWeight,
    errRowNotReached,
    errWeightSum,
    rgb24_to_greyscale,
    rgb24_to_rgb,
    status_name,
    statusOk,
    uyv_to_greyscale,
    uyv_to_rgb,
    uyvy_to_greyscale,
    uyvy_to_rgb,
    uyyvyy_to_greyscale,
    uyyvyy_to_rgb,
)

#: The pattern names and the library's numbers for them.
PATTERNS = {"GRBG": 0, "RGGB": 1, "BGGR": 2, "GBRG": 3}
