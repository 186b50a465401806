"""Folders of raw frames converted file by file, in this process or on a
dask.distributed cluster, with the same output files either way.

    from pxl.batch import convert_folder
    convert_folder("frames", "out", "bayer_to_rgb", (1080, 1920),
                   options={"pattern": "RGGB", "layout": "hwc"})
    # the same on a cluster: one task per file
    from dask.distributed import Client
    convert_folder("frames", "out", "bayer_to_rgb", (1080, 1920),
                   options={"pattern": "RGGB", "layout": "hwc"},
                   client=Client("tcp://scheduler:8786"))

Each frame file holds one source array of the given shape (a Bayer mosaic's
(rows, pixels), packed YUV's (rows, bytes), RGB24's (rows, pixels, 3)),
optionally after a header of `offset` bytes and with rows `stride` bytes
apart; its result goes to destination/<name>.npy (a tuple of planes stacked
into one (planes, rows, width) array). pxl keeps no state between calls, so
a worker needs nothing but the package installed: the task is the function
convert_file, which workers import from pxl.batch. Source and destination
must be paths that the client and every worker see alike (a shared file
system). dask.distributed is needed only for a client; this module imports
none of it.
"""

from __future__ import annotations

import os
import pathlib
import tempfile
import typing
from typing import Any, Dict, List, Optional, Union

import numpy as np
from numpy.typing import NDArray

import pxl

__all__ = ["conversions", "convert_file", "convert_folder"]

_Path = Union[str, "os.PathLike[str]"]


def conversions() -> List[str]:
    """The names of the conversions convert_folder can run: every conversion
    of pxl that takes a whole frame (not bayer_to_rgbi_chunk or RGBIPartial,
    which convert parts of one)."""
    return sorted(name for name in pxl.__all__
                  if "_to_" in name and callable(getattr(pxl, name)) and
                  not name.endswith("_chunk"))


def _frame(path: pathlib.Path, shape: typing.Sequence[int], offset: int,
           stride: Optional[int]) -> NDArray[np.uint8]:
    """The source array of one frame file, as a view of the file's bytes."""
    if len(shape) not in (2, 3):
        raise ValueError(f"a frame's shape is (rows, bytes) or (rows, pixels, channels), "
                         f"not {tuple(shape)}")
    rows = int(shape[0])
    row_bytes = int(np.prod(shape[1:], dtype=np.int64))
    step = row_bytes if stride is None else int(stride)
    if rows <= 0 or row_bytes <= 0 or step < row_bytes or offset < 0:
        raise ValueError(f"a frame of shape {tuple(shape)} with rows {step} bytes apart "
                         f"after {offset} bytes describes no frame")
    data = np.fromfile(path, np.uint8)
    expected = offset + rows * step
    if data.size != expected:
        raise ValueError(f"{path} holds {data.size} bytes, not the {expected} of a frame of "
                         f"shape {tuple(shape)} with rows {step} bytes apart after "
                         f"{offset} bytes")
    frame = data[offset:].reshape(rows, step)[:, :row_bytes]
    return frame.reshape(tuple(int(n) for n in shape)) if len(shape) > 2 else frame


def _save(result: Any, target: pathlib.Path) -> None:
    """result written to target as .npy through a temporary file beside it,
    so that a task run twice (a worker lost and the task retried) or
    interrupted never leaves a partly written target."""
    array = np.stack(result) if isinstance(result, tuple) else result
    handle, temporary = tempfile.mkstemp(prefix=target.name + ".", suffix=".part",
                                         dir=target.parent)
    try:
        with os.fdopen(handle, "wb") as file:
            np.save(file, array, allow_pickle=False)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise


def convert_file(source: _Path, target: _Path, conversion: str, shape: typing.Sequence[int], *,
                 offset: int = 0, stride: Optional[int] = None,
                 options: Optional[typing.Mapping[str, Any]] = None) -> str:
    """Converts one frame file with pxl.<conversion>(frame, **options) and
    writes the result to target (.npy); returns target. The task
    convert_folder runs for each file, in this process or on a worker.

    shape: the source array's shape; offset: bytes before the first row;
    stride: bytes from one row to the next in the file (default: the row's
    bytes). A file of any other size than offset + rows * stride raises
    ValueError, a conversion's failing status pxl.Error."""
    if conversion not in conversions():
        raise ValueError(f"conversion must be one of {', '.join(conversions())}, "
                         f"not {conversion!r}")
    frame = _frame(pathlib.Path(source), shape, offset, stride)
    result = getattr(pxl, conversion)(frame, **dict(options or {}))
    _save(result, pathlib.Path(target))
    return os.fspath(target)


def convert_folder(source: _Path, destination: _Path, conversion: str,
                   shape: typing.Sequence[int], *, suffix: str = ".raw", offset: int = 0,
                   stride: Optional[int] = None, options: Optional[typing.Mapping[str, Any]] = None,
                   client: Any = None) -> List[pathlib.Path]:
    """Converts every file of the folder source whose name ends in suffix
    (not its subfolders) with pxl.<conversion>(frame, **options) and writes
    each result to destination/<name without suffix>.npy; returns the
    outputs in the order of the sorted source names.

    client: None converts the files one after another in this process; a
    dask.distributed Client runs one convert_file task per file on its
    cluster, as many at once as its workers have threads, and gives the
    same files. A file that fails stops no other: once every file is done,
    the error of the first failing one (in the sorted order) is raised,
    ValueError for a file of the wrong size, pxl.Error for a failing
    status. shape, offset and stride as in convert_file; conversion one of
    conversions(). destination is made if missing."""
    if conversion not in conversions():
        raise ValueError(f"conversion must be one of {', '.join(conversions())}, "
                         f"not {conversion!r}")
    folder = pathlib.Path(source)
    if not folder.is_dir():
        raise ValueError(f"{folder} is not a folder")
    names = sorted(p.name for p in folder.iterdir() if p.name.endswith(suffix) and p.is_file()
                   and len(p.name) > len(suffix))
    output = pathlib.Path(destination)
    output.mkdir(parents=True, exist_ok=True)
    sources = [os.fspath(folder / name) for name in names]
    targets = [os.fspath(output / (name[:len(name) - len(suffix)] + ".npy")) for name in names]
    arguments: Dict[str, Any] = dict(conversion=conversion, shape=tuple(int(n) for n in shape),
                                     offset=int(offset), stride=stride,
                                     options=dict(options or {}))
    if client is None:
        first_error: Optional[BaseException] = None
        for s, t in zip(sources, targets):
            try:
                convert_file(s, t, **arguments)
            except Exception as error:  # the others are still converted
                first_error = first_error or error
        if first_error is not None:
            raise first_error
    else:
        # pure=False: a file may have changed since an earlier run with the
        # same arguments, so no result is taken from the scheduler's memory.
        futures = client.map(convert_file, sources, targets, pure=False, **arguments)
        client.gather(futures, errors="skip")  # every task finished
        for future in futures:
            if future.status == "error":
                future.result()  # raises the task's error
    return [pathlib.Path(t) for t in targets]
