"""pxl: pixel-format conversions for raw colour camera data, on NumPy arrays.

Every function takes its source as a NumPy uint8 array and reads it where
it lies: any row stride works, so slices and views (``frame[:, 16:-16]``)
convert without a copy. Arrays whose rows are not one run of bytes (a
column step other than 1, for example ``frame[:, ::2]``) are refused with
ValueError; a wrong dtype with TypeError. A 3-D source is (rows, pixels,
channels): one channel for a Bayer mosaic, three for RGB24, any for packed
YUV. An array with no rows or empty rows raises the library's status for
the zero height or width. Results are new arrays, or the ``out=`` arrays
given, written in place with their strides honoured (read-only ones are
refused before any call).

Integer arguments (pattern numbers, threads, rows) take ints, NumPy
integers and any object with ``__index__``; values out of range raise
ValueError naming the argument.

The GIL is released during every conversion, so threads convert frames in
parallel. Failing library statuses raise ``pxl.Error``, whose ``status``
is the library's code and ``name`` its name (``'errBadStride'``, ...), as
``status_name`` gives it.

``threads=N`` on the whole-frame conversions converts one frame by bands
of rows on at most N threads from one pool of the process (0: one per
processor this process may run on; default 1, one call), with the same
result and errors as one call.

Raw sensor frames of 8 to 16 bits per sample in the packings cameras
deliver (libpxlraw) are converted by the submodule ``pxl.raw``.

Conversions:
  uyvy_to_greyscale, uyyvyy_to_greyscale, uyv_to_greyscale,
  rgb24_to_greyscale, uyvy_to_rgb, uyyvyy_to_rgb, uyv_to_rgb, rgb24_to_rgb,
  bayer_to_greyscale, bayer_to_rgb, bayer_to_packed16, bayer_to_packed32,
  bayer_to_rgbi, bayer_to_rgbi_chunk, RGBIPartial (begin, update).
"""

from typing import Dict, List

from . import _pxl
from ._pxl import *  # noqa: F401,F403  (every public name of the extension)
from ._pxl import __version__  # noqa: F401
from . import raw  # noqa: F401  (raw sensor frames: pxl.raw)

#: The pattern names and the library's numbers for them.
PATTERNS: Dict[str, int] = {"GRBG": 0, "RGGB": 1, "BGGR": 2, "GBRG": 3}

#: The extension's public names, and PATTERNS.
__all__: List[str] = sorted(name for name in vars(_pxl) if not name.startswith("_")) + ["PATTERNS"]
