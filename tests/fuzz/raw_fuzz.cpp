// The raw-sensor conversions, whole frames and bands: statuses in their
// check order (records, geometry, packing and depth, pattern, format,
// strides, levels, gains, scaling, grey weights, band), and on valid
// arguments every kernel variant against the raw model, rows outside a
// band untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "harness.h"
#include "model.h"
#include "pxl/raw.h"
#include "source.h"

using namespace pxlfuzz;

namespace {

// Everything one call needs. The band fields count only when rows is set, and options is decoded
// but not passed when nullOptions is set.
struct Arguments {
  bool rows = false;
  pxlraw_Source src{};
  pxlraw_Options options{};
  pxlraw_Output out{};
  bool nullOptions = false;
  std::int32_t firstRow = 0, rowCount = 0;
};

// Accepts any integers, and an unknown packing is simply false, so it can guard rowBytes against
// undecodable pairs.
bool knownDepth(std::int32_t packing, std::int32_t n) {
  switch (packing) {
    case PXLRAW_PACKING_8BIT: return n == 8;
    case PXLRAW_PACKING_16LE:
    case PXLRAW_PACKING_16LE_MSB: return n >= 8 && n <= 16;
    case PXLRAW_PACKING_CSI2:
    case PXLRAW_PACKING_PFNC: return n == 10 || n == 12 || n == 14;
    case PXLRAW_PACKING_GIGE12: return n == 12;
    default: return false;
  }
}

// Exact for packed depths only when width is a whole number of groups: 4 pels of 10 bits take 5
// bytes, while 3 pels would round down to 3. The status checks reject partial groups before they
// look at the stride.
std::int64_t rowBytes(std::int32_t width, std::int32_t packing, std::int32_t n) {
  if (packing == PXLRAW_PACKING_8BIT) return width;
  if (packing <= PXLRAW_PACKING_16LE_MSB) return 2 * std::int64_t{width};
  return std::int64_t{width} * n / 8;
}

// Indexes the table unchecked, so callers must first establish that format is 0 to 9. For planar
// formats the figure is per plane.
std::int64_t pelBytes(std::int32_t format) {
  static const std::int64_t bytes[] = {2, 2, 2, 6, 1, 1, 3, 3, 4, 4};
  return bytes[format];
}

bool colour(std::int32_t format) {
  return format != PXLRAW_FORMAT_SAMPLES16 && format != PXLRAW_FORMAT_GREY16 &&
         format != PXLRAW_FORMAT_GREY8;
}

// The status the checks of pxl/raw.h give, in their order.
std::uint32_t expectedStatus(const Arguments& a) {
  const pxlraw_Source& s = a.src;
  const pxlraw_Output& o = a.out;
  const pxlraw_Options& p = a.options;
  // The options record's first version ended with scale16 (padded to its
  // alignment); the fields after it are optional.
  constexpr std::size_t optionsFirst =
      (offsetof(pxlraw_Options, scale16) + sizeof p.scale16 + alignof(pxlraw_Options) - 1) /
      alignof(pxlraw_Options) * alignof(pxlraw_Options);
  // Only records that are too small fail; an options record may lack its later fields and still
  // pass.
  if (s.structSize < sizeof s || o.structSize < sizeof o ||
      (!a.nullOptions && p.structSize < optionsFirst))
    return PXLRAW_ERR_BAD_RECORD;
  if (s.width < 1) return errBadWidth;
  if (s.height < 1) return errBadHeight;
  if (s.packing < 0 || s.packing > 5) return PXLRAW_ERR_BAD_PACKING;
  if (!knownDepth(s.packing, s.bits)) return PXLRAW_ERR_BAD_BITS;
  // The smallest run of pels that fills whole bytes: 2 pels of 12 bits take 3 bytes, 4 pels of 10
  // bits take 5 and 4 of 14 bits take 7.
  const std::int32_t group = s.packing <= PXLRAW_PACKING_16LE_MSB ? 1 : s.bits == 12 ? 2 : 4;
  if (s.width % group != 0) return errBadWidth;
  if (s.stride < rowBytes(s.width, s.packing, s.bits)) return errBadStride;
  if (s.pattern < 0 || s.pattern > 4) return errBadPatternType;
  if (o.format < 0 || o.format > 9 || (s.pattern == 4 && colour(o.format)))
    return PXLRAW_ERR_BAD_FORMAT;
  // Formats 0 to 3 store 16-bit values, so an odd stride fails even when it is long enough: width
  // 3 in format 0 needs 6 bytes, and 7 is refused.
  if (o.stride < s.width * pelBytes(o.format) || (o.format <= 3 && o.stride % 2 != 0))
    return errBadStride;
  if (a.nullOptions) return statusOk;
  // The depth check above limits bits to 8 to 16, which keeps the shift defined; 10 bits give
  // 1023.
  const std::uint32_t maximum = (1u << s.bits) - 1;
  std::uint32_t largest = 0;
  for (std::uint32_t b : p.blackLevel) {
    if (b > maximum) return PXLRAW_ERR_BAD_LEVEL;
    largest = b > largest ? b : largest;
  }
  // White level 0 means the range left above the largest black level: 10 bits with a largest black
  // of 64 give 1023 - 64 = 959. A black level equal to the maximum leaves 0, which fails. The
  // subtraction cannot wrap, as every black level was checked against the maximum.
  const std::uint32_t white = p.whiteLevel != 0 ? p.whiteLevel : maximum - largest;
  if (white < 1 || white > maximum) return PXLRAW_ERR_BAD_LEVEL;
  for (std::uint32_t g : p.gain)
    if (g > PXLRAW_GAIN_MAX) return PXLRAW_ERR_BAD_GAIN;
  if (p.scale16 != 0 && p.scale16 != 1) return PXLRAW_ERR_BAD_OPTION;
  // Weights matter only when a mosaic is reduced to grey; pattern 4 passes with whatever weights
  // were decoded. The negated comparisons make NaN fail.
  if (s.pattern != 4 && (o.format == PXLRAW_FORMAT_GREY8 || o.format == PXLRAW_FORMAT_GREY16)) {
    const double* w = p.greyWeights;
    if (!(w[0] >= 0.0) || !(w[1] >= 0.0) || !(w[2] >= 0.0)) return errNegativeWeight;
    const double sum = (w[0] + w[1]) + w[2];
    if (!(sum - 1.0 <= 1e-6 && 1.0 - sum <= 1e-6)) return errWeightSum;
  }
  return statusOk;
}

// Runs only after expectedStatus has passed. The sum is taken in 64 bits so that a first row near
// 2^31 cannot wrap into range; an empty band fails as well.
std::uint32_t bandStatus(const Arguments& a) {
  if (!a.rows) return statusOk;
  if (a.firstRow < 0 || a.rowCount < 1 ||
      std::int64_t{a.firstRow} + a.rowCount > a.src.height)
    return errBadHeight;
  return statusOk;
}

// The 8.8 weight of w: the low 9 bits of floor(w * 256 + 0.5).
std::uint32_t scaled(double w) {
  // Rounds to the nearest 1/256: 0.299, 0.587 and 0.114 become 77, 150 and 29, which add up to
  // 256. A weight of 1.0 is 256 and needs the ninth bit.
  const double f = std::floor(w * 256.0 + 0.5);
  // NaN and huge values fail this test and give 0, because converting them to a 64-bit integer
  // would be undefined. They can arrive here when the weights went unchecked.
  if (!(f > -0x1p62 && f < 0x1p62)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(f)) & 511u;
}

std::uint32_t call(const Arguments& a) {
  const pxlraw_Options* options = a.nullOptions ? nullptr : &a.options;
  return a.rows ? pxlraw_convertRows(&a.src, options, &a.out, a.firstRow, a.rowCount)
                : pxlraw_convert(&a.src, options, &a.out);
}

std::uint32_t level(Input& in, std::int32_t bits) {
  const std::uint8_t s = in.byte();
  if (s < 96) return 0;
  // Stays below a quarter of the sample range, so most levels pass: 10 bits give 0 to 255. Depths
  // outside 8 to 16 use the same 0 to 255, keeping the shift in range.
  if (s < 200) return in.u16() % (1u << (bits >= 8 && bits <= 16 ? bits - 2 : 8));
  if (s < 240) return in.u16();
  return in.u32();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Arguments a;
  pxlraw_initSource(&a.src, sizeof a.src);
  pxlraw_initOptions(&a.options, sizeof a.options);
  pxlraw_initOutput(&a.out, sizeof a.out);
  a.rows = in.flag();

  static const std::int32_t kDepths[][2] = {{0, 8},  {1, 8},  {1, 10}, {1, 12}, {1, 14},
                                            {1, 16}, {2, 9},  {2, 12}, {2, 16}, {3, 10},
                                            {3, 12}, {3, 14}, {4, 10}, {4, 12}, {4, 14},
                                            {5, 12}};
  // Most inputs pick a valid packing and depth pair; the rest decode signed bytes, whose
  // remainders keep their sign and so reach negative packings and depths.
  const std::uint8_t depth = in.byte();
  if (depth < 240) {
    a.src.packing = kDepths[depth % 16][0];
    a.src.bits = kDepths[depth % 16][1];
  } else {
    a.src.packing = static_cast<std::int8_t>(in.byte()) % 8;
    a.src.bits = static_cast<std::int8_t>(in.byte()) % 20;
  }
  a.src.width = in.extent();
  a.src.height = in.extent();
  // The upper bound keeps the rounding from overflowing. Width 5 in groups of 4 becomes 8; the
  // inputs that skip this step can reach the partial-group error.
  if (in.byte() < 200 && a.src.width > 0 && a.src.width < (1 << 20)) {
    // Mostly whole groups.
    const std::int32_t group = a.src.packing >= 3 ? (a.src.bits == 12 ? 2 : 4) : 1;
    a.src.width = (a.src.width + group - 1) / group * group;
  }
  const std::uint8_t pattern = in.byte();
  a.src.pattern = pattern < 240 ? pattern % 5 : in.i32();
  const std::uint8_t format = in.byte();
  a.out.format = format < 240 ? format % 10 : in.i32();
  // Without a valid depth and width the source row is set to 1 merely to draw a stride; such
  // arguments fail expectedStatus, so that 1 is never used to map memory.
  const bool validDepth = knownDepth(a.src.packing, a.src.bits) && a.src.width > 0;
  const std::int64_t sourceRow = validDepth ? rowBytes(a.src.width, a.src.packing, a.src.bits) : 1;
  a.src.stride = in.stride(sourceRow);
  if (in.byte() == 255) a.src.stride = std::int64_t{in.i32()} << 16;
  const std::int64_t outRow =
      a.out.format >= 0 && a.out.format <= 9 && a.src.width > 0
          ? a.src.width * pelBytes(a.out.format) : 1;
  a.out.stride = in.stride(outRow);
  // The option fields below are decoded even when no options are passed, so the layout of the
  // remaining input does not depend on this choice.
  a.nullOptions = in.byte() < 64;
  for (std::uint32_t& b : a.options.blackLevel) b = level(in, a.src.bits);
  const std::uint8_t white = in.byte();
  a.options.whiteLevel = white < 128 ? 0 : white < 250 ? in.u16() % 70000 : in.u32();
  for (std::uint32_t& g : a.options.gain) {
    const std::uint8_t s = in.byte();
    g = s < 128 ? 4096u : s < 200 ? in.u16() : s < 240 ? 65536u + (s & 1) : in.u32();
  }
  in.weights(1e-6, &a.options.greyWeights[0], &a.options.greyWeights[1],
             &a.options.greyWeights[2]);
  const std::uint8_t scale = in.byte();
  a.options.scale16 = scale < 250 ? scale % 2 : in.i32();
  // Shrinks one record's stated size by 1 to 8 bytes to reach the record check; an options record
  // can still pass if it keeps its first-version size.
  const std::uint8_t records = in.byte();
  if (records >= 248) {
    std::uint32_t* sizes[] = {&a.src.structSize, &a.out.structSize, &a.options.structSize};
    *sizes[records % 3] -= 1 + in.byte() % 8;
  }
  // Height itself is a possible first row, one past the last, so height 4 gives 0 to 4. Adding 1
  // in 64 bits avoids overflow at the largest height.
  a.firstRow = a.src.height > 0
                   ? static_cast<std::int32_t>(in.byte() % (std::int64_t{a.src.height} + 1))
                   : 0;
  a.rowCount = static_cast<std::int32_t>(in.byte() % 8);
  if (in.byte() == 255) {
    a.firstRow = in.i32();
    a.rowCount = in.i32();
  }
  if (!a.rows) a.firstRow = 0;

  std::uint32_t expected = expectedStatus(a);
  if (expected == statusOk) expected = bandStatus(a);
  if (expected != statusOk) {
    a.src.data = poison();
    for (void*& d : a.out.data) d = poison();
    checkArgumentError(expected, [&] { return call(a); });
    return 0;
  }

  const pxlraw_Source& s = a.src;
  // The band has passed bandStatus by now, so its end is at most height and the 32-bit sum below
  // cannot overflow.
  const std::int32_t first = a.rows ? a.firstRow : 0;
  const std::int32_t end = a.rows ? a.firstRow + a.rowCount : s.height;
  const std::int64_t written = s.width * pelBytes(a.out.format);
  const int planes = a.out.format == PXLRAW_FORMAT_PLANES16 || a.out.format == PXLRAW_FORMAT_PLANES8 ? 3 : 1;
  GuardedBuffer src;
  Destinations dst;
  // The destination spans the whole frame even for a band, so that writes to rows outside the band
  // show up.
  if (!makeSource(in, src, s.height, s.stride, sourceRow) ||
      !dst.addPlanes(in, planes, s.height, a.out.stride, written))
    return 0;
  a.src.data = src.data();
  for (int p = 0; p < planes; ++p) a.out.data[p] = dst.data(static_cast<std::size_t>(p));

  rawmodel::Options mo;
  // Without options the model keeps its own defaults, which must therefore agree with a call given
  // a null record.
  if (!a.nullOptions) {
    std::memcpy(mo.black, a.options.blackLevel, sizeof mo.black);
    mo.white = a.options.whiteLevel;
    std::memcpy(mo.gain, a.options.gain, sizeof mo.gain);
    mo.wr = scaled(a.options.greyWeights[0]);
    mo.wg = scaled(a.options.greyWeights[1]);
    mo.wb = scaled(a.options.greyWeights[2]);
    mo.full16 = a.options.scale16 == 1;
  }
  // The model reads the rows tight, one after the other.
  std::vector<std::uint8_t> rows;
  for (std::int32_t r = 0; r < s.height; ++r)
    rows.insert(rows.end(), src.row(r), src.row(r) + sourceRow);
  // Computed over the whole frame even for a band, so a band must produce the same rows as a full
  // conversion, including those next to its edges.
  const rawmodel::Values v = rawmodel::valuesOf(s.width, s.height, s.packing, s.bits, s.pattern,
                                                rows.data(), sourceRow, mo, a.out.format);
  // The written rows of every plane, `fill` in the rows outside the band.
  const auto expectedBytes = [&](std::uint8_t fill) {
    // Plane by plane, then row by row, the order of Destinations::written(). With height 4, first
    // row 1 and two rows, rows 1 and 2 come from the model and rows 0 and 3 are fill.
    std::vector<std::uint8_t> bytes;
    for (int p = 0; p < planes; ++p)
      for (std::int32_t r = 0; r < s.height; ++r) {
        if (r < first || r >= end) {
          bytes.insert(bytes.end(), static_cast<std::size_t>(written), fill);
          continue;
        }
        const auto row = rawmodel::outputRow(v, a.out.format, p, r, mo.full16);
        bytes.insert(bytes.end(), row.begin(), row.end());
      }
    return bytes;
  };
  const char* name = a.rows ? "pxlraw_convertRows" : "pxlraw_convert";
  const auto& list = variants();
  runVariants(dst, [&] { return call(a); },
              [&](const Variant& variant, const std::vector<std::uint8_t>& got) {
                // runVariants passes a reference to the element of variants() itself, so the
                // pointer difference recovers its index and with it the canary that filled this
                // run. A copied variant would break this.
                const auto index = static_cast<std::size_t>(&variant - list.data());
                const std::vector<std::uint8_t> want = expectedBytes(canaryFor(index));
                const std::size_t at = firstDifference(got, want);
                FUZZ_CHECK(got == want, "rows differ from the model at byte %zu of %zu (%s)", at,
                           want.size(), variant.name().c_str());
                checkHookCalls({name}, variant);
              });
  // The fill 0x77 must equal the one runWithFault puts in the destinations, or rows outside the
  // band would not match.
  runWithFault(in, {faultrt::Op::QueryCpuFeatures, faultrt::Op::ByteVectorCreate,
                    faultrt::Op::ByteVectorData},
               dst, expectedBytes(0x77), [&] { return call(a); });
  return 0;
}
