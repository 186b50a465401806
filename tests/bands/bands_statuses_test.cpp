// Argument errors of the band layer: for every family, every combination of
// a table of good and bad values (width, height, both strides, pattern
// type, greyscale weights, intensity weights) gives the status that the
// one-call export gives, in the export's order of checks, with more than
// one band asked for so that the layer's own checks run; a failing call
// writes nothing and starts no band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "families.h"
#include "random_bytes.h"

namespace pxltest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Weights {
  double red, green, blue;
};

TEST(BandStatuses, ArgumentErrorsAreTheExportsInItsOrder) {
  // Enough memory for every destination and source of the table.
  constexpr std::size_t kBytes = 64 * 64 * 4 + 256;
  const auto source = randomBytes(kBytes);
  const std::int32_t widths[] = {-3, 0, 1, 16, 19};
  const std::int32_t heights[] = {-5, 0, 1, 9};
  const std::int32_t strideShifts[] = {-1, 0, 2};  // relative to the least accepted
  const std::int32_t patternTypes[] = {-1, 0, 3, 4};
  const Weights weightSets[] = {
      {0.299, 0.587, 0.114}, {-1e-300, 0.5, 0.5}, {kNaN, 0.5, 0.5},
      {0.5, 0.5, 0.5},       {-0.0, 1.0, 0.0},    {0.5, 0.5, 0.0095},
  };
  std::size_t executorCalls = 0;
  int compared = 0;
  for (const Family& f : families::all()) {
    SCOPED_TRACE(f.name);
    const bool takesPattern = f.kind != Kind::yuv;
    const bool takesWeights = f.weighted || f.kind == Kind::whiteBalanced ||
                              std::string(f.name) == "RGB24ToGreyscale";
    for (const std::int32_t width : widths)
      for (const std::int32_t height : heights)
        for (const std::int32_t srcShift : strideShifts)
          for (const std::int32_t dstShift : strideShifts)
            for (const std::int32_t type : patternTypes) {
              if (!takesPattern && type != 0) continue;
              for (const Weights& w : weightSets) {
                if (!takesWeights && &w != &weightSets[0]) continue;
                Call call;
                call.width = width;
                call.height = height;
                call.src = source.data();
                call.srcStride = width + srcShift;
                call.patternType = type;
                call.weights[0] = w.red;
                call.weights[1] = w.green;
                call.weights[2] = w.blue;
                call.dstStride = static_cast<std::int32_t>(
                    (width > 0 ? f.minimumStride(width) : width) + dstShift);
                std::vector<std::vector<std::uint8_t>> single(4, std::vector<std::uint8_t>(kBytes, 0xA5));
                std::vector<std::vector<std::uint8_t>> banded(4, std::vector<std::uint8_t>(kBytes, 0xA5));
                for (int p = 0; p < 4; ++p) call.planes[p] = single[p].data();
                const std::uint32_t expected = f.single(call);
                for (int p = 0; p < 4; ++p) call.planes[p] = banded[p].data();
                std::size_t handed = 0;
                const std::uint32_t actual = f.banded(
                    call, pxl::bands::Parallelism(SequentialExecutor{false, &handed}, 4));
                ++compared;
                EXPECT_EQ(actual, expected)
                    << "width " << width << ", height " << height << ", srcStride "
                    << call.srcStride << ", dstStride " << call.dstStride << ", type " << type
                    << ", weights " << w.red << " " << w.green << " " << w.blue;
                if (expected != statusOk) {
                  EXPECT_EQ(handed, 0u) << "a band started although an argument is wrong";
                  for (int p = 0; p < 4; ++p)
                    EXPECT_EQ(banded[p], std::vector<std::uint8_t>(kBytes, 0xA5))
                        << "plane " << p << " written although an argument is wrong";
                } else {
                  EXPECT_EQ(banded, single);
                  executorCalls += handed != 0 ? 1 : 0;
                }
              }
            }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(executorCalls, 0u) << "no valid case reached the bands";
}

// The documented precedence cases, spelled out.
TEST(BandStatuses, WorkedPrecedenceCases) {
  const auto source = randomBytes(4096);
  std::vector<std::uint8_t> out(4 * 4096, 0);
  const pxl::bands::Parallelism four(4, 4);
  namespace b = pxl::bands;
  std::uint8_t* d = out.data();
  // Width and height both 0: the width is reported.
  EXPECT_EQ(b::convertBayer8ToRGBTyped(0, 0, source.data(), 16, 0, d, d, d, 16, four),
            errBadWidth);
  // Short source stride and a bad pattern type: the stride.
  EXPECT_EQ(b::convertBayer8ToRGBTyped(16, 8, source.data(), 15, 9, d, d, d, 16, four),
            errBadStride);
  // A negative greyscale weight and a bad pattern type: the weight.
  EXPECT_EQ(b::convertBayer8ToGreyscaleTyped(16, 8, source.data(), 16, 4, -0.1, 0.6, 0.5, d, 16,
                                             four),
            errNegativeWeight);
  // A bad pattern type before a bad intensity-weight sum.
  EXPECT_EQ(b::convertBayer8ToWhiteBalancedRGBITyped(16, 8, source.data(), 16, 4, 1, 1, 1, 2, 2,
                                                     2, d, d + 4096, d + 8192, d + 12288, 16,
                                                     four),
            errBadPatternType);
  // A NaN intensity-weight sum passes; 1.0101 does not.
  EXPECT_EQ(b::convertBayer8ToWhiteBalancedRGBITyped(16, 8, source.data(), 16, 1, 1, 1, 1, kNaN,
                                                     0, 0, d, d + 4096, d + 8192, d + 12288, 16,
                                                     four),
            statusOk);
  EXPECT_EQ(b::convertBayer8ToWhiteBalancedRGBI(16, 8, source.data(), 16, 1, 1, 1, 1.0101, 0, 0,
                                                d, d + 4096, d + 8192, d + 12288, 16, four),
            errIntensityWeightSum);
  // UYYVYY's destination minimum is floor(2 * width / 3), computed without
  // overflow for the largest width.
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(b::convertUYYVYYToGreyscale(big, 4, source.data(), big, d, 1431655763, four),
            errBadStride);
  // Packed strides count pels.
  EXPECT_EQ(b::convertBayer8ToPacked32Typed(16, 8, source.data(), 16, 0,
                                            reinterpret_cast<std::uint32_t*>(d), 15, four),
            errBadStride);
}

}  // namespace
}  // namespace pxltest
