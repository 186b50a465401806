"""pxl.batch: a folder of raw frames converted in this process and on a
dask.distributed LocalCluster of two worker processes gives the same files,
each the conversion of its frame."""

import os

import numpy as np
import pytest

import pxl
from pxl.batch import conversions, convert_folder

# (conversion, the source array's shape, options, header bytes, row stride)
CASES = [
    ("bayer_to_rgb", (24, 32), {"pattern": "RGGB", "layout": "hwc"}, 0, None),
    ("bayer_to_packed16", (10, 18), {"pattern": 2}, 0, None),
    ("bayer_to_rgbi", (12, 16), {"gains": (1.5, 1.0, 2.0)}, 0, None),
    ("uyvy_to_greyscale", (9, 40), {}, 7, 48),            # a header, padded rows
    ("rgb24_to_rgb", (6, 10, 3), {"threads": 2}, 0, 33),  # planes stacked
]
FRAMES = 4

# Debian's distributed with its tornado warns on every cluster start.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")


@pytest.fixture(scope="module")
def cluster():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as local, \
            distributed.Client(local) as client:
        yield client


@pytest.fixture(params=["in-process", "cluster"])
def client(request):
    return request.getfixturevalue("cluster") if request.param == "cluster" else None


def write_frames(folder, shape, offset, stride, seed):
    """FRAMES files of random bytes in the layout described, with a file
    of another suffix and a subfolder beside them; returns the frames."""
    rng = np.random.default_rng(seed)
    row_bytes = int(np.prod(shape[1:]))
    stride = stride or row_bytes
    frames = []
    folder.mkdir()
    for k in range(FRAMES):
        data = rng.integers(0, 256, offset + shape[0] * stride, np.uint8)
        data.tofile(folder / f"frame{k:02d}.raw")
        rows = data[offset:].reshape(shape[0], stride)[:, :row_bytes]
        frames.append(np.ascontiguousarray(rows).reshape(shape))
    (folder / "notes.txt").write_text("not a frame")
    (folder / "sub.raw").mkdir()
    return frames


def stacked(result):
    return np.stack(result) if isinstance(result, tuple) else result


@pytest.mark.parametrize("conversion, shape, options, offset, stride", CASES,
                         ids=[c[0] for c in CASES])
def test_each_file_is_the_conversion_of_its_frame(
        tmp_path, client, conversion, shape, options, offset, stride):
    frames = write_frames(tmp_path / "frames", shape, offset, stride, seed=len(shape) + offset)
    done = convert_folder(tmp_path / "frames", tmp_path / "out", conversion, shape,
                          offset=offset, stride=stride, options=options, client=client)
    assert done == [tmp_path / "out" / f"frame{k:02d}.npy" for k in range(FRAMES)]
    assert sorted(p.name for p in (tmp_path / "out").iterdir()) == [p.name for p in done]
    for frame, path in zip(frames, done):
        expected = stacked(getattr(pxl, conversion)(frame, **options))
        result = np.load(path)
        assert result.dtype == expected.dtype
        np.testing.assert_array_equal(result, expected)


@pytest.mark.parametrize("conversion, shape, options, offset, stride", CASES,
                         ids=[c[0] for c in CASES])
def test_in_process_and_on_two_workers_give_the_same_files(
        tmp_path, cluster, conversion, shape, options, offset, stride):
    write_frames(tmp_path / "frames", shape, offset, stride, seed=11)
    outputs = []
    for mode, client in (("here", None), ("cluster", cluster)):
        done = convert_folder(tmp_path / "frames", tmp_path / mode, conversion, shape,
                              offset=offset, stride=stride, options=options, client=client)
        outputs.append([(p.name, p.read_bytes()) for p in done])
    assert outputs[0] == outputs[1]
    # The cluster's tasks ran in two worker processes other than this one.
    workers = set(cluster.run(os.getpid).values())
    assert len(workers) == 2 and os.getpid() not in workers


def test_a_frame_of_the_wrong_size_is_refused_naming_the_first_one(tmp_path, client):
    """The others are converted all the same, and no partial file is left."""
    write_frames(tmp_path / "frames", (8, 8), 0, None, seed=1)
    for k, extra in ((1, 1), (2, 2)):
        with open(tmp_path / "frames" / f"frame{k:02d}.raw", "ab") as f:
            f.write(b"\0" * extra)
    with pytest.raises(ValueError, match=r"frame01\.raw holds 65 bytes, not the 64"):
        convert_folder(tmp_path / "frames", tmp_path / "out", "bayer_to_rgb", (8, 8),
                       client=client)
    assert sorted(p.name for p in (tmp_path / "out").iterdir()) == \
        [f"frame{k:02d}.npy" for k in range(FRAMES) if k not in (1, 2)]


def test_a_failing_status_is_raised_as_pxl_error(tmp_path, client):
    write_frames(tmp_path / "frames", (8, 8), 0, None, seed=2)
    with pytest.raises(pxl.Error) as raised:
        convert_folder(tmp_path / "frames", tmp_path / "out", "bayer_to_greyscale", (8, 8),
                       options={"weights": (0.5, 0.5, 0.5)}, client=client)
    assert raised.value.name == "errWeightSum"


@pytest.mark.parametrize("conversion, shape, message", [
    ("bayer_to_rgbi_chunk", (8, 8), "conversion must be one of"),
    ("status_name", (8, 8), "conversion must be one of"),
    ("bayer_to_rgb", (64,), r"shape is \(rows, bytes\)"),
])
def test_what_describes_no_conversion_of_frames_is_refused(tmp_path, conversion, shape, message):
    write_frames(tmp_path / "frames", (8, 8), 0, None, seed=3)
    with pytest.raises(ValueError, match=message):
        convert_folder(tmp_path / "frames", tmp_path / "out", conversion, shape)


def test_conversions_are_the_whole_frame_ones():
    assert conversions() == sorted(
        ["uyvy_to_greyscale", "uyyvyy_to_greyscale", "uyv_to_greyscale", "rgb24_to_greyscale",
         "uyvy_to_rgb", "uyyvyy_to_rgb", "uyv_to_rgb", "rgb24_to_rgb", "bayer_to_greyscale",
         "bayer_to_rgb", "bayer_to_packed16", "bayer_to_packed32", "bayer_to_rgbi"])
