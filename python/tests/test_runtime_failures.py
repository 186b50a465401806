"""Support-runtime failures inside a conversion: pxl.Error with the
runtime's status and name, scratch released, and the next call unaffected.

These run with the fault-injecting runtime loaded in place of libpxlrt
(LD_LIBRARY_PATH at the build's python/fault, as ctest's
python-runtime-failures and .ci/python.sh do); with the real runtime they
are skipped."""

import os

import numpy as np
import pytest

import pxl
from conftest import RT

if not hasattr(RT, "pxlfault_failNth"):
    if os.environ.get("PXL_EXPECT_FAULT_RUNTIME"):
        raise RuntimeError("the fault-injecting runtime was expected but " + RT._name +
                           " is loaded")
    pytest.skip("needs the fault-injecting runtime", allow_module_level=True)

# faultrt::Op's numbers.
CREATE, DATA, DESTROY, CLEANUPS, COPY, CPU, PACK16, PACK32 = range(8)
INVALID_ARGUMENT, OUT_OF_MEMORY, INVALID_OBJECT = 0x80010001, 0x80010002, 0x80010003


def signed(status):
    return status - (1 << 32)


@pytest.fixture(autouse=True)
def clean_runtime():
    RT.pxlfault_reset()
    yield
    RT.pxlfault_reset()


@pytest.fixture
def frame():
    return np.random.default_rng(7).integers(0, 256, (16, 48), np.uint8)


# (case, call, operation, which call of it fails, status)
FAILURES = [
    ("greyscale scratch", lambda f: pxl.bayer_to_greyscale(f, 1), CREATE, 2, OUT_OF_MEMORY),
    ("greyscale scratch data", lambda f: pxl.bayer_to_greyscale(f, 1), DATA, 3, INVALID_OBJECT),
    ("rgb row copy", lambda f: pxl.bayer_to_rgb(f, "RGGB"), COPY, 3, INVALID_ARGUMENT),
    ("rgb hwc row copy", lambda f: pxl.bayer_to_rgb(f, "RGGB", layout="hwc"), COPY, 1,
     OUT_OF_MEMORY),
    ("rgb portable scratch", lambda f: pxl.bayer_to_rgb(f, 2, portable=True), CREATE, 1,
     OUT_OF_MEMORY),
    ("packed16 scratch", lambda f: pxl.bayer_to_packed16(f, 0), CREATE, 1, OUT_OF_MEMORY),
    ("packed32 portable pel", lambda f: pxl.bayer_to_packed32(f, 3, portable=True), PACK32,
     100, INVALID_ARGUMENT),
    ("uyvy row copy", lambda f: pxl.uyvy_to_rgb(f), COPY, 10, OUT_OF_MEMORY),
    ("uyvy scratch", lambda f: pxl.uyvy_to_rgb(f, layout="chw"), CREATE, 3, OUT_OF_MEMORY),
    ("raw demosaic scratch", lambda f: pxl.raw.convert(f, "rgb24", pattern="rggb"), CREATE, 1,
     OUT_OF_MEMORY),
    ("raw portable scratch data",
     lambda f: pxl.raw.convert(f, "planes16", packing="gige12", portable=True), DATA, 1,
     INVALID_OBJECT),
]


@pytest.mark.parametrize("case, call, op, n, status", FAILURES, ids=[c[0] for c in FAILURES])
def test_a_runtime_failure_raises_its_status(frame, case, call, op, n, status):
    expected = call(frame)
    RT.pxlfault_reset()
    RT.pxlfault_failNth(op, n, signed(status))
    with pytest.raises(pxl.Error) as raised:
        call(frame)
    assert raised.value.status == status
    assert raised.value.name == pxl.status_name(status) == f"support-runtime failure 0x{status:08X}"
    assert f"returned {raised.value.name};" in str(raised.value)
    assert RT.pxlfault_liveVectors() == 0
    # Nothing is left behind: the same call converts again.
    np.testing.assert_array_equal(np.asarray(call(frame)), np.asarray(expected))


def test_a_failure_on_the_portable_path_leaves_the_thread_accelerated(frame):
    """portable=True holds for its own call only, also when that call fails."""
    accelerated = pxl.bayer_to_packed32(frame[:, :32], 1)
    portable = pxl.bayer_to_packed32(frame[:, :32], 1, portable=True)
    RT.pxlfault_reset()
    RT.pxlfault_failNth(PACK32, 1, signed(INVALID_ARGUMENT))
    with pytest.raises(pxl.Error):
        pxl.bayer_to_packed32(frame[:, :32], 1, portable=True)
    result = pxl.bayer_to_packed32(frame[:, :32], 1)
    np.testing.assert_array_equal(result, accelerated)
    if not np.array_equal(accelerated, portable):
        assert RT.pxlfault_calls(PACK32) == 1  # only the failing call built pels
