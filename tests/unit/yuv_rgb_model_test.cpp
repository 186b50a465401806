// The planar exports against a plain per-pixel model written from the
// chroma rules, on random rows of many widths and strides. Sources end at a
// protected page, destinations are canary-filled around the written bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guarded_buffer.h"
#include "random_bytes.h"
#include "yuv_rgb_planes.h"

namespace {

using pxltest::GuardedBuffer;
using namespace pxltest::yuvrgb;

// UYVY pixel n of row s, chroma chosen pixel by pixel.
Rgb modelUYVY(const uint8_t* s, int32_t width, int32_t n) {
  const int c = width >= 9 ? (width - 5) / 4 : 0;
  const int y = s[2 * n + 1];
  if (n == 0) return formulaPixel(y, s[0], width >= 3 ? s[2] : 128, 1);
  if (n <= 2 * c) {
    if (n % 2 == 1) {  // between group k and k + 1
      const int k = (n - 1) / 2;
      return formulaPixel(y, s[4 * k] + s[4 * k + 4], s[4 * k + 2] + s[4 * k + 6], 2);
    }
    const int k = n / 2;  // on group k's own chroma
    return formulaPixel(y, s[4 * k], s[4 * k + 2], 1);
  }
  if (n % 2 == 1) return formulaPixel(y, s[2 * n - 2], s[2 * n], 1);
  // Even: its own group's U, and its own V unless the row ends before it.
  return formulaPixel(y, s[2 * n], 2 * n + 2 < width ? s[2 * n + 2] : s[2 * n - 2], 1);
}

// UYYVYY pixel 4k + j.
Rgb modelUYYVYY(const uint8_t* s, int32_t width, int32_t n) {
  const int k = n / 4;
  const int j = n % 4;
  const int lumaOffset[4] = {1, 2, 4, 5};
  const int y = s[6 * k + lumaOffset[j]];
  const int u = s[6 * k];
  const int v = s[6 * k + 3];
  if (j == 0 || !(6 * k + 9 < width)) return formulaPixel(y, u, v, 1);
  const int nextU = s[6 * k + 6];
  const int nextV = s[6 * k + 9];
  return formulaPixel(y, (4 - j) * u + j * nextU, (4 - j) * v + j * nextV, 4);
}

Rgb modelPixel(Source source, const uint8_t* s, int32_t width, int32_t n) {
  switch (source) {
    case Source::UYVY: return modelUYVY(s, width, n);
    case Source::UYYVYY: return modelUYYVYY(s, width, n);
    case Source::UYV: return formulaPixel(s[3 * n + 1], s[3 * n], s[3 * n + 2], 1);
    case Source::RGB24: return {s[3 * n], s[3 * n + 1], s[3 * n + 2]};
  }
  return {};
}

// Converts a random image and compares every pixel with the model.
void expectModel(const PlanarFormat& format, int32_t width, int32_t height,
                 int32_t srcStride, int32_t dstStride) {
  SCOPED_TRACE(::testing::Message() << format.name << " width " << width << " height "
                                    << height << " srcStride " << srcStride
                                    << " dstStride " << dstStride);
  GuardedBuffer src(width, height, srcStride);
  pxltest::fillRandom(src.data(), src.size());
  const int32_t pixels = pixelsPerRow(format.source, width);
  Planes planes(height, dstStride, pixels);
  ASSERT_EQ(planes.run(format.convert, width, height, src.data(), srcStride, dstStride),
            statusOk);
  for (int32_t r = 0; r < height; ++r) {
    std::vector<Rgb> expected;
    for (int32_t n = 0; n < pixels; ++n)
      expected.push_back(modelPixel(format.source, src.row(r), width, n));
    ASSERT_EQ(planeRow(planes, r, pixels), expected) << "row " << r;
  }
  EXPECT_TRUE(planes.untouchedOutside());
}

class PlanarModel : public ::testing::TestWithParam<PlanarFormat> {};

TEST_P(PlanarModel, RandomRowsOfSmallWidths) {
  for (int32_t width = 1; width <= 70; ++width) {
    const int32_t height = pxltest::randomInt(1, 3);
    const int32_t srcStride = width + pxltest::randomInt(0, 9);
    const auto minimum = static_cast<int32_t>(minimumDstStride(GetParam().source, width));
    const int32_t dstStride = minimum + pxltest::randomInt(0, 5);
    expectModel(GetParam(), width, height, srcStride, dstStride);
  }
}

TEST_P(PlanarModel, RandomRowsOfLargeWidths) {
  for (int32_t width : {1021, 4096, 4099, 6004, 6005, 12345}) {
    const auto minimum = static_cast<int32_t>(minimumDstStride(GetParam().source, width));
    expectModel(GetParam(), width, 3, width + 13, minimum + 7);
  }
}

TEST_P(PlanarModel, StridesAtTheirMinimums) {
  for (int32_t width : {2, 6, 7, 8, 11, 16, 33}) {
    const auto minimum = static_cast<int32_t>(minimumDstStride(GetParam().source, width));
    expectModel(GetParam(), width, 4, width, minimum);
  }
}

// Every chroma and luma combination reaches the far ends of each channel's
// shifted sum (about -280 to 535), beyond the clamp table's own range.
TEST_P(PlanarModel, ExtremeBytes) {
  const int32_t width = 48;
  std::vector<uint8_t> row(width);
  for (int pattern = 0; pattern < 64; ++pattern) {
    for (int32_t i = 0; i < width; ++i)
      row[static_cast<size_t>(i)] = ((pattern >> (i % 6)) & 1) != 0 ? 255 : 0;
    const int32_t pixels = pixelsPerRow(GetParam().source, width);
    const auto stride = static_cast<int32_t>(minimumDstStride(GetParam().source, width));
    Planes planes(1, stride, pixels);
    ASSERT_EQ(planes.run(GetParam().convert, width, 1, row.data(), width, stride), statusOk);
    for (int32_t n = 0; n < pixels; ++n)
      ASSERT_EQ(planeRow(planes, 0, pixels)[static_cast<size_t>(n)],
                modelPixel(GetParam().source, row.data(), width, n))
          << "pattern " << pattern << " pixel " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PlanarModel, ::testing::ValuesIn(kPlanarFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
