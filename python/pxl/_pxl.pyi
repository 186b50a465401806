"""Types of pxl._pxl, the compiled part of the pxl package (every name of it
is re-exported by pxl). The docstrings of the functions say what each
argument takes."""

from typing import Literal, Optional, Sequence, SupportsIndex, Tuple, Union, overload

import numpy as np
from numpy.typing import NDArray

__version__: str

_Bytes = NDArray[np.uint8]
# A pattern type: a name such as "RGGB" (any case) or the library's number.
_Pattern = Union[str, SupportsIndex, None]
# (red, green, blue)
_Triple = Sequence[float]
_Three = Tuple[_Bytes, _Bytes, _Bytes]
_Four = Tuple[_Bytes, _Bytes, _Bytes, _Bytes]
# Caller-given planes: a sequence of 2-D arrays, or one 'chw' or 'hwc' array.
_PlanesOut = Union[_Bytes, Sequence[_Bytes]]
_OneArray = Literal["chw", "hwc"]
_Layout = Optional[Literal["planes", "chw", "hwc"]]

class Error(Exception):
    """A conversion returned a failing status."""

    status: int
    name: str

statusOk: int
errBadWidth: int
errBadHeight: int
errBadStride: int
errNegativeWeight: int
errWeightSum: int
errBadPatternType: int
errIntensityWeightSum: int
errRowNotReached: int

def status_name(status: SupportsIndex) -> str: ...

# Greyscale: one (rows, pixels) uint8 array, new or out=.
def uyvy_to_greyscale(src: _Bytes, *, out: Optional[_Bytes] = None,
                      threads: SupportsIndex = 1) -> _Bytes: ...
def uyyvyy_to_greyscale(src: _Bytes, *, out: Optional[_Bytes] = None,
                        threads: SupportsIndex = 1) -> _Bytes: ...
def uyv_to_greyscale(src: _Bytes, *, out: Optional[_Bytes] = None,
                     threads: SupportsIndex = 1) -> _Bytes: ...
def rgb24_to_greyscale(src: _Bytes, weights: _Triple = ..., *, out: Optional[_Bytes] = None,
                       threads: SupportsIndex = 1) -> _Bytes: ...
def bayer_to_greyscale(src: _Bytes, pattern: _Pattern = None, weights: _Triple = ..., *,
                       out: Optional[_Bytes] = None, portable: bool = False,
                       threads: SupportsIndex = 1) -> _Bytes: ...

# Planar RGB: a tuple of three planes ('planes', the default), or one
# array ('chw' or 'hwc'); with out= whichever out is.
@overload
def uyvy_to_rgb(src: _Bytes, *, out: None = None, layout: Literal["planes", None] = None,
                threads: SupportsIndex = 1) -> _Three: ...
@overload
def uyvy_to_rgb(src: _Bytes, *, out: None = None, layout: _OneArray,
                threads: SupportsIndex = 1) -> _Bytes: ...
@overload
def uyvy_to_rgb(src: _Bytes, *, out: _PlanesOut, layout: _Layout = None,
                threads: SupportsIndex = 1) -> Union[_Three, _Bytes]: ...
@overload
def uyyvyy_to_rgb(src: _Bytes, *, out: None = None, layout: Literal["planes", None] = None,
                  threads: SupportsIndex = 1) -> _Three: ...
@overload
def uyyvyy_to_rgb(src: _Bytes, *, out: None = None, layout: _OneArray,
                  threads: SupportsIndex = 1) -> _Bytes: ...
@overload
def uyyvyy_to_rgb(src: _Bytes, *, out: _PlanesOut, layout: _Layout = None,
                  threads: SupportsIndex = 1) -> Union[_Three, _Bytes]: ...
@overload
def uyv_to_rgb(src: _Bytes, *, out: None = None, layout: Literal["planes", None] = None,
               threads: SupportsIndex = 1) -> _Three: ...
@overload
def uyv_to_rgb(src: _Bytes, *, out: None = None, layout: _OneArray,
               threads: SupportsIndex = 1) -> _Bytes: ...
@overload
def uyv_to_rgb(src: _Bytes, *, out: _PlanesOut, layout: _Layout = None,
               threads: SupportsIndex = 1) -> Union[_Three, _Bytes]: ...
@overload
def rgb24_to_rgb(src: _Bytes, *, out: None = None, layout: Literal["planes", None] = None,
                 threads: SupportsIndex = 1) -> _Three: ...
@overload
def rgb24_to_rgb(src: _Bytes, *, out: None = None, layout: _OneArray,
                 threads: SupportsIndex = 1) -> _Bytes: ...
@overload
def rgb24_to_rgb(src: _Bytes, *, out: _PlanesOut, layout: _Layout = None,
                 threads: SupportsIndex = 1) -> Union[_Three, _Bytes]: ...
@overload
def bayer_to_rgb(src: _Bytes, pattern: _Pattern = None, *, out: None = None,
                 layout: Literal["planes", None] = None, portable: bool = False,
                 threads: SupportsIndex = 1) -> _Three: ...
@overload
def bayer_to_rgb(src: _Bytes, pattern: _Pattern = None, *, out: None = None,
                 layout: _OneArray, portable: bool = False,
                 threads: SupportsIndex = 1) -> _Bytes: ...
@overload
def bayer_to_rgb(src: _Bytes, pattern: _Pattern = None, *, out: _PlanesOut,
                 layout: _Layout = None, portable: bool = False,
                 threads: SupportsIndex = 1) -> Union[_Three, _Bytes]: ...

# Packed pels: one (rows, pixels) array of uint16 or uint32.
def bayer_to_packed16(src: _Bytes, pattern: _Pattern = None, *,
                      out: Optional[NDArray[np.uint16]] = None, portable: bool = False,
                      threads: SupportsIndex = 1) -> NDArray[np.uint16]: ...
def bayer_to_packed32(src: _Bytes, pattern: _Pattern = None, *,
                      out: Optional[NDArray[np.uint32]] = None, portable: bool = False,
                      threads: SupportsIndex = 1) -> NDArray[np.uint32]: ...

# White-balanced red, green, blue and intensity planes.
@overload
def bayer_to_rgbi(src: _Bytes, pattern: _Pattern = None, gains: _Triple = ...,
                  weights: _Triple = ..., *, out: None = None,
                  layout: Literal["planes", None] = None, portable: bool = False,
                  threads: SupportsIndex = 1) -> _Four: ...
@overload
def bayer_to_rgbi(src: _Bytes, pattern: _Pattern = None, gains: _Triple = ...,
                  weights: _Triple = ..., *, out: None = None, layout: _OneArray,
                  portable: bool = False, threads: SupportsIndex = 1) -> _Bytes: ...
@overload
def bayer_to_rgbi(src: _Bytes, pattern: _Pattern = None, gains: _Triple = ...,
                  weights: _Triple = ..., *, out: _PlanesOut, layout: _Layout = None,
                  portable: bool = False,
                  threads: SupportsIndex = 1) -> Union[_Four, _Bytes]: ...
@overload
def bayer_to_rgbi_chunk(src: _Bytes, row_above: Optional[_Bytes] = None,
                        row_below: Optional[_Bytes] = None, pattern: _Pattern = None,
                        gains: _Triple = ..., weights: _Triple = ..., *, out: None = None,
                        layout: Literal["planes", None] = None,
                        portable: bool = False) -> _Four: ...
@overload
def bayer_to_rgbi_chunk(src: _Bytes, row_above: Optional[_Bytes] = None,
                        row_below: Optional[_Bytes] = None, pattern: _Pattern = None,
                        gains: _Triple = ..., weights: _Triple = ..., *, out: None = None,
                        layout: _OneArray, portable: bool = False) -> _Bytes: ...
@overload
def bayer_to_rgbi_chunk(src: _Bytes, row_above: Optional[_Bytes] = None,
                        row_below: Optional[_Bytes] = None, pattern: _Pattern = None,
                        gains: _Triple = ..., weights: _Triple = ..., *, out: _PlanesOut,
                        layout: _Layout = None,
                        portable: bool = False) -> Union[_Four, _Bytes]: ...

class RGBIPartial:
    """White-balanced RGBI of a frame converted while it arrives."""

    @staticmethod
    def begin(src: _Bytes, pattern: _Pattern = None, gains: _Triple = ...,
              weights: _Triple = ..., *, out: Optional[_PlanesOut] = None,
              layout: _Layout = None, open_height: bool = False) -> "RGBIPartial": ...
    def update(self, last_row: SupportsIndex, is_last: bool = False, *,
               check_row: SupportsIndex = 0, portable: bool = False) -> int: ...
    @property
    def rows_done(self) -> int: ...
    @property
    def done(self) -> bool: ...
    @property
    def last_row_done(self) -> int: ...
    @property
    def result(self) -> Union[_Four, _Bytes]: ...
    @property
    def source(self) -> _Bytes: ...
