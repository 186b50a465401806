"""pxl.raw: raw sensor frames of 8 to 16 bits per sample converted by
libpxlraw into 16-bit and 8-bit images (see the module's documentation)."""

from typing import Dict, Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

Packing = Union[Literal["8bit", "16le", "16le_msb", "csi2", "pfnc", "gige12"], str, int]
Pattern = Union[Literal["grbg", "rggb", "bggr", "gbrg", "mono"], str, int]
Format = Union[
    Literal[
        "samples16", "grey16", "planes16", "rgb48", "grey8", "planes8", "rgb24", "bgr24",
        "rgba32", "bgra32",
    ],
    str,
    int,
]
Scale16 = Union[Literal["native", "full"], str, int]
Source = Union[npt.NDArray[np.uint8], npt.NDArray[np.uint16], bytes, bytearray, memoryview]
Image = Union[npt.NDArray[np.uint8], npt.NDArray[np.uint16]]

#: Packing names and the library's numbers for them.
PACKINGS: Dict[str, int]
#: Pattern names ('mono' for a monochrome source) and their numbers.
PATTERNS: Dict[str, int]
#: Output format names and their numbers.
FORMATS: Dict[str, int]
#: The fixed-point gain 1.0 (4096) and the largest gain (65536, 16.0).
GAIN_ONE: int
GAIN_MAX: int
#: The library's own statuses, as pxl.Error.status carries them.
ERR_BAD_RECORD: int
ERR_BAD_PACKING: int
ERR_BAD_BITS: int
ERR_BAD_FORMAT: int
ERR_BAD_LEVEL: int
ERR_BAD_GAIN: int
ERR_BAD_OPTION: int

def convert(
    src: Source,
    format: Format,
    *,
    width: Optional[int] = None,
    height: Optional[int] = None,
    stride: Optional[int] = None,
    packing: Optional[Packing] = None,
    bits: Optional[int] = None,
    pattern: Optional[Pattern] = None,
    black_level: Union[int, Sequence[int]] = 0,
    white_level: int = 0,
    gains: Optional[Tuple[float, float, float]] = None,
    grey_weights: Tuple[float, float, float] = (0.299, 0.587, 0.114),
    scale16: Scale16 = "native",
    out: Optional[Image] = None,
    threads: int = 1,
    portable: bool = False,
) -> Image:
    """A raw sensor frame converted into an image (pxlraw_convert).

    src: a uint8 array of packed rows (rows, bytes), a uint16 array of
    16-bit containers (rows, samples), or either as 1-D memory (a 1-D array
    or a bytes-like object) with width= and height= given, and stride=
    (bytes from one row to the next; default the row's bytes). Any row
    stride of a 2-D array works; the samples of a row must be adjacent.
    width: samples a row; for a 2-D array default all of its row (uint16)
    or the most whole groups its row of bytes holds (uint8); the rows the
    library reads must lie in the array (else ValueError).

    format: 'samples16', 'grey16', 'planes16', 'rgb48', 'grey8', 'planes8',
    'rgb24', 'bgr24', 'rgba32', 'bgra32' (any case) or the library's
    number. Returns (or writes into out=, which must have this shape and
    dtype, be writable and have each row's elements adjacent): uint16
    (rows, width) for samples16 and grey16, (3, rows, width) for planes16
    (red, green, blue), (rows, width, 3) for rgb48; uint8 (rows, width) for
    grey8, (3, rows, width) for planes8, (rows, width, 3) for rgb24 and
    bgr24, (rows, width, 4) for rgba32 and bgra32 (alpha 255).

    packing: '8bit', '16le', '16le_msb', 'csi2', 'pfnc', 'gige12' or the
    library's number; default '16le' for uint16 sources, '8bit' for uint8.
    bits: significant bits per sample, default 8 for '8bit', 16 for the
    16-bit containers, 12 for 'gige12'; needed for 'csi2' and 'pfnc'.
    pattern: 'grbg' (default), 'rggb', 'bggr', 'gbrg', 'mono' or the
    library's number.

    black_level: one level for every site or four, per 2 x 2 site
    2 * (row & 1) + (column & 1); default 0. white_level: 1 to
    2**bits - 1, or 0 (default): 2**bits - 1 minus the largest black level.
    gains: (red, green, blue) multipliers, each taken to the library's
    12-bit fixed point as round(gain * 4096) half up (exact for multiples
    of 1/4096), 0 to 16; default 1. grey_weights: (red, green, blue)
    weights of a mosaic's grey outputs, default (0.299, 0.587, 0.114).
    scale16: 'native' (default, the values themselves) or 'full' (the white
    level scaled to 65535) for 16-bit outputs.

    threads: 1 (default) is one call of the library; N > 1 converts the
    frame by horizontal bands on at most N threads (0: one per processor
    this process may run on) from the process's pool, with the same result
    and errors. portable=True runs the library's portable path for this
    call only.

    Numbers the library refuses (an unknown packing, format, pattern, bits,
    a level or gain out of range, bad weights) raise pxl.Error with the
    library's status and its name ('PXLRAW_ERR_BAD_LEVEL', 'errBadWidth',
    ...); unknown names raise ValueError, wrong types TypeError.
    """

def row_bytes(width: int, packing: Packing, bits: Optional[int] = None) -> int:
    """The bytes a source row of width samples takes in a packing
    (pxlraw_rowBytes); bits defaults as in convert. A width that is not
    whole groups, an unknown packing or a depth the packing lacks raises
    pxl.Error."""

def status_name(status: int) -> str:
    """The name of a status as pxlraw_statusName gives it: pxlraw's own
    codes ('PXLRAW_ERR_BAD_LEVEL', ...), else pxl.status_name's."""
