// Fixed cases of the planar exports: the coefficients, black and white, the
// saturation examples, which pixels are interpolated toward which group at
// each width, RGB24 splitting, and the checks with their order.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "guarded_buffer.h"
#include "yuv/colour_matrix.h"
#include "yuv_rgb_planes.h"

namespace {

using pxltest::GuardedBuffer;
using namespace pxltest::yuvrgb;

TEST(ColourMatrix, CoefficientsAndOffsets) {
  const pxl::yuv::ColourMatrix m = pxl::yuv::buildColourMatrix();
  EXPECT_EQ(m.luma, 9535);
  const auto expect = [](const pxl::yuv::ChromaCoefficients& c, int redV, int greenU,
                         int greenV, int blueU) {
    EXPECT_EQ(c.redFromV, redV);
    EXPECT_EQ(c.greenFromU, greenU);
    EXPECT_EQ(c.greenFromV, greenV);
    EXPECT_EQ(c.blueFromU, blueU);
  };
  expect(m.single, 13074, -3203, -6660, 16531);
  expect(m.pair, 6537, -1602, -3330, 8266);
  expect(m.quad, 3269, -801, -1665, 4133);
  EXPECT_EQ(m.redOffset, -1821936);
  EXPECT_EQ(m.greenOffset, 1114000);
  EXPECT_EQ(m.blueOffset, -2264432);
}

TEST(ColourMatrix, ClampTable) {
  const pxl::yuv::ClampTable t = pxl::yuv::buildClampTable();
  for (int i = 0; i < 512; ++i) EXPECT_EQ(t[i], std::clamp(i - 128, 0, 255)) << i;
}

// A row of `width` bytes: chroma bytes 128, luma bytes `luma`.
std::vector<uint8_t> greyRow(Source s, int32_t width, uint8_t luma) {
  std::vector<uint8_t> row(static_cast<size_t>(width), 128);
  for (int32_t i = 0; i < width; ++i) {
    const bool isLuma = s == Source::UYVY ? i % 2 == 1 : s == Source::UYYVYY ? i % 3 != 0 : i % 3 == 1;
    if (isLuma) row[static_cast<size_t>(i)] = luma;
  }
  return row;
}

// Black and white on the three YUV formats, at widths where single
// samples, pairs and 3:1 / 2:2 / 1:3 blends all occur.
TEST(PlanarCases, BlackAndWhite) {
  for (const PlanarFormat& f : kPlanarFormats) {
    if (f.source == Source::RGB24) continue;
    for (const auto& [luma, expected] : {std::pair<uint8_t, uint8_t>{16, 0}, {235, 255}}) {
      const int32_t width = 34;
      const std::vector<uint8_t> row = greyRow(f.source, width, luma);
      const int32_t pixels = pixelsPerRow(f.source, width);
      const auto stride = static_cast<int32_t>(minimumDstStride(f.source, width));
      Planes planes(1, stride, pixels);
      ASSERT_EQ(planes.run(f.convert, width, 1, row.data(), width, stride), statusOk);
      EXPECT_EQ(planeRow(planes, 0, pixels),
                std::vector<Rgb>(static_cast<size_t>(pixels), Rgb{expected, expected, expected}))
          << f.name << " luma " << int(luma);
    }
  }
}

// Y 255 with V 255 sums to 481 after the shift, Y 0 with V 0 to -223; with
// U as well every channel reaches both ends, beyond the clamp table's -128
// to 383. Worked by hand from the formula.
TEST(PlanarCases, SaturationExamples) {
  struct Case { uint8_t u, y, v; Rgb expected; };
  const Case cases[] = {{128, 255, 255, {255, 175, 255}}, {128, 0, 0, {0, 85, 0}},
                        {255, 255, 255, {255, 125, 255}}, {0, 0, 0, {0, 135, 0}},
                        {0, 255, 0, {74, 255, 20}},       {255, 0, 255, {184, 0, 238}}};
  EXPECT_EQ((9535 * 255 + 13074 * 255 - 1821936) >> 13, 481);
  EXPECT_EQ((9535 * 0 + 13074 * 0 - 1821936) >> 13, -223);
  for (const Case& c : cases) {
    EXPECT_EQ(formulaPixel(c.y, c.u, c.v, 1), c.expected);
    const uint8_t row[3] = {c.u, c.y, c.v};
    Planes planes(1, 1, 1);
    ASSERT_EQ(planes.run(pxl_convertUYVYToRGB, 3, 1, row, 3, 1), statusOk);
    EXPECT_EQ(planeRow(planes, 0, 1)[0], c.expected)
        << "U " << int(c.u) << " Y " << int(c.y) << " V " << int(c.v);
  }
}

// Where each pixel's chroma comes from: (byte, weight) terms for U and V;
// byte -1 stands for the neutral 128. The scale is the sum of the weights.
struct Term { int byte, weight; };
struct PixelChroma { std::vector<Term> u, v; };
struct WidthCase {
  Source source;
  int32_t width;
  std::vector<PixelChroma> pixels;
};

const int kLumaOfUYYVYY[4] = {1, 2, 4, 5};

Rgb expectedPixel(const WidthCase& c, const uint8_t* row, int32_t n) {
  const auto sum = [&](const std::vector<Term>& terms, int* scale) {
    int s = 0;
    *scale = 0;
    for (const Term& t : terms) {
      s += t.weight * (t.byte < 0 ? 128 : row[t.byte]);
      *scale += t.weight;
    }
    return s;
  };
  const int y = c.source == Source::UYVY ? row[2 * n + 1] : row[6 * (n / 4) + kLumaOfUYYVYY[n % 4]];
  int uScale = 0, vScale = 0;
  const int u = sum(c.pixels[static_cast<size_t>(n)].u, &uScale);
  const int v = sum(c.pixels[static_cast<size_t>(n)].v, &vScale);
  EXPECT_EQ(uScale, vScale);
  return formulaPixel(y, u, v, uScale);
}

// Single sample, pair, blends.
PixelChroma at(int u, int v) { return {{{u, 1}}, {{v, 1}}}; }
PixelChroma between(int u0, int u1, int v0, int v1) { return {{{u0, 1}, {u1, 1}}, {{v0, 1}, {v1, 1}}}; }
PixelChroma blend(int j, int u0, int u1, int v0, int v1) {
  return {{{u0, 4 - j}, {u1, j}}, {{v0, 4 - j}, {v1, j}}};
}
PixelChroma blends(int j, int group) {  // group k toward group k + 1
  return blend(j, 6 * group, 6 * group + 6, 6 * group + 3, 6 * group + 9);
}

const WidthCase kWidthCases[] = {
    // UYVY: with width 2 there is no V byte; the neutral 128 stands in.
    {Source::UYVY, 2, {at(0, -1)}},
    {Source::UYVY, 3, {at(0, 2)}},
    {Source::UYVY, 5, {at(0, 2), at(0, 2)}},
    // A remaining even pixel takes its own group's V where the row holds it
    // (widths 7, 8, 12, 16), else the previous group's (widths 5, 6, 10).
    {Source::UYVY, 6, {at(0, 2), at(0, 2), at(4, 2)}},
    {Source::UYVY, 7, {at(0, 2), at(0, 2), at(4, 6)}},
    {Source::UYVY, 8, {at(0, 2), at(0, 2), at(4, 6), at(4, 6)}},
    {Source::UYVY, 9, {at(0, 2), between(0, 4, 2, 6), at(4, 6), at(4, 6)}},
    {Source::UYVY, 10, {at(0, 2), between(0, 4, 2, 6), at(4, 6), at(4, 6), at(8, 6)}},
    {Source::UYVY, 12,
     {at(0, 2), between(0, 4, 2, 6), at(4, 6), at(4, 6), at(8, 10), at(8, 10)}},
    {Source::UYVY, 13,
     {at(0, 2), between(0, 4, 2, 6), at(4, 6), between(4, 8, 6, 10), at(8, 10), at(8, 10)}},
    {Source::UYVY, 16,
     {at(0, 2), between(0, 4, 2, 6), at(4, 6), between(4, 8, 6, 10), at(8, 10), at(8, 10),
      at(12, 14), at(12, 14)}},
    {Source::UYVY, 17,
     {at(0, 2), between(0, 4, 2, 6), at(4, 6), between(4, 8, 6, 10), at(8, 10),
      between(8, 12, 10, 14), at(12, 14), at(12, 14)}},
    // UYYVYY: blends toward the next group where its V byte lies in the row.
    {Source::UYYVYY, 6, {at(0, 3), at(0, 3), at(0, 3), at(0, 3)}},
    {Source::UYYVYY, 9, {at(0, 3), at(0, 3), at(0, 3), at(0, 3)}},
    {Source::UYYVYY, 10, {at(0, 3), blends(1, 0), blends(2, 0), blends(3, 0)}},
    {Source::UYYVYY, 12,
     {at(0, 3), blends(1, 0), blends(2, 0), blends(3, 0), at(6, 9), at(6, 9), at(6, 9),
      at(6, 9)}},
    {Source::UYYVYY, 15,
     {at(0, 3), blends(1, 0), blends(2, 0), blends(3, 0), at(6, 9), at(6, 9), at(6, 9),
      at(6, 9)}},
    {Source::UYYVYY, 16,
     {at(0, 3), blends(1, 0), blends(2, 0), blends(3, 0), at(6, 9), blends(1, 1),
      blends(2, 1), blends(3, 1)}},
    {Source::UYYVYY, 17,
     {at(0, 3), blends(1, 0), blends(2, 0), blends(3, 0), at(6, 9), blends(1, 1),
      blends(2, 1), blends(3, 1)}},
};

TEST(PlanarCases, ChromaOfEveryPixelByWidth) {
  for (const WidthCase& c : kWidthCases) {
    const PlanarFn convert = c.source == Source::UYVY ? pxl_convertUYVYToRGB : pxl_convertUYYVYYToRGB;
    const auto pixels = static_cast<int32_t>(c.pixels.size());
    ASSERT_EQ(pixelsPerRow(c.source, c.width), pixels) << c.width;
    // Two rows of distinct bytes, the second ending at a protected page.
    GuardedBuffer src(c.width, 2, c.width);
    for (size_t i = 0; i < src.size(); ++i) src.data()[i] = static_cast<uint8_t>(17 + 59 * i);
    const auto stride = static_cast<int32_t>(minimumDstStride(c.source, c.width));
    Planes planes(2, stride, pixels);
    ASSERT_EQ(planes.run(convert, c.width, 2, src.data(), c.width, stride), statusOk);
    for (int32_t r = 0; r < 2; ++r) {
      std::vector<Rgb> expected;
      for (int32_t n = 0; n < pixels; ++n) expected.push_back(expectedPixel(c, src.row(r), n));
      EXPECT_EQ(planeRow(planes, r, pixels), expected) << "width " << c.width << " row " << r;
    }
    EXPECT_TRUE(planes.untouchedOutside());
  }
}

// With width 2 the single pixel's V is 128 whatever lies after the row.
TEST(PlanarCases, UYVYWidthTwoUsesNeutralV) {
  GuardedBuffer src(2, 1, 2);
  src.data()[0] = 90;
  src.data()[1] = 180;
  Planes planes(1, 1, 1);
  ASSERT_EQ(planes.run(pxl_convertUYVYToRGB, 2, 1, src.data(), 2, 1), statusOk);
  EXPECT_EQ(planeRow(planes, 0, 1)[0], formulaPixel(180, 90, 128, 1));
}

TEST(PlanarCases, RGB24Split) {
  GuardedBuffer src(7, 2, 8);
  const uint8_t bytes[15] = {1, 2, 3, 4, 5, 6, 7, 99, 10, 20, 30, 40, 50, 60, 70};
  std::copy(std::begin(bytes), std::end(bytes), src.data());
  Planes planes(2, 3, 2);
  ASSERT_EQ(planes.run(pxl_convertRGB24ToRGB, 7, 2, src.data(), 8, 3), statusOk);
  EXPECT_EQ(planes.red.rowBytes(0), (std::vector<uint8_t>{1, 4}));
  EXPECT_EQ(planes.green.rowBytes(0), (std::vector<uint8_t>{2, 5}));
  EXPECT_EQ(planes.blue.rowBytes(0), (std::vector<uint8_t>{3, 6}));
  EXPECT_EQ(planes.red.rowBytes(1), (std::vector<uint8_t>{10, 40}));
  EXPECT_EQ(planes.green.rowBytes(1), (std::vector<uint8_t>{20, 50}));
  EXPECT_EQ(planes.blue.rowBytes(1), (std::vector<uint8_t>{30, 60}));
  EXPECT_TRUE(planes.untouchedOutside());
}

// Rows without a whole pixel succeed and write nothing.
TEST(PlanarCases, RowsWithoutPixels) {
  struct Case { Source source; int32_t width, dstStride; };
  const Case cases[] = {{Source::UYVY, 1, 0}, {Source::UYYVYY, 5, 3}, {Source::UYYVYY, 2, 1},
                        {Source::UYV, 2, 0}, {Source::RGB24, 2, 0}};
  for (const Case& c : cases) {
    const PlanarFormat& f = kPlanarFormats[static_cast<int>(c.source)];
    GuardedBuffer src(c.width, 3, c.width);
    Planes planes(3, c.dstStride, 0);
    EXPECT_EQ(planes.run(f.convert, c.width, 3, src.data(), c.width, c.dstStride), statusOk)
        << f.name << " " << c.width;
    EXPECT_TRUE(planes.untouched());
  }
}

constexpr int32_t kMaxWidth = std::numeric_limits<int32_t>::max();

// Checks in their order; a failing check writes nothing. The destination
// minimum of UYYVYY is floor(2 * width / 3), above the bytes it writes.
TEST(PlanarCases, ChecksAndOrder) {
  struct Case { Source source; int32_t width, height, srcStride, dstStride; uint32_t expected; };
  const Case cases[] = {
      {Source::UYVY, 0, 0, -1, -1, errBadWidth},
      {Source::UYV, -3, 1, 9, 9, errBadWidth},
      {Source::RGB24, 6, 0, 0, 0, errBadHeight},
      {Source::UYYVYY, 6, -5, 6, 4, errBadHeight},
      {Source::UYVY, 8, 1, 7, 0, errBadStride},
      {Source::UYVY, 8, 1, 8, 3, errBadStride},
      {Source::UYVY, 5, 1, 5, 1, errBadStride},
      {Source::UYV, 4, 1, 4, 0, errBadStride},
      {Source::RGB24, 8, 1, 8, 1, errBadStride},
      {Source::UYYVYY, 10, 1, 10, 5, errBadStride},  // writes 4, needs 6
      {Source::UYYVYY, 2, 1, 2, 0, errBadStride},
      {Source::UYYVYY, 5, 1, 5, 2, errBadStride},
      {Source::UYYVYY, 7, 1, 7, 3, errBadStride},
      {Source::UYYVYY, 8, 1, 8, 4, errBadStride},
      {Source::UYYVYY, kMaxWidth, 1, kMaxWidth, 1431655763, errBadStride},
      {Source::UYYVYY, kMaxWidth - 1, 1, kMaxWidth, 1431655763, errBadStride},
      {Source::UYVY, kMaxWidth, 1, kMaxWidth, 1073741822, errBadStride},
      {Source::UYV, kMaxWidth, 1, kMaxWidth, 715827881, errBadStride},
      {Source::UYVY, kMaxWidth, 1, kMaxWidth - 1, 0, errBadStride},
  };
  for (const Case& c : cases) {
    const PlanarFormat& f = kPlanarFormats[static_cast<int>(c.source)];
    const uint8_t src[16] = {};
    Planes planes(1, 8, 0);
    EXPECT_EQ(planes.run(f.convert, c.width, c.height, src, c.srcStride, c.dstStride), c.expected)
        << f.name << " " << c.width << " " << c.height << " " << c.srcStride << " " << c.dstStride;
    EXPECT_TRUE(planes.untouched());
  }
  EXPECT_EQ(minimumDstStride(Source::UYYVYY, kMaxWidth), 1431655764);
  EXPECT_EQ(minimumDstStride(Source::UYYVYY, kMaxWidth - 1), 1431655764);
}

// The UYYVYY minimums themselves pass, also where they exceed the bytes
// written (width 10: minimum 6, 4 bytes written).
TEST(PlanarCases, UYYVYYStrideMinimumsPass) {
  for (int32_t width : {2, 5, 6, 7, 8, 10, 11, 12}) {
    const auto minimum = static_cast<int32_t>(minimumDstStride(Source::UYYVYY, width));
    const int32_t pixels = pixelsPerRow(Source::UYYVYY, width);
    GuardedBuffer src(width, 2, width);
    Planes planes(2, minimum, pixels);
    EXPECT_EQ(planes.run(pxl_convertUYYVYYToRGB, width, 2, src.data(), width, minimum),
              statusOk) << width;
    EXPECT_TRUE(planes.untouchedOutside()) << width;
  }
}

}  // namespace
