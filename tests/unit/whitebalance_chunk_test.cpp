// White-balanced RGBI by chunks: bands of an image with their neighbour
// rows equal the whole-image planes, the neighbour-row choices of one-row
// chunks, and the two hook consultations of a chunk without neighbours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "hook_recorder.h"
#include "whitebalance_model.h"

namespace {

using namespace wbtest;

// A copy of rows [first, first + count) of an image in memory of its own,
// ending at a protected page, so the chunk can reach no other image row.
pxltest::GuardedBuffer isolatedRows(const Mosaic& m, std::int32_t first, std::int32_t count) {
  pxltest::GuardedBuffer rows(m.width, count, m.stride);
  for (std::int32_t r = 0; r < count; ++r) std::memcpy(rows.row(r), m.row(first + r), m.width);
  return rows;
}

// Converts rows [first, first + count) of `m` as a chunk with the given
// pattern type, its image neighbours (when inside the image) copied to
// isolated rows, into the matching rows of `d`.
std::uint32_t convertBand(const Mosaic& m, std::int32_t first, std::int32_t count, int type,
                          const Balance& b, Destination& d) {
  const pxltest::GuardedBuffer rows = isolatedRows(m, first, count);
  const bool hasAbove = first > 0, hasBelow = first + count < m.height;
  const pxltest::GuardedBuffer above = isolatedRows(m, hasAbove ? first - 1 : 0, 1);
  const pxltest::GuardedBuffer below = isolatedRows(m, hasBelow ? first + count : 0, 1);
  return wbtest::convertChunk(m.width, count, rows.data(), hasAbove ? above.data() : nullptr,
                              hasBelow ? below.data() : nullptr, rows.stride(), type, b, d,
                              first);
}

Planes wholeImage(const Mosaic& m, int type, const Balance& b) {
  Destination d(m.width, m.height);
  EXPECT_EQ(wbtest::convertWhole(m.width, m.height, m.row(0), m.stride, type, b, d), statusOk);
  return d.read();
}

// Random splits of random images into bands that start at even rows: the
// bands' planes equal the whole-image planes byte for byte.
TEST(WhiteBalancedChunk, EvenStartBandsEqualTheWholeImage) {
  for (int trial = 0; trial < 300; ++trial) {
    const int type = trial % 4;
    const auto w = static_cast<std::int32_t>(pxltest::randomInt(1, 40));
    const auto h = static_cast<std::int32_t>(trial == 0 ? 8 : pxltest::randomInt(2, 24));
    const Mosaic m = Mosaic::random(w, h, pxltest::randomInt(0, 2));
    const Balance b = wbtest::randomBalance();
    std::vector<std::int32_t> starts{0};
    if (trial == 0) {
      starts = {0, 2, 6};  // rows 0-1, 2-5, 6-7
    } else {
      for (std::int32_t r = 2; r < h; r += 2)
        if (pxltest::randomInt(0, 2) == 0) starts.push_back(r);
    }
    Destination d(w, h);
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::int32_t end = k + 1 < starts.size() ? starts[k + 1] : h;
      ASSERT_EQ(convertBand(m, starts[k], end - starts[k], type, b, d), statusOk);
    }
    ASSERT_TRUE(d.untouchedOutside());
    ASSERT_TRUE(wbtest::samePlanes(d.read(), wholeImage(m, type, b)))
        << "trial " << trial << ", " << w << "x" << h << " type " << type;
  }
}

// A band that starts at an odd row converts correctly with the pattern type
// whose row 0 is that row's layout (type 0's row 1 is type 2's row 0).
TEST(WhiteBalancedChunk, OddStartBandWithMatchingPatternType) {
  const int typeOfOddRows[4] = {2, 3, 0, 1};
  for (int trial = 0; trial < 80; ++trial) {
    const int type = trial % 4;
    const auto w = static_cast<std::int32_t>(pxltest::randomInt(1, 30));
    const auto h = static_cast<std::int32_t>(pxltest::randomInt(3, 16));
    const Mosaic m = Mosaic::random(w, h);
    const Balance b = wbtest::randomBalance();
    const auto first = static_cast<std::int32_t>(2 * pxltest::randomInt(0, (h - 2) / 2) + 1);
    const auto count = static_cast<std::int32_t>(pxltest::randomInt(1, h - first));
    Destination d(w, h);
    ASSERT_EQ(convertBand(m, first, count, typeOfOddRows[type], b, d), statusOk);
    const Planes whole = wholeImage(m, type, b), band = d.read();
    for (int p = 0; p < 4; ++p)
      for (std::int32_t r = 0; r < h; ++r) {
        const bool inBand = r >= first && r < first + count;
        if (!inBand) {
          ASSERT_TRUE(d.rowUntouched(r)) << "row " << r;
          continue;
        }
        for (std::int32_t c = 0; c < w; ++c)
          ASSERT_EQ(band.plane[p][r * w + c], whole.plane[p][r * w + c])
              << "type " << type << " rows " << first << "+" << count << " plane " << p
              << " row " << r << " column " << c;
      }
    ASSERT_TRUE(d.untouchedOutside());
  }
}

// A one-row chunk takes its vertical neighbours from the given rows: with
// only rowAbove it is both neighbours, with only rowBelow likewise (the row
// below has the colour parity of the row above), with both rows null the
// row stands in for itself, as a one-row image.
TEST(WhiteBalancedChunk, OneRowChunkNeighbours) {
  for (int trial = 0; trial < 60; ++trial) {
    const int type = trial % 4;
    const auto w = static_cast<std::int32_t>(pxltest::randomInt(1, 20));
    const Mosaic row = Mosaic::random(w, 1), other = Mosaic::random(w, 2);
    const Balance b = wbtest::randomBalance();
    struct Case {
      const std::uint8_t* above;
      const std::uint8_t* below;
      const std::uint8_t* modelAbove;
      const std::uint8_t* modelBelow;
    };
    const std::uint8_t* a = other.row(0);
    const std::uint8_t* z = other.row(1);
    const Case cases[] = {{a, z, a, z},
                          {a, nullptr, a, a},
                          {nullptr, z, z, z},
                          {nullptr, nullptr, row.row(0), row.row(0)}};
    for (const Case& c : cases) {
      Destination d(w, 1);
      ASSERT_EQ(wbtest::convertChunk(w, 1, row.row(0), c.above, c.below, w, type, b, d),
                statusOk);
      ASSERT_TRUE(d.untouchedOutside());
      ASSERT_TRUE(wbtest::samePlanes(
          d.read(), wbtest::model::convert(w, row.rows(0, 1), c.modelAbove, c.modelBelow,
                                           type, b)))
          << "case " << (&c - cases) << " width " << w << " type " << type;
    }
  }
}

// Multi-row chunks with one neighbour: without rowAbove row 0 mirrors to
// row 1 as at an image's top; without rowBelow the last row mirrors to the
// row above it.
TEST(WhiteBalancedChunk, MissingNeighbourMirrorsInsideTheChunk) {
  for (int trial = 0; trial < 60; ++trial) {
    const int type = trial % 4;
    const auto w = static_cast<std::int32_t>(pxltest::randomInt(1, 20));
    const auto h = static_cast<std::int32_t>(pxltest::randomInt(2, 7));
    const Mosaic m = Mosaic::random(w, h), extra = Mosaic::random(w, 1);
    const Balance b = wbtest::randomBalance();
    for (const bool aboveGiven : {false, true}) {
      const std::uint8_t* above = aboveGiven ? extra.row(0) : nullptr;
      const std::uint8_t* below = aboveGiven ? nullptr : extra.row(0);
      Destination d(w, h);
      ASSERT_EQ(wbtest::convertChunk(w, h, m.row(0), above, below, m.stride, type, b, d),
                statusOk);
      ASSERT_TRUE(wbtest::samePlanes(
          d.read(), wbtest::model::convert(w, m.rows(0, h), above, below, type, b)));
    }
  }
}

// Without neighbour rows a chunk is a whole image, and a set hook is asked
// twice: chunk name first, whole-image name second. With a neighbour row it
// is asked once. Vetoes change nothing: both accelerated entries decline.
TEST(WhiteBalancedChunk, HookConsultations) {
  const Mosaic m = Mosaic::random(11, 6, 1), extra = Mosaic::random(11, 1);
  const Balance b{0.8, 1.1, 1.9, 0.2, 0.7, 0.1};
  struct Case {
    const std::uint8_t* above;
    const std::uint8_t* below;
    std::vector<std::string> names;
  };
  const Case cases[] = {{nullptr, nullptr, {kChunkName, kWholeName}},
                        {extra.row(0), nullptr, {kChunkName}},
                        {nullptr, extra.row(0), {kChunkName}},
                        {extra.row(0), extra.row(0), {kChunkName}}};
  for (const Case& c : cases) {
    const Planes expected = wbtest::model::convert(11, m.rows(0, 6), c.above, c.below, 1, b);
    for (const auto& vetoed : {std::set<std::string>{}, std::set<std::string>{kChunkName},
                               std::set<std::string>{kChunkName, kWholeName}}) {
      pxltest::HookRecorder hook(vetoed);
      Destination d(11, 6);
      ASSERT_EQ(wbtest::convertChunk(11, 6, m.row(0), c.above, c.below, m.stride, 1, b, d),
                statusOk);
      EXPECT_EQ(hook.names(), c.names) << "case " << (&c - cases);
      EXPECT_TRUE(wbtest::samePlanes(d.read(), expected));
    }
  }
}

TEST(WhiteBalancedChunk, UntypedForwardsWithTypeThree) {
  const Mosaic m = Mosaic::random(7, 4), extra = Mosaic::random(7, 2);
  const Balance b{1.2, 1.0, 0.7, 0.25, 0.5, 0.25};
  pxltest::HookRecorder hook;
  Destination d(7, 4);
  ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBIChunk(
                7, 4, m.row(0), extra.row(0), extra.row(1), m.stride, b.redGain, b.greenGain,
                b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, d.plane(0), d.plane(1),
                d.plane(2), d.plane(3), d.stride()),
            statusOk);
  EXPECT_EQ(hook.names(), std::vector<std::string>{kChunkName});
  EXPECT_TRUE(d.untouchedOutside());
  EXPECT_TRUE(wbtest::samePlanes(
      d.read(), wbtest::model::convert(7, m.rows(0, 4), extra.row(0), extra.row(1), 3, b)));
}

}  // namespace
