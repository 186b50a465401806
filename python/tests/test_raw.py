"""pxl.raw against a plain NumPy model: random samples packed as each
packing lays them out, unpacked and processed (black level, gains, white
level, 8-bit and 16-bit scaling) by the library; the 8-bit mosaic against
pxl's Bayer conversions; refusals; threads=, portable= and out=."""

import numpy as np
import pytest

import pxl
import pxl.raw as raw

# ---- The model --------------------------------------------------------------

GROUP = {10: 4, 12: 2, 14: 4}


def pack(samples, packing, bits, rng):
    """uint8 rows holding `samples` (rows, width) as `packing` stores them;
    16-bit containers get random bits outside the sample's."""
    s = samples.astype(np.int64)
    h, w = s.shape
    if packing == "8bit":
        return s.astype(np.uint8)
    if packing in ("16le", "16le_msb"):
        noise = rng.integers(0, 1 << 16, s.shape)
        if packing == "16le":
            words = s | (noise & ~((1 << bits) - 1) & 0xFFFF)
        else:
            words = (s << (16 - bits)) | (noise & ((1 << (16 - bits)) - 1))
        return words.astype("<u2").view(np.uint8).reshape(h, 2 * w)
    if packing == "pfnc":
        row_bytes = w * bits // 8
        out = np.zeros((h, row_bytes), np.uint8)
        for r in range(h):
            value = 0
            for k in range(w):
                value |= int(s[r, k]) << (k * bits)
            out[r] = np.frombuffer(value.to_bytes(row_bytes, "little"), np.uint8)
        return out
    if packing == "gige12":
        g = s.reshape(h, w // 2, 2)
        out = np.stack([g[..., 0] >> 4, ((g[..., 1] & 15) << 4) | (g[..., 0] & 15),
                        g[..., 1] >> 4], axis=-1)
        return out.reshape(h, -1).astype(np.uint8)
    assert packing == "csi2"
    n = GROUP[bits]
    g = s.reshape(h, w // n, n)
    low_bits = bits - 8
    high = g >> low_bits
    low = np.zeros(g.shape[:2], np.int64)
    for k in range(n):
        low |= (g[..., k] & ((1 << low_bits) - 1)) << (k * low_bits)
    low_bytes = np.stack([(low >> (8 * i)) & 255 for i in range(n * low_bits // 8)], axis=-1)
    return np.concatenate([high, low_bytes], axis=-1).reshape(h, -1).astype(np.uint8)


# The colour (0 red, 1 green, 2 blue) of each 2 x 2 site, by pattern.
SITE_COLOURS = {"grbg": (1, 0, 2, 1), "rggb": (0, 1, 1, 2), "bggr": (2, 1, 1, 0),
                "gbrg": (1, 2, 0, 1), "mono": (1, 1, 1, 1)}


def sites(h, w):
    r, c = np.indices((h, w))
    return 2 * (r & 1) + (c & 1)


def balanced(samples, bits, pattern, black=(0, 0, 0, 0), white=0, gains=(4096,) * 3):
    """The samples after black level, gain and white clamp; and W."""
    black = np.asarray(black, np.int64)
    if white == 0:
        white = (1 << bits) - 1 - int(black.max())
    site = sites(*samples.shape)
    colour = np.asarray(SITE_COLOURS[pattern])[site]
    b = np.maximum(samples.astype(np.int64) - black[site], 0)
    g = (b * np.asarray(gains, np.int64)[colour] + 2048) >> 12
    return np.minimum(g, white), white


def to8(y, white):
    return ((y * 510 + white) // (2 * white)).astype(np.uint8)


def full16(y, white):
    return ((y * 131070 + white) // (2 * white)).astype(np.uint16)


DEPTHS = [("8bit", 8), ("16le", 10), ("16le", 16), ("16le_msb", 12), ("16le_msb", 9),
          ("csi2", 10), ("csi2", 12), ("csi2", 14), ("pfnc", 10), ("pfnc", 12),
          ("pfnc", 14), ("gige12", 12)]


def frame(rng, packing, bits, h=7, groups=5):
    w = groups * (GROUP.get(bits, 1) if packing in ("csi2", "pfnc", "gige12") else 1)
    if packing in ("8bit", "16le", "16le_msb"):
        w = 2 * groups + 1  # odd widths where the packing allows
    samples = rng.integers(0, 1 << bits, (h, w))
    return samples, pack(samples, packing, bits, rng)


@pytest.fixture
def rng():
    return np.random.default_rng(20270101)


# ---- Unpacking and processing -------------------------------------------------

@pytest.mark.parametrize("packing, bits", DEPTHS)
def test_samples_are_the_unpacked_values(rng, packing, bits):
    samples, packed = frame(rng, packing, bits)
    result = raw.convert(packed, "samples16", packing=packing, bits=bits)
    assert result.dtype == np.uint16 and result.shape == samples.shape
    np.testing.assert_array_equal(result, samples)


@pytest.mark.parametrize("packing, bits", DEPTHS)
@pytest.mark.parametrize("pattern", ["rggb", "gbrg", "mono"])
def test_levels_and_gains(rng, packing, bits, pattern):
    samples, packed = frame(rng, packing, bits)
    top = (1 << bits) - 1
    black = tuple(int(v) for v in rng.integers(0, top // 8 + 1, 4))
    white = int(rng.integers(top // 2, top + 1))
    gains = (1.5, 0.75, 2.0 + 3 / 4096)
    q12 = (6144, 3072, 8195)
    x, w = balanced(samples, bits, pattern, black, white, q12)
    common = dict(packing=packing, bits=bits, pattern=pattern, black_level=black,
                  white_level=white, gains=gains)
    np.testing.assert_array_equal(raw.convert(packed, "samples16", **common), x)
    np.testing.assert_array_equal(raw.convert(packed, "samples16", scale16="full", **common),
                                  full16(x, w))
    if pattern == "mono":
        np.testing.assert_array_equal(raw.convert(packed, "grey8", **common), to8(x, w))
        np.testing.assert_array_equal(raw.convert(packed, "grey16", **common), x)


def test_one_black_level_and_default_white(rng):
    samples, packed = frame(rng, "csi2", 12)
    x, w = balanced(samples, 12, "mono", (100,) * 4)
    assert w == 4095 - 100
    for level in (100, np.int16(100), np.array(100)):
        np.testing.assert_array_equal(
            raw.convert(packed, "grey8", packing="csi2", bits=12, pattern="mono",
                        black_level=level), to8(x, w))
    x, w = balanced(samples, 12, "mono", (1, 2, 3, 4))
    np.testing.assert_array_equal(
        raw.convert(packed, "samples16", packing="csi2", bits=12, pattern="mono",
                    black_level=np.array([1, 2, 3, 4])), x)


def test_uint16_sources_and_1d_memory(rng):
    samples = rng.integers(0, 1 << 12, (6, 9))
    words = samples.astype(np.uint16)
    np.testing.assert_array_equal(raw.convert(words, "samples16", bits=12), samples)
    # The same rows as bytes, 1-D, rows 20 bytes apart.
    memory = np.zeros(6 * 20, np.uint8)
    memory.reshape(6, 20)[:, :18] = words.view(np.uint8)
    for src in (memory, memory.tobytes(), bytearray(memory.tobytes())):
        np.testing.assert_array_equal(
            raw.convert(src, "samples16", width=9, height=6, stride=20, packing="16le",
                        bits=12), samples)
    # A view of every other row and a few columns.
    parent = rng.integers(0, 1 << 12, (12, 15)).astype(np.uint16)
    view = parent[::2, 3:12]
    np.testing.assert_array_equal(raw.convert(view, "samples16", bits=12), view)


def test_width_from_packed_rows_and_padding(rng):
    samples, packed = frame(rng, "csi2", 10, groups=3)  # 12 samples, 15 bytes
    padded = np.zeros((packed.shape[0], 19), np.uint8)
    padded[:, :15] = packed
    np.testing.assert_array_equal(raw.convert(padded, "samples16", packing="csi2", bits=10),
                                  samples)
    np.testing.assert_array_equal(
        raw.convert(padded, "samples16", packing="csi2", bits=10, width=8), samples[:, :8])


# ---- The 8-bit mosaic is pxl's Bayer demosaic --------------------------------

@pytest.mark.parametrize("pattern", ["grbg", "rggb", "bggr", "gbrg"])
@pytest.mark.parametrize("shape", [(1, 1), (2, 3), (5, 7), (16, 32), (33, 70)])
def test_8bit_mosaic_equals_pxl_bayer(rng, pattern, shape):
    mosaic = rng.integers(0, 256, shape, np.uint8)
    planes = pxl.bayer_to_rgb(mosaic, pattern.upper(), layout="chw")
    np.testing.assert_array_equal(raw.convert(mosaic, "planes8", pattern=pattern), planes)
    hwc = np.moveaxis(planes, 0, -1)
    np.testing.assert_array_equal(raw.convert(mosaic, "rgb24", pattern=pattern), hwc)
    np.testing.assert_array_equal(raw.convert(mosaic, "bgr24", pattern=pattern),
                                  hwc[..., ::-1])
    rgba = raw.convert(mosaic, "rgba32", pattern=pattern)
    np.testing.assert_array_equal(rgba[..., :3], hwc)
    assert (rgba[..., 3] == 255).all()
    for weights in [(0.299, 0.587, 0.114), (0.25, 0.5, 0.25)]:
        np.testing.assert_array_equal(
            raw.convert(mosaic, "grey8", pattern=pattern, grey_weights=weights),
            pxl.bayer_to_greyscale(mosaic, pattern.upper(), weights))


def test_16bit_outputs_of_an_8bit_mosaic_hold_the_same_values(rng):
    mosaic = rng.integers(0, 256, (9, 12), np.uint8)
    planes = pxl.bayer_to_rgb(mosaic, "RGGB", layout="chw")
    np.testing.assert_array_equal(raw.convert(mosaic, "planes16", pattern="rggb"), planes)
    np.testing.assert_array_equal(raw.convert(mosaic, "rgb48", pattern="rggb"),
                                  np.moveaxis(planes, 0, -1))
    assert raw.convert(mosaic, "rgb48", pattern="rggb").dtype == np.uint16


# ---- threads=, portable=, out= ----------------------------------------------------

@pytest.mark.parametrize("format", sorted(raw.FORMATS))
def test_threads_and_portable_give_the_one_call(rng, format):
    samples, packed = frame(rng, "pfnc", 12, h=150, groups=40)
    common = dict(packing="pfnc", bits=12, pattern="bggr", black_level=(3, 9, 1, 0),
                  gains=(1.25, 1, 2.5))
    one = raw.convert(packed, format, **common)
    for threads in (0, 2, 3, 8):
        np.testing.assert_array_equal(raw.convert(packed, format, threads=threads, **common),
                                      one)
    np.testing.assert_array_equal(raw.convert(packed, format, portable=True, **common), one)
    np.testing.assert_array_equal(
        raw.convert(packed, format, portable=True, threads=4, **common), one)


def test_out_is_written_in_place(rng):
    samples, packed = frame(rng, "gige12", 12, h=5, groups=4)
    expected = raw.convert(packed, "planes16", packing="gige12", pattern="rggb")
    parent = np.full((3, 7, 12), 7, np.uint16)
    out = parent[:, 1:6, 2:10]
    assert raw.convert(packed, "planes16", packing="gige12", pattern="rggb", out=out) is out
    np.testing.assert_array_equal(out, expected)
    parent[:, 1:6, 2:10] = 7
    assert (parent == 7).all()  # nothing outside the view was written
    rgb = np.zeros((5, 8, 3), np.uint8)
    raw.convert(packed, "rgb24", packing="gige12", pattern="rggb", out=rgb, threads=3)
    np.testing.assert_array_equal(rgb, raw.convert(packed, "rgb24", packing="gige12",
                                                   pattern="rggb"))


# ---- Refusals ---------------------------------------------------------------------

def library_refusal(name, call):
    with pytest.raises(pxl.Error) as caught:
        call()
    assert caught.value.name == name
    assert raw.status_name(caught.value.status) == name
    return caught.value


MOSAIC12 = np.zeros((4, 12), np.uint8)  # 8 samples of 12 bits a row


@pytest.mark.parametrize("name, keywords", [
    ("PXLRAW_ERR_BAD_PACKING", dict(packing=9)),
    ("PXLRAW_ERR_BAD_BITS", dict(packing="csi2", bits=11)),
    ("PXLRAW_ERR_BAD_BITS", dict(packing="gige12", bits=10)),
    ("errBadWidth", dict(packing="csi2", bits=12, width=7)),
    ("errBadPatternType", dict(packing="csi2", bits=12, pattern=7)),
    ("PXLRAW_ERR_BAD_FORMAT", dict(packing="csi2", bits=12, pattern="mono", format="rgb24")),
    ("PXLRAW_ERR_BAD_FORMAT", dict(packing="csi2", bits=12, format=10)),
    ("PXLRAW_ERR_BAD_LEVEL", dict(packing="csi2", bits=12, white_level=4096)),
    ("PXLRAW_ERR_BAD_LEVEL", dict(packing="csi2", bits=12, black_level=(0, 4095, 0, 0))),
    ("PXLRAW_ERR_BAD_GAIN", dict(packing="csi2", bits=12, gains=(1, 16 + 1 / 4096, 1))),
    ("PXLRAW_ERR_BAD_OPTION", dict(packing="csi2", bits=12, scale16=2)),
    ("errNegativeWeight", dict(packing="csi2", bits=12, format="grey8",
                               grey_weights=(-0.1, 0.6, 0.5))),
    ("errWeightSum", dict(packing="csi2", bits=12, format="grey16",
                          grey_weights=(0.5, 0.5, 0.5))),
])
@pytest.mark.parametrize("threads", [1, 4])
def test_library_refusals(name, keywords, threads):
    keywords = dict(keywords)
    fmt = keywords.pop("format", "samples16")
    error = library_refusal(name, lambda: raw.convert(MOSAIC12, fmt, threads=threads,
                                                      **keywords))
    assert name in str(error) and "pxlraw_convert" in str(error)


def test_refusals_of_empty_frames():
    library_refusal("errBadHeight", lambda: raw.convert(np.zeros((0, 8), np.uint8), "grey8"))
    library_refusal("errBadWidth", lambda: raw.convert(np.zeros((3, 0), np.uint8), "grey8"))


def test_largest_gain_passes():
    raw.convert(MOSAIC12, "samples16", packing="csi2", bits=12, gains=(16, 16, 16))


@pytest.mark.parametrize("error, call", [
    (ValueError, lambda: raw.convert(MOSAIC12, "samples16", packing="csi3", bits=12)),
    (ValueError, lambda: raw.convert(MOSAIC12, "rgb23")),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", pattern="rgbg")),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", scale16="half")),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", packing="csi2")),  # bits needed
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", gains=(-1, 1, 1))),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", gains=(float("nan"), 1, 1))),
    (TypeError, lambda: raw.convert(MOSAIC12, "grey8", gains="bright")),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", black_level=(1, 2, 3))),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", black_level=-1)),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", threads=-1)),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", width=13)),  # beyond the rows
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", height=4)),  # 2-D gives it
    (ValueError, lambda: raw.convert(MOSAIC12.ravel(), "grey8")),  # 1-D without width
    (ValueError, lambda: raw.convert(MOSAIC12.ravel(), "grey8", width=12, height=5)),
    (ValueError, lambda: raw.convert(MOSAIC12.ravel(), "grey8", width=12, height=2,
                                     stride=37)),
    (ValueError, lambda: raw.convert(np.zeros((4, 8), np.uint16), "grey8", packing="csi2",
                                     bits=12)),
    (ValueError, lambda: raw.convert(MOSAIC12[:, ::2], "grey8")),
    (TypeError, lambda: raw.convert(MOSAIC12.astype(np.float32), "grey8")),
    (TypeError, lambda: raw.convert([1, 2, 3], "grey8")),
    (ValueError, lambda: raw.convert(np.zeros((2, 3, 4), np.uint8), "grey8")),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8", out=np.zeros((4, 11), np.uint8))),
    (TypeError, lambda: raw.convert(MOSAIC12, "grey8", out=np.zeros((4, 12), np.uint16))),
    (ValueError, lambda: raw.convert(MOSAIC12, "rgb24", out=np.zeros((4, 12, 4), np.uint8))),
    (ValueError, lambda: raw.convert(MOSAIC12, "rgb24",
                                     out=np.zeros((4, 12, 6), np.uint8)[..., ::2])),
    (ValueError, lambda: raw.convert(MOSAIC12, "grey8",
                                     out=np.broadcast_to(np.zeros(12, np.uint8), (4, 12)))),
])
def test_binding_refusals(error, call):
    with pytest.raises(error):
        call()


def test_refused_call_leaves_out_untouched():
    out = np.full((4, 8), 77, np.uint16)
    library_refusal("PXLRAW_ERR_BAD_LEVEL",
                    lambda: raw.convert(MOSAIC12, "samples16", packing="csi2", bits=12,
                                        white_level=5000, out=out, threads=4))
    assert (out == 77).all()


# ---- Helpers ------------------------------------------------------------------------

def test_row_bytes_and_names():
    assert raw.row_bytes(8, "csi2", 10) == 10
    assert raw.row_bytes(8, "pfnc", 14) == 14
    assert raw.row_bytes(6, "gige12") == 9
    assert raw.row_bytes(5, "16le_msb") == 10
    assert raw.row_bytes(5, raw.PACKINGS["8bit"]) == 5
    library_refusal("errBadWidth", lambda: raw.row_bytes(6, "csi2", 10))
    library_refusal("PXLRAW_ERR_BAD_PACKING", lambda: raw.row_bytes(6, 17, 8))
    assert raw.status_name(raw.ERR_BAD_GAIN) == "PXLRAW_ERR_BAD_GAIN"
    assert raw.status_name(pxl.errBadStride) == "errBadStride"
    assert raw.PATTERNS["mono"] == 4 and raw.FORMATS["bgra32"] == 9
    assert raw.GAIN_ONE == 4096 and raw.GAIN_MAX == 65536
    assert pxl.raw is raw and set(raw.__all__) >= {"convert", "row_bytes", "status_name"}
    assert raw.convert.__doc__ and "pxlraw_convert" in raw.convert.__doc__


STUB = __import__("pathlib").Path(__file__).resolve().parents[1] / "pxl" / "raw.pyi"


def test_the_stub_declares_every_name_with_the_functions_parameters():
    import ast
    import re
    tree = ast.parse(STUB.read_text())
    declared = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            declared[node.name] = [p.arg for p in a.posonlyargs + a.args + a.kwonlyargs]
            assert ast.get_docstring(node), node.name + " has no docstring in the stub"
        elif isinstance(node, ast.AnnAssign):
            declared[node.target.id] = None
    for name in raw.__all__:
        assert name in declared, name + " is missing from raw.pyi"
        if declared[name] is not None:
            signature = getattr(raw, name).__doc__.splitlines()[0]
            parameters = re.findall(r"(\w+): ", signature.split("(", 1)[1])
            assert parameters == declared[name], name


def test_python_threads_convert_at_once(rng):
    """The GIL is released: conversions on several Python threads at once,
    some of them banded, give the results of one thread."""
    from concurrent.futures import ThreadPoolExecutor
    frames = [frame(rng, "csi2", 10, h=64, groups=24)[1] for _ in range(4)]
    jobs = [(f, fmt, t) for f in frames for fmt in ("rgb24", "planes16", "grey8")
            for t in (1, 3)] * 2

    def run(job):
        f, fmt, threads = job
        return raw.convert(f, fmt, packing="csi2", bits=10, pattern="gbrg", threads=threads)

    alone = [run(job) for job in jobs]
    with ThreadPoolExecutor(max_workers=3) as pool:
        together = list(pool.map(run, jobs))
    for a, b in zip(alone, together):
        np.testing.assert_array_equal(a, b)
