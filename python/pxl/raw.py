"""pxl.raw: raw sensor frames of 8 to 16 bits per sample, in the packings
cameras deliver (8-bit, 16-bit containers LSB- or MSB-aligned, CSI-2 RAW10/
12/14, LSB-first bit streams, 12-bit pairs), converted by libpxlraw into
16-bit and 8-bit images: samples, grey, planar or interleaved RGB, with
black level, white balance gains and white level applied on the way.

  convert(src, format, ...)      a frame into a new array (or out=)
  row_bytes(width, packing, bits)  the bytes one source row takes
  status_name(status)            the name of a status

PACKINGS, PATTERNS and FORMATS map the names these functions take to the
library's numbers; ERR_BAD_RECORD ... ERR_BAD_OPTION are the library's own
statuses (pxl.Error's status), GAIN_ONE and GAIN_MAX its fixed-point gains.
The GIL is released during every conversion.
"""

from ._pxl import _raw
from ._pxl._raw import *  # noqa: F401,F403  (every public name of the submodule)

#: The submodule's public names.
__all__ = sorted(name for name in vars(_raw) if not name.startswith("_"))
