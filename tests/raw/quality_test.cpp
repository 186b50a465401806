// The demosaic methods, colour matrix and output curves of pxl/raw.h:
// worked examples, the checks of their fields and their order, the record
// sizes that carry them, and the library against the plain model
// (quality_model.h) on random sources, options and bands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "hook_recorder.h"
#include "pxl/raw.h"
#include "quality_model.h"
#include "raw/records.h"
#include "random_bytes.h"

namespace {

using rawtest::Case;

// A case with the quality fields.
struct QualityCase {
  Case base;
  rawmodel::Quality quality;

  std::string describe() const {
    std::string m;
    for (std::int32_t v : quality.matrix) m.append(1, ' ').append(std::to_string(v));
    return base.describe() + " demosaic " + std::to_string(quality.demosaic) + " matrix" + m +
           " curve " + std::to_string(quality.curve) + " gamma " + std::to_string(quality.gamma);
  }
};

pxlraw_Options optionsOf(const QualityCase& q) {
  pxlraw_Options o = rawtest::optionsRecord(q.base);
  o.demosaic = q.quality.demosaic;
  std::memcpy(o.colourMatrix, q.quality.matrix, sizeof o.colourMatrix);
  o.curve = q.quality.curve;
  o.gamma = q.quality.gamma;
  o.curveTable = q.quality.table;
  return o;
}

rawmodel::Values qualityModel(const QualityCase& q, const rawtest::Source& s) {
  const Case& c = q.base;
  rawmodel::Options o = c.options;
  for (int i = 0; i < 3; ++i) (&o.wr)[i] = rawtest::weightSets()[c.weights].scaled[i];
  return rawmodel::qualityValuesOf(c.width, c.height, c.depth.packing, c.depth.bits, c.pattern,
                                   s.bytes.data(), s.stride, o, c.format, q.quality);
}

// Rows [first, first + count) converted (the whole frame when count is 0)
// against the model.
::testing::AssertionResult runCase(const QualityCase& q, std::int32_t first = 0,
                                   std::int32_t count = 0) {
  const Case& c = q.base;
  const rawtest::Source s = rawtest::randomSource(c);
  rawtest::Planes p = rawtest::planesFor(c);
  const pxlraw_Source src = rawtest::sourceRecord(c, s);
  const pxlraw_Options opt = optionsOf(q);
  const pxlraw_Output out = rawtest::outputRecord(c, p);
  const std::uint32_t status = count == 0 ? pxlraw_convert(&src, &opt, &out)
                                          : pxlraw_convertRows(&src, &opt, &out, first, count);
  if (status != pxl::statusOk)
    return ::testing::AssertionFailure() << "status " << std::hex << status;
  // A curve's values are output values; SAMPLES16 takes no curve.
  const bool full16 = c.options.full16 && (q.quality.curve == PXLRAW_CURVE_LINEAR ||
                                           c.format == PXLRAW_FORMAT_SAMPLES16);
  return rawtest::matchesValues(c, qualityModel(q, s), full16, p, first,
                                count == 0 ? c.height : first + count);
}

// Random quality fields: mostly the gradient method, half the time a
// matrix other than the identity (with the range's ends now and then, or
// all within +-3.0 as camera matrices are, which the SIMD rows take in
// 16-bit products), any curve.
void randomQuality(QualityCase& q) {
  using pxltest::randomInt;
  q.quality = rawmodel::Quality{};
  q.quality.demosaic = randomInt(0, 3) == 0 ? PXLRAW_DEMOSAIC_BILINEAR : PXLRAW_DEMOSAIC_GRADIENT;
  if (randomInt(0, 1) == 1) {
    const bool ends = randomInt(0, 1) == 1;
    for (std::int32_t& m : q.quality.matrix) {
      const int kind = ends ? randomInt(0, 4) : 2;
      m = kind == 0   ? PXLRAW_MATRIX_MAX
          : kind == 1 ? -PXLRAW_MATRIX_MAX
                      : randomInt(-3 * PXLRAW_MATRIX_ONE, 3 * PXLRAW_MATRIX_ONE);
    }
  }
  q.quality.curve = randomInt(PXLRAW_CURVE_LINEAR, PXLRAW_CURVE_TABLE);
  q.quality.gamma = 0.1 + randomInt(0, 990) / 100.0;
  // One random table of 2^16 entries serves every depth.
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> t(65536);
    for (std::uint16_t& e : t) e = static_cast<std::uint16_t>(pxltest::randomInt(0, 65535));
    return t;
  }();
  q.quality.table = table.data();
}

std::vector<std::int32_t> formatsFor(std::int32_t pattern) {
  std::vector<std::int32_t> f;
  for (std::int32_t format = 0; format <= PXLRAW_FORMAT_BGRA32; ++format)
    if (pattern != PXLRAW_MONOCHROME || !rawtest::colourFormat(format)) f.push_back(format);
  return f;
}

const rawtest::Depth kDepths[] = {{PXLRAW_PACKING_8BIT, 8},   {PXLRAW_PACKING_16LE, 9},
                                  {PXLRAW_PACKING_16LE, 12},  {PXLRAW_PACKING_16LE, 16},
                                  {PXLRAW_PACKING_16LE_MSB, 10}, {PXLRAW_PACKING_CSI2, 10},
                                  {PXLRAW_PACKING_PFNC, 12},  {PXLRAW_PACKING_GIGE12, 12}};

// ---- Worked examples -------------------------------------------------------

// A 16-bit 12-bit-sample mosaic of h x w sites, each value given by f(r, c).
template <typename F>
std::vector<std::uint16_t> mosaic12(std::int32_t w, std::int32_t h, F f) {
  std::vector<std::uint16_t> m(static_cast<std::size_t>(w) * h);
  for (std::int32_t r = 0; r < h; ++r)
    for (std::int32_t c = 0; c < w; ++c) m[static_cast<std::size_t>(r) * w + c] = f(r, c);
  return m;
}

// PLANES16 of a 12-bit mosaic by the gradient-corrected method.
std::vector<std::vector<std::uint16_t>> gradientPlanes(const std::vector<std::uint16_t>& m,
                                                      std::int32_t w, std::int32_t h,
                                                      std::int32_t pattern) {
  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = w;
  src.height = h;
  src.packing = PXLRAW_PACKING_16LE;
  src.bits = 12;
  src.pattern = pattern;
  src.data = m.data();
  src.stride = 2 * std::int64_t{w};
  pxlraw_Options opt;
  pxlraw_initOptions(&opt, sizeof opt);
  opt.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
  std::vector<std::vector<std::uint16_t>> planes(3, std::vector<std::uint16_t>(m.size()));
  pxlraw_Output out;
  pxlraw_initOutput(&out, sizeof out);
  out.format = PXLRAW_FORMAT_PLANES16;
  for (int k = 0; k < 3; ++k) out.data[k] = planes[k].data();
  out.stride = 2 * std::int64_t{w};
  EXPECT_EQ(pxlraw_convert(&src, &opt, &out), pxl::statusOk);
  return planes;
}

// A field of one colour comes back as that colour at every pixel, borders
// included: every filter's weights on each colour sum to 16 for its own
// and 0 for the others, and the mirrored borders keep every sample's
// colour (a mirror that repeated the edge sample would not).
TEST(RawGradient, FlatColourFieldsComeBackExactlyEverywhere) {
  for (std::int32_t pattern = 0; pattern < 4; ++pattern)
    for (std::int32_t w = 2; w <= 7; ++w)
      for (std::int32_t h = 2; h <= 7; ++h) {
        const std::uint16_t colour[3] = {static_cast<std::uint16_t>(pxltest::randomInt(0, 4095)),
                                         static_cast<std::uint16_t>(pxltest::randomInt(0, 4095)),
                                         static_cast<std::uint16_t>(pxltest::randomInt(0, 4095))};
        const auto m = mosaic12(w, h, [&](std::int32_t r, std::int32_t c) {
          return colour[rawmodel::colourAt(pattern, r, c)];
        });
        const auto planes = gradientPlanes(m, w, h, pattern);
        for (int k = 0; k < 3; ++k)
          for (std::size_t i = 0; i < m.size(); ++i)
            ASSERT_EQ(planes[k][i], colour[k])
                << "pattern " << pattern << " " << w << " x " << h << " colour " << k << " at "
                << i;
      }
}

// One bright green sample at (0, 1) of a dark RGGB mosaic (12 bits).
TEST(RawGradient, AnImpulseBesideTheBorder) {
  const std::int32_t w = 6, h = 5;
  const auto m =
      mosaic12(w, h, [](std::int32_t r, std::int32_t c) -> std::uint16_t { return r == 0 && c == 1 ? 4000 : 0; });
  const auto p = gradientPlanes(m, w, h, PXLRAW_PATTERN_RGGB);
  auto at = [&](int k, int r, int c) { return p[k][static_cast<std::size_t>(r) * w + c]; };
  // Red site (0, 0): its green s = 4 (x(0,-1) + x(0,1)), and column -1 is
  // column 1 mirrored: (4 * 8000 + 8) >> 4 = 2000 (1000 if the mirror
  // repeated the edge).
  EXPECT_EQ(at(1, 0, 0), 2000);
  // Red site (0, 2): green 4 * 4000 / 16 = 1000.
  EXPECT_EQ(at(1, 0, 2), 1000);
  // The green site itself: red from its row, 10 * 4000 - 2 E2, E2 holding
  // x(0,-1), the sample itself mirrored: (40000 - 8000 + 8) >> 4 = 2000;
  // blue from its column, 10 * 4000 + E2 = 44000 -> 2750.
  EXPECT_EQ(at(1, 0, 1), 4000);
  EXPECT_EQ(at(0, 0, 1), 2000);
  EXPECT_EQ(at(2, 0, 1), 2750);
  // Green site (1, 0): D holds x(0,1) and its mirror x(0,-1): red from the
  // column 10 * 0 - 2 * 8000 -> clamped to 0.
  EXPECT_EQ(at(0, 1, 0), 0);
  // Green site (0, 3): E2 holds x(0,1): -2 * 4000 for red -> 0.
  EXPECT_EQ(at(0, 0, 3), 0);
  // Blue site (1, 1): green 4 N1 = 4 * 4000 -> 1000; red 4 D - 3 (N2 + E2)
  // with all of D, N2 and E2 zero -> 0.
  EXPECT_EQ(at(1, 1, 1), 1000);
  EXPECT_EQ(at(0, 1, 1), 0);
}

// A linear ramp with a different offset per colour is reproduced exactly
// away from the borders (the Laplacian corrections cancel on a plane).
TEST(RawGradient, LinearRampsAreExactInside) {
  const std::int32_t w = 12, h = 10;
  for (std::int32_t pattern = 0; pattern < 4; ++pattern) {
    const int offset[3] = {300, 100, 700};
    auto value = [&](int k, std::int32_t r, std::int32_t c) {
      return static_cast<std::uint16_t>(offset[k] + 16 * r + 48 * c);
    };
    const auto m = mosaic12(w, h, [&](std::int32_t r, std::int32_t c) {
      return value(rawmodel::colourAt(pattern, r, c), r, c);
    });
    const auto planes = gradientPlanes(m, w, h, pattern);
    for (int k = 0; k < 3; ++k)
      for (std::int32_t r = 2; r < h - 2; ++r)
        for (std::int32_t c = 2; c < w - 2; ++c)
          ASSERT_EQ(planes[k][static_cast<std::size_t>(r) * w + c], value(k, r, c))
              << "pattern " << pattern << " colour " << k << " at " << r << ", " << c;
  }
}

// ---- Curves: fixed values ---------------------------------------------------

// A monochrome row of the given samples through a curve into GREY8 or
// GREY16 (12-bit samples in 16LE when bits is 12).
std::vector<std::uint32_t> curveOf(const std::vector<std::uint16_t>& samples, int bits,
                                   std::int32_t format, std::int32_t curve, double gamma,
                                   const std::uint16_t* table, bool full16) {
  const auto w = static_cast<std::int32_t>(samples.size());
  std::vector<std::uint8_t> bytes(samples.begin(), samples.end());
  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = w;
  src.height = 1;
  src.pattern = PXLRAW_MONOCHROME;
  src.bits = bits;
  if (bits == 8) {
    src.data = bytes.data();
    src.stride = w;
  } else {
    src.packing = PXLRAW_PACKING_16LE;
    src.data = samples.data();
    src.stride = 2 * std::int64_t{w};
  }
  pxlraw_Options opt;
  pxlraw_initOptions(&opt, sizeof opt);
  opt.curve = curve;
  opt.gamma = gamma;
  opt.curveTable = table;
  opt.scale16 = full16 ? PXLRAW_SCALE_FULL : PXLRAW_SCALE_NATIVE;
  std::vector<std::uint16_t> out16(samples.size());
  std::vector<std::uint8_t> out8(samples.size());
  pxlraw_Output out;
  pxlraw_initOutput(&out, sizeof out);
  out.format = format;
  out.data[0] = format == PXLRAW_FORMAT_GREY8 ? static_cast<void*>(out8.data()) : out16.data();
  out.stride = 2 * std::int64_t{w};
  EXPECT_EQ(pxlraw_convert(&src, &opt, &out), pxl::statusOk);
  std::vector<std::uint32_t> v;
  for (std::size_t i = 0; i < samples.size(); ++i)
    v.push_back(format == PXLRAW_FORMAT_GREY8 ? out8[i] : out16[i]);
  return v;
}

TEST(RawCurve, SrgbAndGammaValues) {
  using V = std::vector<std::uint32_t>;
  const std::vector<std::uint16_t> y8{0, 1, 2, 10, 64, 128, 200, 254, 255};
  EXPECT_EQ(curveOf(y8, 8, PXLRAW_FORMAT_GREY8, PXLRAW_CURVE_SRGB, 2.2, nullptr, false),
            (V{0, 13, 22, 56, 137, 188, 229, 255, 255}));
  EXPECT_EQ(curveOf(y8, 8, PXLRAW_FORMAT_GREY8, PXLRAW_CURVE_GAMMA, 2.2, nullptr, false),
            (V{0, 21, 28, 59, 136, 186, 228, 255, 255}));
  // 12 bits, M = 65535 (full scale) and M = W = 4095 (native); 12 and 13
  // straddle the linear part's end (12 / 4095 < 0.0031308 < 13 / 4095).
  const std::vector<std::uint16_t> y12{0, 1, 12, 13, 100, 2048, 4094, 4095};
  EXPECT_EQ(curveOf(y12, 12, PXLRAW_FORMAT_GREY16, PXLRAW_CURVE_SRGB, 2.2, nullptr, true),
            (V{0, 207, 2481, 2687, 11117, 48197, 65528, 65535}));
  EXPECT_EQ(curveOf(y12, 12, PXLRAW_FORMAT_GREY16, PXLRAW_CURVE_SRGB, 2.2, nullptr, false),
            (V{0, 13, 155, 168, 695, 3012, 4095, 4095}));
  // Gamma 1 is the identity in native 16 bits.
  EXPECT_EQ(curveOf(y12, 12, PXLRAW_FORMAT_GREY16, PXLRAW_CURVE_GAMMA, 1.0, nullptr, false),
            (V{0, 1, 12, 13, 100, 2048, 4094, 4095}));
}

TEST(RawCurve, CallerTablesInTheOutputsDepth) {
  using V = std::vector<std::uint32_t>;
  std::vector<std::uint16_t> table(4096);
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<std::uint16_t>(65535 - 16 * i);
  const std::vector<std::uint16_t> y{0, 1, 4000, 4095};
  // 16-bit outputs take the entries; scale16 does not apply.
  EXPECT_EQ(curveOf(y, 12, PXLRAW_FORMAT_GREY16, PXLRAW_CURVE_TABLE, 2.2, table.data(), true),
            (V{65535, 65519, 1535, 15}));
  EXPECT_EQ(curveOf(y, 12, PXLRAW_FORMAT_GREY16, PXLRAW_CURVE_TABLE, 2.2, table.data(), false),
            (V{65535, 65519, 1535, 15}));
  // 8-bit outputs: min(entry, 255).
  EXPECT_EQ(curveOf(y, 12, PXLRAW_FORMAT_GREY8, PXLRAW_CURVE_TABLE, 2.2, table.data(), false),
            (V{255, 255, 255, 15}));
}

// ---- Checks and records ------------------------------------------------------

struct BadField {
  const char* name;
  void (*set)(pxlraw_Options&);
};

const BadField kBadFields[] = {
    {"demosaic 2", [](pxlraw_Options& o) { o.demosaic = 2; }},
    {"demosaic -1", [](pxlraw_Options& o) { o.demosaic = -1; }},
    {"matrix above", [](pxlraw_Options& o) { o.colourMatrix[8] = PXLRAW_MATRIX_MAX + 1; }},
    {"matrix below", [](pxlraw_Options& o) { o.colourMatrix[1] = -PXLRAW_MATRIX_MAX - 1; }},
    {"curve 4", [](pxlraw_Options& o) { o.curve = 4; }},
    {"curve -1", [](pxlraw_Options& o) { o.curve = -1; }},
    {"gamma low",
     [](pxlraw_Options& o) {
       o.curve = PXLRAW_CURVE_GAMMA;
       o.gamma = 0.0999;
     }},
    {"gamma high",
     [](pxlraw_Options& o) {
       o.curve = PXLRAW_CURVE_GAMMA;
       o.gamma = 10.0001;
     }},
    {"gamma NaN",
     [](pxlraw_Options& o) {
       o.curve = PXLRAW_CURVE_GAMMA;
       o.gamma = std::numeric_limits<double>::quiet_NaN();
     }},
    {"table null",
     [](pxlraw_Options& o) {
       o.curve = PXLRAW_CURVE_TABLE;
       o.curveTable = nullptr;
     }},
};

struct Call {
  std::vector<std::uint8_t> source = std::vector<std::uint8_t>(16, 7);
  std::vector<std::uint8_t> dest = std::vector<std::uint8_t>(64, 0xA5);
  pxlraw_Source src;
  pxlraw_Output out;
  pxlraw_Options opt;
  explicit Call(std::int32_t pattern, std::int32_t format) {
    pxlraw_initSource(&src, sizeof src);
    src.width = 4;
    src.height = 4;
    src.pattern = pattern;
    src.data = source.data();
    src.stride = 4;
    pxlraw_initOutput(&out, sizeof out);
    out.format = format;
    out.data[0] = dest.data();
    out.stride = 4;
    pxlraw_initOptions(&opt, sizeof opt);
  }
  std::uint32_t run() { return pxlraw_convert(&src, &opt, &out); }
};

TEST(RawQualityChecks, EveryBadFieldIsBadOptionForEverySourceAndNothingIsWritten) {
  const std::int32_t layouts[][2] = {{PXLRAW_PATTERN_RGGB, PXLRAW_FORMAT_GREY8},
                                     {PXLRAW_PATTERN_GBRG, PXLRAW_FORMAT_PLANES8},
                                     {PXLRAW_MONOCHROME, PXLRAW_FORMAT_GREY8},
                                     {PXLRAW_PATTERN_GRBG, PXLRAW_FORMAT_SAMPLES16}};
  for (const auto& layout : layouts)
    for (const BadField& bad : kBadFields) {
      Call call(layout[0], layout[1]);
      call.out.stride = 8;
      call.out.data[1] = call.dest.data() + 32;
      call.out.data[2] = call.dest.data() + 48;
      bad.set(call.opt);
      EXPECT_EQ(call.run(), PXLRAW_ERR_BAD_OPTION) << bad.name << " format " << layout[1];
      EXPECT_EQ(call.dest, std::vector<std::uint8_t>(64, 0xA5)) << bad.name;
    }
}

TEST(RawQualityChecks, TheLimitsAndUnusedFieldsPass) {
  const BadField good[] = {
      {"matrix at the limits",
       [](pxlraw_Options& o) {
         o.colourMatrix[0] = PXLRAW_MATRIX_MAX;
         o.colourMatrix[5] = -PXLRAW_MATRIX_MAX;
       }},
      {"gamma 0.1",
       [](pxlraw_Options& o) {
         o.curve = PXLRAW_CURVE_GAMMA;
         o.gamma = 0.1;
       }},
      {"gamma 10",
       [](pxlraw_Options& o) {
         o.curve = PXLRAW_CURVE_GAMMA;
         o.gamma = 10.0;
       }},
      {"gamma NaN unused", [](pxlraw_Options& o) { o.gamma = std::nan(""); }},
      {"gradient", [](pxlraw_Options& o) { o.demosaic = PXLRAW_DEMOSAIC_GRADIENT; }},
  };
  for (const BadField& g : good) {
    Call call(PXLRAW_PATTERN_RGGB, PXLRAW_FORMAT_GREY8);
    g.set(call.opt);
    EXPECT_EQ(call.run(), pxl::statusOk) << g.name;
  }
}

// These fields are checked after scale16 (and the gains before it), and
// before the grey weights.
TEST(RawQualityChecks, Order) {
  {
    Call call(PXLRAW_PATTERN_RGGB, PXLRAW_FORMAT_GREY8);
    call.opt.gain[2] = PXLRAW_GAIN_MAX + 1;
    call.opt.demosaic = 5;
    EXPECT_EQ(call.run(), PXLRAW_ERR_BAD_GAIN);
  }
  {
    Call call(PXLRAW_PATTERN_RGGB, PXLRAW_FORMAT_GREY8);
    call.opt.greyWeights[0] = -1;
    call.opt.demosaic = 5;
    EXPECT_EQ(call.run(), PXLRAW_ERR_BAD_OPTION);
    call.opt.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
    EXPECT_EQ(call.run(), pxl::errNegativeWeight);
  }
}

// A record of the first version's size (which ends where demosaic begins,
// in padding) takes the defaults of every later field, whatever the bytes
// past its fields hold.
TEST(RawQualityRecords, AShortRecordTakesTheDefaults) {
  // The first version ended with scale16, padded to the record's alignment.
  const std::uint32_t firstSize = pxl::raw::kOptionsFirstSize;
  ASSERT_EQ(firstSize % alignof(pxlraw_Options), 0u);
  ASSERT_GT(firstSize, offsetof(pxlraw_Options, scale16));
  ASSERT_LE(firstSize, offsetof(pxlraw_Options, scale16) + alignof(pxlraw_Options));
  ASSERT_LT(firstSize, sizeof(pxlraw_Options));
  Call shortCall(PXLRAW_PATTERN_RGGB, PXLRAW_FORMAT_GREY8);
  for (int i = 0; i < 16; ++i) shortCall.source[i] = static_cast<std::uint8_t>(17 * i);
  std::memset(&shortCall.opt, 0xEE, sizeof shortCall.opt);  // garbage in every later field
  ASSERT_EQ(pxlraw_initOptions(&shortCall.opt, firstSize), pxl::statusOk);
  shortCall.opt.demosaic = 99;  // padding of the first version
  ASSERT_EQ(shortCall.run(), pxl::statusOk);
  Call nullCall(PXLRAW_PATTERN_RGGB, PXLRAW_FORMAT_GREY8);
  nullCall.source = shortCall.source;
  nullCall.src.data = nullCall.source.data();
  ASSERT_EQ(pxlraw_convert(&nullCall.src, nullptr, &nullCall.out), pxl::statusOk);
  EXPECT_EQ(shortCall.dest, nullCall.dest);
}

TEST(RawQualityRecords, InitWritesTheDefaults) {
  pxlraw_Options o;
  std::memset(&o, 0xEE, sizeof o);
  ASSERT_EQ(pxlraw_initOptions(&o, sizeof o), pxl::statusOk);
  EXPECT_EQ(o.demosaic, PXLRAW_DEMOSAIC_BILINEAR);
  const std::int32_t identity[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
  EXPECT_EQ(std::memcmp(o.colourMatrix, identity, sizeof identity), 0);
  EXPECT_EQ(o.curve, PXLRAW_CURVE_LINEAR);
  EXPECT_EQ(o.gamma, 2.2);
  EXPECT_EQ(o.curveTable, nullptr);
}

// ---- Against the model --------------------------------------------------------

// Sizes of one and two rows (or columns), where the borders meet, and
// larger ones with an inside.
const std::int32_t kSizes[] = {1, 2, 3, 4, 5, 6, 8, 9};

class RawQualityModel : public ::testing::TestWithParam<bool> {};

TEST_P(RawQualityModel, EveryDepthPatternFormatAndSize) {
  std::set<std::string> vetoed;
  if (GetParam()) vetoed = {"pxlraw_convert"};
  pxltest::HookRecorder hook(vetoed);
  for (const rawtest::Depth& d : kDepths)
    for (std::int32_t pattern = 0; pattern <= PXLRAW_MONOCHROME; ++pattern)
      for (std::int32_t format : formatsFor(pattern))
        for (std::int32_t width : kSizes)
          for (std::int32_t height : kSizes) {
            if (width % rawtest::groupOf(d) != 0) continue;
            QualityCase q;
            q.base.width = width;
            q.base.height = height;
            q.base.depth = d;
            q.base.pattern = pattern;
            q.base.format = format;
            rawtest::randomOptions(q.base);
            q.base.defaultOptions = false;
            q.base.outputPadding = 2 * pxltest::randomInt(0, 3);
            randomQuality(q);
            ASSERT_TRUE(runCase(q)) << q.describe();
          }
}

INSTANTIATE_TEST_SUITE_P(Paths, RawQualityModel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "portable" : "widest"; });

TEST(RawQualityModel, WideRows) {
  for (const rawtest::Depth& d : kDepths)
    for (std::int32_t pattern = 0; pattern <= PXLRAW_MONOCHROME; ++pattern)
      for (std::int32_t format : formatsFor(pattern)) {
        QualityCase q;
        q.base.width = pxltest::randomInt(10, 140) / 4 * 4;
        q.base.height = pxltest::randomInt(2, 6);
        q.base.depth = d;
        q.base.pattern = pattern;
        q.base.format = format;
        rawtest::randomOptions(q.base);
        q.base.defaultOptions = false;
        randomQuality(q);
        ASSERT_TRUE(runCase(q)) << q.describe();
      }
}

// Every band of frames up to 8 rows is what the whole frame has: the
// gradient method reads two rows either side of a band.
TEST(RawQualityRows, EveryBandEqualsTheModel) {
  const rawtest::Depth depths[] = {{PXLRAW_PACKING_8BIT, 8}, {PXLRAW_PACKING_16LE, 12}};
  for (const rawtest::Depth& d : depths)
    for (std::int32_t pattern = 0; pattern < 4; ++pattern)
      for (std::int32_t height = 1; height <= 8; ++height)
        for (std::int32_t first = 0; first < height; ++first)
          for (std::int32_t count = 1; first + count <= height; ++count) {
            QualityCase q;
            q.base.width = pxltest::randomInt(1, 9);
            q.base.height = height;
            q.base.depth = d;
            q.base.pattern = pattern;
            q.base.format = pxltest::randomInt(1, PXLRAW_FORMAT_BGRA32);
            rawtest::randomOptions(q.base);
            q.base.defaultOptions = false;
            randomQuality(q);
            q.quality.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
            ASSERT_TRUE(runCase(q, first, count))
                << q.describe() << " rows " << first << " + " << count;
          }
}

}  // namespace
