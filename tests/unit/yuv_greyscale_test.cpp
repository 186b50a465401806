// Greyscale from UYVY, UYYVYY, UYV and RGB24 rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "canary.h"
#include "guarded_buffer.h"
#include "pxl/pxl.h"
#include "random_bytes.h"
#include "yuv/luma_table.h"
#include "yuv/pixel_counts.h"

namespace {

using pxltest::CanaryImage;
using pxltest::GuardedBuffer;

using YuvGreyFn = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t);

// The studio-range table written out from its definition.
uint8_t modelLuma(int i) {
  const double v = std::round((i - 16) * 1.164);
  return static_cast<uint8_t>(std::max(0.0, std::min(255.0, v)));
}

// Luma byte positions of one row, in output order, per format.
std::vector<int32_t> lumaPositions(const char* format, int32_t width) {
  std::vector<int32_t> p;
  const std::string f = format;
  for (int32_t i = 0; i < width; ++i) {
    if (f == "uyvy" && i % 2 == 1 && i < width - (width % 2)) p.push_back(i);
    if (f == "uyyvyy" && i % 3 != 0) p.push_back(i);
    if (f == "uyv" && i % 3 == 1 && i < width - (width % 3)) p.push_back(i);
  }
  return p;
}

struct YuvFormat {
  const char* name;
  YuvGreyFn convert;
  int32_t (*pixels)(int32_t);
};

const YuvFormat kYuvFormats[] = {
    {"uyvy", pxl_convertUYVYToGreyscale, pxl::yuv::uyvyPixels},
    {"uyyvyy", pxl_convertUYYVYYToGreyscale, pxl::yuv::uyyvyyLumaPixels},
    {"uyv", pxl_convertUYVToGreyscale, pxl::yuv::threeBytePixels},
};

TEST(LumaTable, FixedEntries) {
  const pxl::yuv::LumaTable t = pxl::yuv::buildLumaTable();
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(t[i], 0) << i;
  EXPECT_EQ(t[17], 1);
  EXPECT_EQ(t[128], 130);
  // (141 - 16) * 1.164 is 145.5 within a double; halves round away from zero.
  EXPECT_EQ(t[141], 146);
  EXPECT_EQ(t[234], 254);
  for (int i = 235; i < 256; ++i) EXPECT_EQ(t[i], 255) << i;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(t[i], modelLuma(i)) << i;
}

// Rounding functions that differ only at exact halves, as a runtime's
// rt_round may: up, down, to even, away from zero.
int32_t halvesUp(double x) { return static_cast<int32_t>(std::floor(x + 0.5)); }
int32_t halvesDown(double x) { return static_cast<int32_t>(std::ceil(x - 0.5)); }
int32_t halvesToEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }
int32_t halvesAway(double x) { return static_cast<int32_t>(std::round(x)); }

// The table built with an injected rounding equals the documented rule
// computed in doubles with that same rounding for every entry.
TEST(LumaTable, IsTheRuleForEveryRoundingOfHalves) {
  const struct {
    const char* name;
    int32_t (*round)(double);
    uint8_t entry141;
  } cases[] = {{"up", halvesUp, 146},
               {"down", halvesDown, 145},
               {"to even", halvesToEven, 146},
               {"away from zero", halvesAway, 146}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pxl::yuv::LumaTable t = pxl::yuv::buildLumaTable(c.round);
    EXPECT_EQ(t[141], c.entry141);
    for (int i = 0; i < 256; ++i) {
      const double scaled = static_cast<double>(c.round((i - 16) * 1.164));
      EXPECT_EQ(t[i], static_cast<uint8_t>(std::max(0.0, std::min(255.0, scaled)))) << i;
    }
  }
  // Whatever the runtime answers for the half, the limits bring it to a byte.
  EXPECT_EQ(pxl::yuv::buildLumaTable([](double) { return int32_t{1000}; })[141], 255);
  EXPECT_EQ(pxl::yuv::buildLumaTable([](double) { return int32_t{-7}; })[141], 0);
}

TEST(YuvGreyscale, EveryLumaValueThroughUYV) {
  std::vector<uint8_t> row(3 * 256);
  for (int i = 0; i < 256; ++i) {
    row[3 * i] = 0;
    row[3 * i + 1] = static_cast<uint8_t>(i);
    row[3 * i + 2] = 255;
  }
  std::vector<uint8_t> grey(256);
  ASSERT_EQ(pxl_convertUYVToGreyscale(3 * 256, 1, row.data(), 3 * 256, grey.data(), 256),
            statusOk);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(grey[i], modelLuma(i)) << i;
}

struct CheckCase {
  int32_t width, height, srcStrideDelta, dstStrideDelta;  // deltas from the minimums
  uint32_t expected;
};

// width, height and both strides are checked in that order, each stride
// against its own minimum: exactly at the minimum passes, one below fails.
const CheckCase kCheckCases[] = {
    {0, 0, 0, 0, errBadWidth},     {-1, 1, 0, 0, errBadWidth},
    {INT32_MIN, -5, 0, 0, errBadWidth}, {12, 0, 0, 0, errBadHeight},
    {12, -5, 0, 0, errBadHeight},  {12, 2, -1, -1, errBadStride},
    {12, 2, -1, 0, errBadStride},  {12, 2, 0, -1, errBadStride},
    {13, 2, 0, -1, errBadStride},  {14, 2, 0, -1, errBadStride},
    {12, 2, 0, 0, statusOk},       {13, 3, 0, 0, statusOk},
    {14, 3, 1, 5, statusOk},
};

TEST(YuvGreyscale, CheckOrderAndStrideMinimums) {
  for (const YuvFormat& f : kYuvFormats) {
    for (const CheckCase& c : kCheckCases) {
      const int32_t width = c.width > 0 ? c.width : 1;
      const int32_t rows = c.height > 0 ? c.height : 1;
      const int32_t srcStride = width + c.srcStrideDelta;
      const int32_t dstStride = f.pixels(width) + c.dstStrideDelta;
      std::vector<uint8_t> src(static_cast<size_t>(rows) * (width + 2), 77);
      CanaryImage dst(rows, std::max(dstStride, 1), 0);
      const uint32_t s = f.convert(c.width, c.height, src.data(), srcStride, dst.data(), dstStride);
      EXPECT_EQ(s, c.expected) << f.name << " width " << c.width << " height " << c.height;
      if (s != statusOk) {
        EXPECT_TRUE(dst.untouched()) << f.name;
      }
    }
  }
}

TEST(YuvGreyscale, RGB24ChecksUseThreeBytesPerPixel) {
  const uint8_t src[64] = {};
  uint8_t dst[64];
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(0, 1, src, 9, 1, 0, 0, dst, 3), errBadWidth);
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(9, 0, src, 9, 1, 0, 0, dst, 3), errBadHeight);
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(9, 1, src, 8, 1, 0, 0, dst, 3), errBadStride);
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(9, 1, src, 9, 1, 0, 0, dst, 2), errBadStride);
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(11, 1, src, 11, 1, 0, 0, dst, 3), statusOk);
  // Weights are never validated, so bad weights do not mask a bad width.
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(0, 1, src, 9, NAN, -1, 5, dst, 3), errBadWidth);
}

TEST(YuvGreyscale, UYYVYYMinimumHasNoOverflowNearMaximumWidth) {
  EXPECT_EQ(pxl::yuv::uyyvyyLumaPixels(INT32_MAX), 1431655764);
  EXPECT_EQ(pxl::yuv::uyyvyyLumaPixels(INT32_MAX - 1), 1431655764);
  EXPECT_EQ(pxl::yuv::uyyvyyLumaPixels(INT32_MAX - 2), 1431655763);
  const uint8_t src[1] = {};
  uint8_t dst[1];
  // One below floor(2 * width / 3): rejected before any byte is read.
  EXPECT_EQ(pxl_convertUYYVYYToGreyscale(INT32_MAX, 1, src, INT32_MAX, dst, 1431655763),
            errBadStride);
}

struct WorkedRow {
  const char* format;
  std::vector<uint8_t> src;
  int32_t dstStride;
  uint32_t status;
  std::vector<uint8_t> expected;
};

TEST(YuvGreyscale, WorkedRows) {
  const WorkedRow cases[] = {
      // UYVY width 1: no pixel; a zero dstStride is enough and nothing is written.
      {"uyvy", {128}, 0, statusOk, {}},
      // UYVY width 5: pixels from bytes 1 and 3, byte 4 ignored.
      {"uyvy", {0, 235, 0, 16, 200}, 2, statusOk, {255, 0}},
      // UYYVYY width 2: one pixel from byte 1; dstStride 0 is short, 1 is enough.
      {"uyyvyy", {128, 235}, 0, errBadStride, {}},
      {"uyyvyy", {128, 235}, 1, statusOk, {255}},
      {"uyyvyy", {16, 235, 235, 16, 100, 17}, 4, statusOk, {255, 255, 98, 1}},
      // Widths 7, 8, 9 give 4, 5, 6 pixels (a partial group gives its luma).
      {"uyyvyy", {0, 235, 16, 0, 128, 17, 0}, 4, statusOk, {255, 0, 130, 1}},
      {"uyyvyy", {0, 235, 16, 0, 128, 17, 0, 141}, 5, statusOk, {255, 0, 130, 1, 146}},
      {"uyyvyy", {0, 235, 16, 0, 128, 17, 0, 141, 234}, 6, statusOk,
       {255, 0, 130, 1, 146, 254}},
      // UYV width 4: one pixel from byte 1.
      {"uyv", {0, 235, 0, 99}, 1, statusOk, {255}},
  };
  for (const WorkedRow& c : cases) {
    const YuvFormat* f = nullptr;
    for (const YuvFormat& candidate : kYuvFormats)
      if (std::string(candidate.name) == c.format) f = &candidate;
    ASSERT_NE(f, nullptr);
    const auto width = static_cast<int32_t>(c.src.size());
    GuardedBuffer src(width, 1, width);
    std::copy(c.src.begin(), c.src.end(), src.data());
    CanaryImage dst(1, std::max<int32_t>(c.dstStride, 1),
                    static_cast<int64_t>(c.expected.size()));
    EXPECT_EQ(f->convert(width, 1, src.data(), width, dst.data(), c.dstStride), c.status)
        << c.format << " width " << width;
    EXPECT_EQ(dst.rowBytes(0), c.expected) << c.format << " width " << width;
    EXPECT_TRUE(dst.untouchedOutside()) << c.format;
  }
}

// Random rows of many widths and padded strides against the model; the
// source rows end at a guard page and destinations are fenced by canaries.
TEST(YuvGreyscale, RandomRowsMatchModel) {
  for (const YuvFormat& f : kYuvFormats) {
    for (int32_t width = 1; width <= 70; ++width) {
      const int32_t height = 1 + width % 4;
      const int32_t srcStride = width + width % 5;
      const int32_t pixels = f.pixels(width);
      const int32_t dstStride = pixels + width % 3;
      GuardedBuffer src(width, height, srcStride);
      pxltest::fillRandom(src.data(), src.size());
      CanaryImage dst(height, std::max(dstStride, 1), pixels);
      ASSERT_EQ(f.convert(width, height, src.data(), srcStride, dst.data(), dstStride), statusOk);
      const std::vector<int32_t> positions = lumaPositions(f.name, width);
      ASSERT_EQ(static_cast<int32_t>(positions.size()), pixels) << f.name << " " << width;
      for (int32_t r = 0; r < height; ++r)
        for (int32_t k = 0; k < pixels; ++k)
          ASSERT_EQ(dst.row(r)[k], modelLuma(src.row(r)[positions[k]]))
              << f.name << " width " << width << " row " << r << " pixel " << k;
      EXPECT_TRUE(dst.untouchedOutside()) << f.name << " width " << width;
    }
  }
}

// --- RGB24 -----------------------------------------------------------------

struct RgbCase {
  double wr, wg, wb;
  uint8_t r, g, b;
  uint8_t expected;
};

TEST(RGB24Greyscale, WeightedSumRoundsAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const RgbCase cases[] = {
      {0.25, 0.5, 0.25, 255, 255, 255, 255},  // v = 255.5
      {0.25, 0.5, 0.25, 10, 20, 30, 20},      // v = 20.5
      {0.25, 0.5, 0.25, 0, 0, 1, 0},          // v = 0.75
      {0.299, 0.587, 0.114, 100, 150, 200, 141},  // v = 141.25
      // Weights summing to more than 1 saturate to white instead of wrapping.
      {1.0, 1.0, 1.0, 200, 200, 200, 255},
      {1e300, 0, 0, 1, 0, 0, 255},
      {inf, 0, 0, 1, 0, 0, 255},
      // Negative sums give black; a NaN sum gives 0.
      {-1.0, 0, 0, 200, 0, 0, 0},
      {-inf, 0, 0, 1, 0, 0, 0},
      {NAN, 0.5, 0.5, 10, 10, 10, 0},
      {inf, 0, 0, 0, 0, 0, 0},  // 0 * inf is NaN
      // Just below and at the top of the range.
      {1.0, 0, 0, 255, 0, 0, 255},
      {0.0, 0, 0, 255, 255, 255, 0},
  };
  for (const RgbCase& c : cases) {
    const uint8_t src[3] = {c.r, c.g, c.b};
    uint8_t dst = 0x5A;
    ASSERT_EQ(pxl_convertRGB24ToGreyscale(3, 1, src, 3, c.wr, c.wg, c.wb, &dst, 1), statusOk);
    EXPECT_EQ(dst, c.expected) << c.wr << " " << c.wg << " " << c.wb << " on " << int(c.r)
                               << " " << int(c.g) << " " << int(c.b);
  }
}

TEST(RGB24Greyscale, RandomRowsMatchModel) {
  const double weights[][3] = {{0.299, 0.587, 0.114}, {0.2126, 0.7152, 0.0722}, {1, 0, 0},
                               {0.6, 0.6, 0.6}, {-0.2, 0.7, 0.5}};
  for (const auto& w : weights) {
    for (int32_t width = 1; width <= 70; width += 3) {
      const int32_t height = 2;
      const int32_t srcStride = width + 3;
      const int32_t pixels = width / 3;
      const int32_t dstStride = pixels + 1;
      GuardedBuffer src(width, height, srcStride);
      pxltest::fillRandom(src.data(), src.size());
      CanaryImage dst(height, dstStride, pixels);
      ASSERT_EQ(pxl_convertRGB24ToGreyscale(width, height, src.data(), srcStride, w[0], w[1],
                                            w[2], dst.data(), dstStride),
                statusOk);
      for (int32_t r = 0; r < height; ++r)
        for (int32_t i = 0; i < pixels; ++i) {
          const uint8_t* p = src.row(r) + 3 * i;
          const double v = (p[0] * w[0] + p[1] * w[1]) + (p[2] * w[2] + 0.5);
          const double t = std::trunc(v);
          const uint8_t expected = t < 0 ? 0 : t > 255 ? 255 : static_cast<uint8_t>(t);
          ASSERT_EQ(dst.row(r)[i], expected) << "width " << width << " pixel " << i;
        }
      EXPECT_TRUE(dst.untouchedOutside());
    }
  }
}

// Pixels whose sum in the documented order, (R * wr + G * wg) + (B * wb +
// 0.5), truncates to a different byte than the sum added left to right,
// ((R * wr + G * wg) + B * wb) + 0.5: found by sweeping every pixel for
// each weight triple. Each is converted alone (a scalar row) and as a row
// of 64 copies (the vector steps), so every kernel must keep the order.
struct OrderCase {
  double wr, wg, wb;
  uint8_t r, g, b;
  uint8_t expected;  // the result of the sum as written
};

const OrderCase kOrderCases[] = {
    {0.299, 0.587, 0.114, 11, 139, 137, 101},
    {0.299, 0.587, 0.114, 19, 123, 137, 94},
    {0.299, 0.587, 0.114, 51, 59, 137, 66},
    {0.2126, 0.7152, 0.0722, 4, 154, 104, 119},
    {0.2126, 0.7152, 0.0722, 7, 157, 107, 122},
    {0.3, 0.59, 0.11, 0, 76, 6, 46},
    {0.3, 0.59, 0.11, 1, 106, 6, 64},
    {0.3, 0.59, 0.11, 108, 16, 6, 43},
};

// Pixels whose sum truncates to a different byte when a compiler fuses a
// product and a sum into one multiply-add, in either of the forms
// fma(R, wr, G * wg) + fma(B, wb, 0.5) and fma(G, wg, R * wr) + fma(B, wb,
// 0.5): found by sweeping every pixel for each weight triple. They fail
// when the library is built with floating-point contraction.
const OrderCase kUnfusedCases[] = {
    {0.299, 0.587, 0.114, 7, 77, 72, 56},      {0.299, 0.587, 0.114, 11, 33, 60, 29},
    {0.299, 0.587, 0.114, 14, 112, 5, 71},     {0.2126, 0.7152, 0.0722, 14, 28, 90, 29},
    {0.2126, 0.7152, 0.0722, 19, 88, 215, 83}, {0.2126, 0.7152, 0.0722, 25, 94, 221, 89},
    {0.3, 0.59, 0.11, 0, 61, 141, 51},         {0.3, 0.59, 0.11, 1, 62, 142, 52},
};

// Each case converted alone (a scalar row) and as a row of 64 copies (the
// vector steps).
void expectSums(const OrderCase& c) {
  for (const int32_t pixels : {1, 64}) {
    const int32_t width = 3 * pixels;
    GuardedBuffer src(width, 1, width);
    for (int32_t i = 0; i < pixels; ++i) {
      src.data()[3 * i] = c.r;
      src.data()[3 * i + 1] = c.g;
      src.data()[3 * i + 2] = c.b;
    }
    CanaryImage dst(1, pixels, pixels);
    ASSERT_EQ(pxl_convertRGB24ToGreyscale(width, 1, src.data(), width, c.wr, c.wg, c.wb,
                                          dst.data(), pixels),
              statusOk);
    EXPECT_EQ(dst.rowBytes(0), std::vector<uint8_t>(static_cast<size_t>(pixels), c.expected))
        << c.wr << " " << c.wg << " " << c.wb << " on " << int(c.r) << " " << int(c.g) << " "
        << int(c.b) << ", " << pixels << " pixels";
  }
}

TEST(RGB24Greyscale, SumsInTheDocumentedOrder) {
  for (const OrderCase& c : kOrderCases) expectSums(c);
}

TEST(RGB24Greyscale, SumsWithoutFusedMultiplyAdds) {
  for (const OrderCase& c : kUnfusedCases) expectSums(c);
}

TEST(RGB24Greyscale, SeventhByteIsIgnored) {
  GuardedBuffer src(7, 1, 7);
  const uint8_t bytes[7] = {30, 60, 90, 200, 100, 0, 255};
  std::copy(bytes, bytes + 7, src.data());
  CanaryImage dst(1, 2, 2);
  ASSERT_EQ(pxl_convertRGB24ToGreyscale(7, 1, src.data(), 7, 0.25, 0.5, 0.25, dst.data(), 2),
            statusOk);
  EXPECT_EQ(dst.rowBytes(0), (std::vector<uint8_t>{60, 100}));
  EXPECT_TRUE(dst.untouchedOutside());
}

}  // namespace
