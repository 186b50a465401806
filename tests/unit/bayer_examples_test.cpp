// Fixed vectors for the Bayer conversions: the worked 4 x 4 example in
// every output, the rounding difference of the portable packed paths, and
// the one-column and one-row results we chose.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bayer_model.h"
#include "bayer_runs.h"
#include "guarded_buffer.h"
#include "hook_recorder.h"

namespace {

using pxltest::BayerShape;
using pxltest::GuardedBuffer;
using pxltest::PackedPath;
using pxltest::RgbPlanes;
using Rows = std::vector<std::vector<std::uint8_t>>;

// A mosaic of the given rows (all of one width), ending at a guard page.
GuardedBuffer mosaicOf(const Rows& rows) {
  const auto width = static_cast<std::int32_t>(rows[0].size());
  GuardedBuffer image(width, static_cast<std::int32_t>(rows.size()), width);
  for (std::size_t r = 0; r < rows.size(); ++r)
    std::copy(rows[r].begin(), rows[r].end(), image.row(static_cast<std::int32_t>(r)));
  return image;
}

std::vector<std::uint8_t> flatten(const Rows& rows) {
  std::vector<std::uint8_t> flat;
  for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
  return flat;
}

RgbPlanes planesOf(const Rows& red, const Rows& green, const Rows& blue) {
  RgbPlanes planes;
  planes.width = static_cast<int>(red[0].size());
  planes.height = static_cast<int>(red.size());
  planes.red = flatten(red);
  planes.green = flatten(green);
  planes.blue = flatten(blue);
  return planes;
}

BayerShape tightShape(const GuardedBuffer& m, std::int32_t patternType) {
  return {m.width(), m.height(), m.stride(), m.width(), patternType};
}

// Every output of the library for one mosaic, checked against one set of
// planes: planar and greyscale with unit weights exactly; packed pels from
// the portable path (whose vertical means truncate; callers pick mosaics
// where that changes nothing, or pass the truncated planes).
void expectEveryOutput(const GuardedBuffer& mosaic, std::int32_t patternType,
                       const RgbPlanes& expected, const RgbPlanes& expectedPortablePacked) {
  const BayerShape shape = tightShape(mosaic, patternType);
  const auto planar = pxltest::runBayerPlanar(mosaic.data(), shape);
  ASSERT_EQ(planar.status, statusOk);
  EXPECT_TRUE(pxltest::samePlanes(planar.planes, expected));
  EXPECT_TRUE(planar.canaries);

  const struct {
    double r, g, b;
    const std::vector<std::uint8_t>& plane;
  } unitWeights[] = {{1, 0, 0, expected.red}, {0, 1, 0, expected.green}, {0, 0, 1, expected.blue}};
  for (const auto& w : unitWeights) {
    const auto grey = pxltest::runBayerGrey(mosaic.data(), shape, w.r, w.g, w.b);
    ASSERT_EQ(grey.status, statusOk);
    EXPECT_TRUE(pxltest::sameImage(grey.grey, w.plane, expected.width))
        << "weights " << w.r << ", " << w.g << ", " << w.b;
    EXPECT_TRUE(grey.canaries);
  }

  EXPECT_TRUE(
      pxltest::portablePackedIs<std::uint16_t>(mosaic.data(), shape, expectedPortablePacked));
  EXPECT_TRUE(
      pxltest::portablePackedIs<std::uint32_t>(mosaic.data(), shape, expectedPortablePacked));
}

const Rows workedMosaic = {
    {10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}};

// Pattern type 1 (R G / G B).
const RgbPlanes workedPlanes = planesOf(
    {{10, 20, 30, 30}, {50, 60, 70, 70}, {90, 100, 110, 110}, {90, 100, 110, 110}},
    {{20, 20, 30, 40}, {55, 60, 70, 75}, {95, 100, 110, 115}, {130, 140, 150, 150}},
    {{60, 60, 70, 80}, {60, 60, 70, 80}, {100, 100, 110, 120}, {140, 140, 150, 160}});

TEST(BayerWorkedExample, PatternType1GivesTheTabledPlanesInEveryOutput) {
  const GuardedBuffer mosaic = mosaicOf(workedMosaic);
  // The row means of this mosaic all have even sums, so truncation changes
  // nothing and the portable packed pels follow the same planes.
  expectEveryOutput(mosaic, 1, workedPlanes, workedPlanes);
}

// Types 1 and 2 put green on the same sites, so the green plane is the
// same; red and blue change places. Row 0 keeps its own horizontal green
// 20 20 30 40, not the second row's 50 60 70 70.
TEST(BayerWorkedExample, PatternType2ExchangesRedAndBlueAndKeepsRow0Green) {
  const GuardedBuffer mosaic = mosaicOf(workedMosaic);
  RgbPlanes type2 = workedPlanes;
  std::swap(type2.red, type2.blue);
  EXPECT_EQ(std::vector<std::uint8_t>(type2.green.begin(), type2.green.begin() + 4),
            (std::vector<std::uint8_t>{20, 20, 30, 40}));
  expectEveryOutput(mosaic, 2, type2, type2);
}

// Row 0 of 200, rows below of 10: row 0's green is its own 200 for every
// pattern type, in every output and on both paths (the widths of 16 and 24
// are accelerated where the processor allows, 4 and 13 never). Greyscale
// (0.299, 0.587, 0.114), scaled (77, 150, 29): a red row 0 gives
// (77 * 200 + 150 * 200 + 29 * 10) >> 8 = 178, a blue row 0 (types 2, 3)
// (77 * 10 + 150 * 200 + 29 * 200) >> 8 = 142.
TEST(BayerRowZeroGreen, IsRowZerosOwnGreenForEveryPatternTypeAndPath) {
  for (const std::int32_t width : {4, 13, 16, 24})
    for (const std::int32_t height : {2, 3, 4, 6})
      for (std::int32_t type = 0; type < 4; ++type)
        for (const bool veto : {false, true}) {
          SCOPED_TRACE(::testing::Message() << width << " x " << height << ", type " << type
                                            << (veto ? ", hook vetoes" : ""));
          Rows rows(static_cast<std::size_t>(height), std::vector<std::uint8_t>(width, 10));
          rows[0].assign(width, 200);
          const GuardedBuffer mosaic = mosaicOf(rows);
          const BayerShape shape = tightShape(mosaic, type);
          pxltest::HookRecorder hook(
              veto ? std::set<std::string>{"pxl_convertBayer8ToGreyscaleTyped",
                                           "pxl_convertBayer8ToRGBTyped",
                                           "pxl_convertBayer8ToPacked16Typed",
                                           "pxl_convertBayer8ToPacked32Typed"}
                   : std::set<std::string>{});
          const std::vector<std::uint8_t> row0(width, 200);
          const auto planar = pxltest::runBayerPlanar(mosaic.data(), shape);
          ASSERT_EQ(planar.status, statusOk);
          EXPECT_EQ(std::vector<std::uint8_t>(planar.planes.green.begin(),
                                              planar.planes.green.begin() + width),
                    row0);
          EXPECT_TRUE(planar.canaries);
          const auto green = pxltest::runBayerGrey(mosaic.data(), shape, 0, 1, 0);
          ASSERT_EQ(green.status, statusOk);
          EXPECT_EQ(std::vector<std::uint8_t>(green.grey.begin(), green.grey.begin() + width),
                    row0);
          const auto grey = pxltest::runBayerGrey(mosaic.data(), shape, 0.299, 0.587, 0.114);
          ASSERT_EQ(grey.status, statusOk);
          EXPECT_EQ(std::vector<std::uint8_t>(grey.grey.begin(), grey.grey.begin() + width),
                    std::vector<std::uint8_t>(width, type < 2 ? 178 : 142));
          const auto p32 =
              pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape, PackedPath::Dispatched);
          ASSERT_EQ(p32.status, statusOk);
          const auto p16 =
              pxltest::runBayerPacked<std::uint16_t>(mosaic.data(), shape, PackedPath::Dispatched);
          ASSERT_EQ(p16.status, statusOk);
          for (std::int32_t c = 0; c < width; ++c) {
            EXPECT_EQ((p32.pels[c] >> 8) & 0xFF, 200u) << "column " << c;
            EXPECT_EQ((p16.pels[c] >> 5) & 0x3F, 200u >> 2) << "column " << c;
          }
          // Every output equals the model, whose row 0 keeps Gh[0].
          const pxltest::RgbPlanes model =
              pxltest::modelOf(mosaic, type, pxltest::VerticalMean::Rounded);
          EXPECT_TRUE(pxltest::samePlanes(planar.planes, model));
        }
}

TEST(BayerWorkedExample, PackedPelTables) {
  const GuardedBuffer mosaic = mosaicOf(workedMosaic);
  const BayerShape shape = tightShape(mosaic, 1);
  const std::vector<std::uint16_t> pels16 = {
      0x08A7, 0x10A7, 0x18E8, 0x194A, 0x31A7, 0x39E7, 0x4228, 0x424A,
      0x5AEC, 0x632C, 0x6B6D, 0x6B8F, 0x5C11, 0x6471, 0x6CB2, 0x6CB4};
  const std::vector<std::uint32_t> pels32 = {
      0x0A143C, 0x14143C, 0x1E1E46, 0x1E2850, 0x32373C, 0x3C3C3C, 0x464646, 0x464B50,
      0x5A5F64, 0x646464, 0x6E6E6E, 0x6E7378, 0x5A828C, 0x648C8C, 0x6E9696, 0x6E96A0};
  // No row mean here depends on its rounding, so both paths give the table.
  for (const PackedPath path : {PackedPath::Portable, PackedPath::Dispatched}) {
    const auto p16 = pxltest::runBayerPacked<std::uint16_t>(mosaic.data(), shape, path);
    EXPECT_EQ(p16.status, statusOk);
    EXPECT_EQ(p16.pels, pels16);
    const auto p32 = pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape, path);
    EXPECT_EQ(p32.status, statusOk);
    EXPECT_EQ(p32.pels, pels32);
  }
  // The first pel's bytes in memory: A7 08 and 3C 14 0A 00.
  const std::uint16_t first16 = pels16[0];
  const std::uint32_t first32 = pels32[0];
  const auto* b16 = reinterpret_cast<const std::uint8_t*>(&first16);
  const auto* b32 = reinterpret_cast<const std::uint8_t*>(&first32);
  EXPECT_EQ(std::vector<std::uint8_t>(b16, b16 + 2), (std::vector<std::uint8_t>{0xA7, 0x08}));
  EXPECT_EQ(std::vector<std::uint8_t>(b32, b32 + 4),
            (std::vector<std::uint8_t>{0x3C, 0x14, 0x0A, 0x00}));
}

// Pattern type 1, three rows: the red of the blue row between two red rows
// is the mean of the red rows above and below.
TEST(BayerVerticalMean, PortablePackedTruncatesWherePlanarRoundsHalfUp) {
  const struct {
    std::uint8_t above, below;
    std::uint8_t planarRed, portablePackedRed, red5Bits;
  } cases[] = {{11, 90, 51, 50, 6}, {15, 16, 16, 15, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << +c.above << "/" << +c.below);
    const GuardedBuffer mosaic = mosaicOf({{c.above, 0}, {0, 0}, {c.below, 0}});
    const BayerShape shape = tightShape(mosaic, 1);
    const auto planar = pxltest::runBayerPlanar(mosaic.data(), shape);
    EXPECT_EQ(planar.planes.r(1, 0), c.planarRed);
    const auto grey = pxltest::runBayerGrey(mosaic.data(), shape, 1, 0, 0);
    EXPECT_EQ(grey.grey[2], c.planarRed);
    const auto p32 =
        pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape, PackedPath::Portable);
    EXPECT_EQ((p32.pels[2] >> 16) & 0xFF, c.portablePackedRed);
    const auto p16 =
        pxltest::runBayerPacked<std::uint16_t>(mosaic.data(), shape, PackedPath::Portable);
    EXPECT_EQ(p16.pels[2] >> 11, c.red5Bits);
  }
}

// One column: the colour sampled at odd columns has none; it copies the
// column's own sample. Pattern type 0 (G R / B G): red rows hold green at
// column 0, blue rows blue.
TEST(BayerChosenEdges, OneColumnCopiesTheSampleForTheAbsentColour) {
  const GuardedBuffer mosaic = mosaicOf({{10}, {50}, {20}, {90}});
  // Horizontal rows: Gh = Rh = 10 | Bh = Gh = 50 | Gh = Rh = 20 | Bh = Gh = 90.
  const RgbPlanes expected = planesOf({{10}, {15}, {20}, {20}},  // red
                                      {{10}, {33}, {45}, {90}},  // green: blends at rows 1, 2
                                      {{50}, {50}, {70}, {90}});
  RgbPlanes truncated = expected;  // m(10, 20) = 15 either way; m(50, 90) = 70 either way
  expectEveryOutput(mosaic, 0, expected, truncated);
}

// One row: the missing colour has no source row; it takes the row's
// horizontal green. E and O are the even- and odd-column rows of
// 10 200 30 100 70.
TEST(BayerChosenEdges, OneRowTakesItsHorizontalGreenForTheMissingColour) {
  const GuardedBuffer mosaic = mosaicOf({{10, 200, 30, 100, 70}});
  const Rows e = {{10, 20, 30, 50, 70}};
  const Rows o = {{200, 200, 150, 100, 100}};
  const struct {
    std::int32_t type;
    RgbPlanes planes;
  } cases[] = {
      {0, planesOf(o, e, e)},  // G R: green E, red O, blue = green
      {1, planesOf(e, o, o)},  // R G: red E, green O, blue = green
      {2, planesOf(o, o, e)},  // B G: blue E, green O, red = green
      {3, planesOf(e, e, o)},  // G B: green E, blue O, red = green
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pattern type " << c.type);
    expectEveryOutput(mosaic, c.type, c.planes, c.planes);
  }
}

TEST(BayerChosenEdges, OnePixelGivesItsSampleInEveryColour) {
  const GuardedBuffer mosaic = mosaicOf({{77}});
  for (std::int32_t type = 0; type < 4; ++type) {
    const RgbPlanes expected = planesOf({{77}}, {{77}}, {{77}});
    expectEveryOutput(mosaic, type, expected, expected);
  }
}

TEST(BayerGreyscale, TwoByTwoRedWeightGivesTheRedSampleInBothRows) {
  const GuardedBuffer mosaic = mosaicOf({{10, 20}, {30, 40}});  // G R / B G
  const auto grey = pxltest::runBayerGrey(mosaic.data(), tightShape(mosaic, 0), 1, 0, 0);
  EXPECT_EQ(grey.status, statusOk);
  EXPECT_EQ(grey.grey, (std::vector<std::uint8_t>{20, 20, 20, 20}));
}

}  // namespace
