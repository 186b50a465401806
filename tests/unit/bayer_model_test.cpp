// Every Bayer export against the plain model of tests/support/bayer_model.h
// on random mosaics: all pattern types, widths 1 to 70, heights 1 to 10 and
// a few larger frames, padded strides, sources ending at a guard page and
// destinations surrounded by canaries.
//
// Greyscale and planar output equal the model whichever path runs. Packed
// output is checked on the portable path (the hook vetoes the accelerated
// one), against the model with truncated vertical means.
#include <gtest/gtest.h>

#include <cstdint>

#include "bayer_model.h"
#include "bayer_runs.h"

namespace {

using pxltest::BayerShape;
using pxltest::PackedPath;
using pxltest::VerticalMean;

struct Weights {
  double red, green, blue;
};

// Scaled sums 256, 255, 255, 257 and the unit weights.
constexpr Weights weightTable[] = {
    {0.299, 0.587, 0.114}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.2126, 0.7152, 0.0722},
    {0.002, 0.002, 0.996}, {1, 0, 0},                   {0, 1, 0},
    {0, 0, 1},
};

// Runs every export on one random mosaic of `shape` (dstStride in
// destination units) and compares with the model.
void compareWithModel(const BayerShape& shape, const Weights& weights) {
  SCOPED_TRACE(::testing::Message() << shape.width << " x " << shape.height << ", type "
                                    << shape.patternType << ", strides " << shape.srcStride
                                    << "/" << shape.dstStride);
  const pxltest::GuardedBuffer mosaic = pxltest::randomMosaic(shape);
  const auto rounded = pxltest::modelOf(mosaic, shape.patternType, VerticalMean::Rounded);
  const auto truncated = pxltest::modelOf(mosaic, shape.patternType, VerticalMean::Truncated);

  const auto planar = pxltest::runBayerPlanar(mosaic.data(), shape);
  ASSERT_EQ(planar.status, statusOk);
  EXPECT_TRUE(pxltest::samePlanes(planar.planes, rounded));
  EXPECT_TRUE(planar.canaries);

  const auto grey =
      pxltest::runBayerGrey(mosaic.data(), shape, weights.red, weights.green, weights.blue);
  ASSERT_EQ(grey.status, statusOk);
  EXPECT_TRUE(pxltest::sameImage(
      grey.grey, pxltest::bayerGreyModel(rounded, weights.red, weights.green, weights.blue),
      shape.width))
      << "weights " << weights.red << ", " << weights.green << ", " << weights.blue;
  EXPECT_TRUE(grey.canaries);

  EXPECT_TRUE(pxltest::portablePackedIs<std::uint16_t>(mosaic.data(), shape, truncated));
  EXPECT_TRUE(pxltest::portablePackedIs<std::uint32_t>(mosaic.data(), shape, truncated));
}

TEST(BayerModelComparison, SmallMosaicsOfEveryPatternType) {
  int weightIndex = 0;
  for (std::int32_t type = 0; type < 4; ++type)
    for (std::int32_t height = 1; height <= 10; ++height)
      for (std::int32_t width = 1; width <= 70; ++width) {
        // Strides from tight to a few bytes (pels) of padding.
        const BayerShape shape{width, height, width + (width + height) % 5,
                               width + (width * 3 + height + type) % 4, type};
        compareWithModel(shape, weightTable[weightIndex++ % std::size(weightTable)]);
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasFailure()) return;
      }
}

TEST(BayerModelComparison, LargerFrames) {
  // 2049 and 2050 cross the 2048-byte section of the packed scratch block.
  const BayerShape shapes[] = {
      {640, 7, 656, 648, 0}, {129, 33, 129, 131, 1}, {2049, 3, 2049, 2049, 2},
      {2050, 5, 2064, 2051, 3}, {96, 64, 100, 96, 1},
  };
  int weightIndex = 0;
  for (const BayerShape& shape : shapes)
    compareWithModel(shape, weightTable[weightIndex++ % std::size(weightTable)]);
}

// Through the dispatch, packed output is the model with one rounding rule
// for the whole image: truncated (portable) or rounded (accelerated).
TEST(BayerModelComparison, DispatchedPackedOutputIsTheModelWithEitherMeanOnly) {
  for (const BayerShape& shape : {BayerShape{16, 4, 16, 16, 0}, BayerShape{24, 6, 32, 24, 3},
                                  BayerShape{21, 5, 21, 21, 1}}) {
    const pxltest::GuardedBuffer mosaic = pxltest::randomMosaic(shape);
    const auto rounded = pxltest::modelOf(mosaic, shape.patternType, VerticalMean::Rounded);
    const auto truncated = pxltest::modelOf(mosaic, shape.patternType, VerticalMean::Truncated);
    const auto p32 =
        pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape, PackedPath::Dispatched);
    ASSERT_EQ(p32.status, statusOk);
    EXPECT_TRUE(p32.canaries);
    const auto asRounded = pxltest::bayerPelsModel<std::uint32_t>(rounded);
    const auto asTruncated = pxltest::bayerPelsModel<std::uint32_t>(truncated);
    EXPECT_TRUE(p32.pels == asRounded || p32.pels == asTruncated);
  }
}

}  // namespace
