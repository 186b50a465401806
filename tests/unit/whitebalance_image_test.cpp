// White-balanced RGBI of a whole image: fixed vectors, the scaling of gains
// and weights with their saturations, the checks and their order, dispatch,
// the one-row and one-column choices, and the plane-by-plane comparison
// with the plain model on random mosaics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "hook_recorder.h"
#include "whitebalance_model.h"

namespace {

using namespace wbtest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using wbtest::kWholeName;

Planes convertOk(const Mosaic& m, int type, const Balance& b) {
  Destination d(m.width, m.height);
  EXPECT_EQ(wbtest::convertWhole(m.width, m.height, m.row(0), m.stride, type, b, d), statusOk);
  EXPECT_TRUE(d.untouchedOutside());
  return d.read();
}

Mosaic uniform(std::int32_t w, std::int32_t h, std::uint8_t value) {
  Mosaic m(w, h);
  std::memset(m.bytes.data(), value, m.bytes.size());
  return m;
}

TEST(WhiteBalancedImage, WorkedExampleFourByTwo) {
  Mosaic m(4, 2);
  const std::uint8_t rows[2][4] = {{100, 50, 120, 60}, {40, 30, 70, 20}};
  std::memcpy(m.row(0), rows[0], 4);
  std::memcpy(m.row(1), rows[1], 4);
  const Balance b{1.5, 1.0, 2.0, 0.25, 0.5, 0.25};
  Planes expected(4, 2);
  const std::uint8_t table[4][2][4] = {
      {{150, 165, 180, 180}, {150, 165, 180, 180}},
      {{45, 50, 63, 60}, {40, 53, 70, 65}},
      {{60, 60, 50, 40}, {60, 60, 50, 40}},
      {{75, 81, 89, 85}, {72, 82, 92, 87}},
  };
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) expected.at(p, r, c) = table[p][r][c];
  EXPECT_TRUE(wbtest::samePlanes(convertOk(m, 1, b), expected));
  EXPECT_TRUE(wbtest::samePlanes(m.model(1, b), expected)) << "the test's model";
}

// Uniform samples x balanced by one gain g everywhere: every estimate is the
// mean of equal balanced samples, so each plane is min(255, (G x) >> 8).
TEST(WhiteBalancedImage, UniformMosaicsKeepTheirBalancedValue) {
  struct Case {
    std::uint8_t sample;
    double gain;
    std::uint8_t expected;
  };
  const Case cases[] = {{100, 1.0, 100}, {3, 1.5, 4}, {200, 1.5, 255}, {0, 1.5, 0},
                        {255, 1.0, 255}, {128, 0.001953125, 0}, {255, 0.5, 127}};
  for (const Case& c : cases)
    for (int type = 0; type < 4; ++type)
      for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {5, 3}, {16, 9}}) {
        const Planes out =
            convertOk(uniform(w, h, c.sample), type, {c.gain, c.gain, c.gain, 0.25, 0.5, 0.25});
        for (int p = 0; p < 4; ++p)
          for (std::uint8_t v : out.plane[p])
            ASSERT_EQ(v, c.expected) << "sample " << int(c.sample) << " gain " << c.gain
                                     << " type " << type << " " << w << "x" << h << " plane "
                                     << wbtest::kPlaneNames[p];
      }
}

// Gains saturate to 0 .. 65536 and weights to -2^24 .. 2^24 before any
// product, and the intensity is clamped to 0 .. 255: no value wraps.
// A uniform mosaic of one sample value: every plane holds the balanced
// sample of its colour, and the intensity its clamped weighted sum.
struct UniformCase {
  const char* what;
  std::uint8_t sample;
  Balance balance;
  std::uint8_t r, g, b, i;
};

template <std::size_t N>
void expectUniformPlanes(const UniformCase (&cases)[N], std::initializer_list<std::int32_t> widths,
                         std::int32_t height) {
  for (const UniformCase& c : cases)
    for (const std::int32_t width : widths)
      for (int type = 0; type < 4; ++type) {
        const Planes out = convertOk(uniform(width, height, c.sample), type, c.balance);
        const std::uint8_t expected[4] = {c.r, c.g, c.b, c.i};
        for (int p = 0; p < 4; ++p)
          for (std::size_t k = 0; k < out.plane[p].size(); ++k)
            ASSERT_EQ(out.plane[p][k], expected[p])
                << c.what << ", width " << width << ", type " << type << ", plane "
                << wbtest::kPlaneNames[p] << ", byte " << k;
      }
}

TEST(WhiteBalancedImage, GainsAndWeightsSaturateInsteadOfWrapping) {
  const UniformCase cases[] = {
      {"negative gain gives 0", 100, {-0.5, 1.0, 1.0, 0.25, 0.5, 0.25}, 0, 100, 100, 75},
      {"-infinity gain gives 0", 100, {1.0, -kInf, 1.0, 0.25, 0.5, 0.25}, 100, 0, 100, 50},
      {"NaN gain gives 0", 100, {1.0, 1.0, kNaN, 0.25, 0.5, 0.25}, 100, 100, 0, 75},
      {"huge gain saturates", 255, {1e5, 1.0, 1.0, 0.25, 0.5, 0.25}, 255, 255, 255, 255},
      {"huge gain on 1", 1, {1e12, 1.0, 1.0, 0.25, 0.5, 0.25}, 255, 1, 1, 64},
      {"+infinity gain on 0", 0, {kInf, kInf, kInf, 0.25, 0.5, 0.25}, 0, 0, 0, 0},
      {"0.3366 weights on white", 255, {1, 1, 1, 0.3366, 0.3366, 0.3366}, 255, 255, 255, 255},
      {"weight 2.0 counts as 2.0", 100, {1, 1, 1, 2.0, -0.5, -0.5}, 100, 100, 100, 100},
      {"negative sum clamps to 0", 255, {1, 0, 0, -0.5, 1.0, 0.5}, 255, 0, 0, 0},
      {"large sum clamps to 255", 255, {1, 0, 1, 1.5, -0.5, 0.0}, 255, 0, 255, 255},
      {"weights beyond 2^24 clamp", 1, {1, 1, 0, 1e9, -1e9, 1.0}, 1, 1, 0, 0},
      {"clamped weights, red only", 1, {1, 0, 0, 1e9, -1e9, 1.0}, 1, 0, 0, 255},
      {"NaN weight counts 0", 200, {1, 1, 1, kNaN, 0.5, 0.5}, 200, 200, 200, 200},
  };
  expectUniformPlanes(cases, {6}, 4);
}

// Uniform mosaics wide enough for every vector kernel (16 and 32 columns
// per step, with and without a remainder), on the boundaries of the
// vector code's fast forms: weights that scale to exactly +-32768 or just
// beyond 16 bits, weight sums around 257 (the largest whose sums of white
// pixels fit 16 bits), negative weights, and gain factors around 32768 and
// 65536.
TEST(WhiteBalancedImage, WideRowsOnTheBoundariesOfGainsAndWeights) {
  const UniformCase cases[] = {
      {"weights 128, -127, 0", 255, {1, 1, 1, 128, -127, 0}, 255, 255, 255, 255},
      {"weights -128, 129, 0", 255, {1, 1, 1, -128, 129, 0}, 255, 255, 255, 255},
      {"weights -128, 127, 2", 255, {1, 1, 1, -128, 127, 2}, 255, 255, 255, 255},
      {"weights -128, 128, 1 on 100", 100, {1, 1, 1, -128, 128, 1}, 100, 100, 100, 100},
      {"weight sum 257/256", 255, {1, 1, 1, 257.0 / 256, 0, 0}, 255, 255, 255, 255},
      {"weight sum 258/256", 255, {1, 1, 1, 129.0 / 256, 129.0 / 256, 0}, 255, 255, 255, 255},
      {"weights -1/256, 257/256", 255, {1, 1, 1, -1.0 / 256, 257.0 / 256, 0}, 255, 255, 255, 255},
      {"negative sum of red only", 255, {1, 0, 0, -1.0, 1.5, 0.5}, 255, 0, 0, 0},
      {"gain 127.99609375", 255, {32767.0 / 256, 1, 1, 1, 0, 0}, 255, 255, 255, 255},
      {"gain 128.5", 255, {32896.0 / 256, 1, 32897.0 / 256, 0, 0, 1}, 255, 255, 255, 255},
      {"gains 128.5 on 1", 1, {32896.0 / 256, 32897.0 / 256, 1, 0, 1, 0}, 128, 128, 1, 128},
      {"gain 255.99609375 on 1", 1, {65535.0 / 256, 256, 1e9, 0.25, 0.5, 0.25}, 255, 255, 255, 255},
      {"gain 200 on 1", 1, {1, 200, 1, 0, 1, 0}, 1, 200, 1, 200},
      {"gains 0, 1/256, 2/256", 255, {0, 1.0 / 256, 2.0 / 256, 0, 0, 1}, 0, 0, 1, 1},
  };
  expectUniformPlanes(cases, {32, 47, 64, 100}, 3);
}

// The sum is tested as |(r + g) + b - 1.0| > 0.01. For sums near 1 the
// difference is exact in double precision and never equals 0.01 itself, so
// the boundary lies between two neighbouring doubles: both are pinned.
TEST(WhiteBalancedImage, IntensityWeightSumBoundary) {
  const double highPass = std::nextafter(1.01, 0.0);
  const double lowPass = std::nextafter(0.99, 1.0);
  ASSERT_LE(highPass - 1.0, 0.01);
  ASSERT_GT(1.01 - 1.0, 0.01);
  ASSERT_LE(1.0 - lowPass, 0.01);
  ASSERT_GT(1.0 - 0.99, 0.01);
  struct Case {
    double r, g, b;
    std::uint32_t status;
  };
  const Case cases[] = {
      {0.3, 0.4, 0.3099, statusOk},          {0.3, 0.4, 0.3101, errIntensityWeightSum},
      {0.3, 0.4, 0.2899, errIntensityWeightSum}, {0.3, 0.4, 0.2901, statusOk},
      {highPass, 0.0, 0.0, statusOk},         {1.01, 0.0, 0.0, errIntensityWeightSum},
      {lowPass, 0.0, 0.0, statusOk},          {0.99, 0.0, 0.0, errIntensityWeightSum},
      {kNaN, 0.5, 0.5, statusOk},             {0.5, 0.5, kNaN, statusOk},
      {kInf, -kInf, 0.0, statusOk},           {kInf, 0.0, 0.0, errIntensityWeightSum},
      {-5.0, 3.0, 3.0, statusOk},             {0.5, 0.5, 0.5, errIntensityWeightSum},
  };
  const Mosaic m = Mosaic::random(5, 3);
  for (const Case& c : cases) {
    Destination d(5, 3);
    const Balance b{1, 1, 1, c.r, c.g, c.b};
    EXPECT_EQ(wbtest::convertWhole(5, 3, m.row(0), m.stride, 0, b, d), c.status)
        << c.r << " " << c.g << " " << c.b;
    if (c.status != statusOk) {
      EXPECT_TRUE(d.untouched());
    }
  }
}

// Both conversion exports check in the same order and write nothing when a
// check fails; gains and neighbour-row pointers are never tested.
TEST(WhiteBalancedImage, ChecksInOrderAndWriteNothing) {
  struct Case {
    std::int32_t width, height, srcStride, dstStride, type;
    double redWeight;
    std::uint32_t status;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 4, 5.0, errBadWidth},       {-1, 1, 8, 8, 0, 0.25, errBadWidth},
      {4, 0, 8, 8, 4, 5.0, errBadHeight},      {4, -5, 8, 8, 0, 0.25, errBadHeight},
      {4, 2, 3, 8, 4, 5.0, errBadStride},      {4, 2, 8, 3, 4, 5.0, errBadStride},
      {4, 2, -8, 8, 0, 0.25, errBadStride},    {4, 2, 8, 8, 4, 5.0, errBadPatternType},
      {4, 2, 8, 8, -1, 0.25, errBadPatternType}, {4, 2, 8, 8, 0, 5.0, errIntensityWeightSum},
      {4, 2, 4, 4, 3, 0.25, statusOk},
  };
  const Mosaic m = Mosaic::random(8, 2);
  for (const Case& c : cases) {
    const Balance b{-1.0, kNaN, -kInf, c.redWeight, 0.5, 0.25};
    Destination whole(8, 2, 0), chunk(8, 2, 0);
    EXPECT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITyped(
                  c.width, c.height, m.row(0), c.srcStride, c.type, b.redGain, b.greenGain,
                  b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, whole.plane(0),
                  whole.plane(1), whole.plane(2), whole.plane(3), c.dstStride),
              c.status)
        << "whole image, case " << (&c - cases);
    EXPECT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
                  c.width, c.height, m.row(0), m.row(1), nullptr, c.srcStride, c.type,
                  b.redGain, b.greenGain, b.blueGain, b.redWeight, b.greenWeight,
                  b.blueWeight, chunk.plane(0), chunk.plane(1), chunk.plane(2),
                  chunk.plane(3), c.dstStride),
              c.status)
        << "chunk, case " << (&c - cases);
    if (c.status != statusOk) {
      EXPECT_TRUE(whole.untouched());
      EXPECT_TRUE(chunk.untouched());
    }
  }
}

// The untyped export is the typed one with pattern type 3; the hook sees the
// typed name once per call, and a veto changes nothing (the accelerated
// entry declines every call).
TEST(WhiteBalancedImage, UntypedForwardsWithTypeThreeAndHookSeesTypedName) {
  const Mosaic m = Mosaic::random(9, 5, 2);
  const Balance b{1.3, 0.9, 1.7, 0.3, 0.59, 0.11};
  const Planes expected = m.model(3, b);
  for (const bool veto : {false, true}) {
    pxltest::HookRecorder hook(veto ? std::set<std::string>{kWholeName}
                                    : std::set<std::string>{});
    Destination d(9, 5);
    EXPECT_EQ(pxl_convertBayer8ToWhiteBalancedRGBI(9, 5, m.row(0), m.stride, b.redGain,
                                                   b.greenGain, b.blueGain, b.redWeight,
                                                   b.greenWeight, b.blueWeight, d.plane(0),
                                                   d.plane(1), d.plane(2), d.plane(3),
                                                   d.stride()),
              statusOk);
    EXPECT_EQ(hook.names(), std::vector<std::string>{kWholeName});
    EXPECT_TRUE(d.untouchedOutside());
    EXPECT_TRUE(wbtest::samePlanes(d.read(), expected));
  }
}

TEST(WhiteBalancedImage, FailingChecksDoNotConsultTheHook) {
  pxltest::HookRecorder hook;
  const Mosaic m = Mosaic::random(4, 2);
  Destination d(4, 2);
  EXPECT_EQ(wbtest::convertWhole(4, 2, m.row(0), 4, 4, wbtest::kNeutral, d),
            errBadPatternType);
  EXPECT_TRUE(hook.names().empty());
}

// A one-row image lets the row stand in for both vertical neighbours: it
// converts like row 0 of the two-row image whose second row repeats it.
// A one-column image lets the column stand in for both horizontal
// neighbours: it converts like column 0 of the image with every sample
// doubled into two columns.
TEST(WhiteBalancedImage, OneRowAndOneColumnStandInForTheirNeighbours) {
  for (int trial = 0; trial < 40; ++trial) {
    const int type = trial % 4;
    const Balance b = wbtest::randomBalance();
    const auto w = static_cast<std::int32_t>(pxltest::randomInt(1, 12));
    const Mosaic row = Mosaic::random(w, 1);
    Mosaic doubledRows(w, 2);
    std::memcpy(doubledRows.row(0), row.row(0), w);
    std::memcpy(doubledRows.row(1), row.row(0), w);
    const Planes one = convertOk(row, type, b), two = convertOk(doubledRows, type, b);
    for (int p = 0; p < 4; ++p)
      for (std::int32_t c = 0; c < w; ++c)
        ASSERT_EQ(one.plane[p][c], two.plane[p][c]) << "one row, plane " << p << " column " << c;

    const auto h = static_cast<std::int32_t>(pxltest::randomInt(1, 12));
    const Mosaic column = Mosaic::random(1, h, 2);
    Mosaic doubledColumns(2, h);
    for (std::int32_t r = 0; r < h; ++r)
      doubledColumns.row(r)[0] = doubledColumns.row(r)[1] = column.row(r)[0];
    const Planes narrow = convertOk(column, type, b), wide = convertOk(doubledColumns, type, b);
    for (int p = 0; p < 4; ++p)
      for (std::int32_t r = 0; r < h; ++r)
        ASSERT_EQ(narrow.plane[p][r], wide.plane[p][2 * r]) << "one column, plane " << p
                                                            << " row " << r;
  }
}

// Every pattern type, widths 1 to 70 and heights 1 to 10, random strides,
// gains and weights: the library equals the model byte for byte. The source
// ends at a protected page and the destinations are canaried.
void expectModelOn(std::int32_t w, std::int32_t h, int type) {
  const Balance b = wbtest::randomBalance();
  const auto pad = static_cast<std::int32_t>(pxltest::randomInt(0, 3));
  pxltest::GuardedBuffer src(w, h, w + pad);
  pxltest::fillRandom(src.data(), src.size());
  std::vector<const std::uint8_t*> rows;
  for (std::int32_t r = 0; r < h; ++r) rows.push_back(src.row(r));
  Destination d(w, h, static_cast<std::int32_t>(pxltest::randomInt(0, 2)));
  ASSERT_EQ(wbtest::convertWhole(w, h, src.data(), src.stride(), type, b, d), statusOk);
  ASSERT_TRUE(d.untouchedOutside()) << w << "x" << h;
  ASSERT_TRUE(wbtest::samePlanes(d.read(), wbtest::model::convert(w, rows, nullptr, nullptr,
                                                                  type, b)))
      << w << "x" << h << " type " << type << " gains " << b.redGain << " " << b.greenGain
      << " " << b.blueGain << " weights " << b.redWeight << " " << b.greenWeight << " "
      << b.blueWeight;
}

TEST(WhiteBalancedImage, EqualsTheModelOnSmallRandomMosaics) {
  for (int type = 0; type < 4; ++type)
    for (std::int32_t w = 1; w <= 70; ++w)
      for (std::int32_t h = 1; h <= 10; ++h) expectModelOn(w, h, type);
}

TEST(WhiteBalancedImage, EqualsTheModelOnLargerRandomMosaics) {
  for (int type = 0; type < 4; ++type)
    for (auto [w, h] : {std::pair{257, 37}, {1000, 3}, {64, 129}, {3, 300}})
      expectModelOn(w, h, type);
}

}  // namespace
