// The row rules of pxl/geometry.h as fixed cases, and the exports keeping
// to them: every destination minimum is the export's least accepted stride.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "pxl/geometry.h"
#include "pxl/pxl.h"

namespace {

// The two ends of the 32-bit range serve as widths, heights, strides, pixel counts and pattern
// types, so an intermediate product that overflows 32 bits shows as a wrong number. For a UYYVYY
// width of kMax, for example, multiplying by 4 before dividing by 6 would need more than 32 bits.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Usable in constant expressions from C++14 on.
static_assert(pxl_rowPixels(PXL_FORMAT_UYYVYY, 10) == 6, "");
// Row 3 is odd, so its first line is the GB line of the RGGB mosaic, and a mosaic starting there
// reads GBRG.
static_assert(pxl_patternTypeOfRow(PXL_PATTERN_RGGB, 3) == PXL_PATTERN_GBRG, "");

// The expected rowPixels is checked against two functions, pxl_rowPixels and pxl_dstMinimum;
// planarPixels is checked against pxl_planarRowPixels. The two values differ only for UYYVYY rows
// that end in a partial group.
struct PixelCase {
  std::int32_t format;
  std::int32_t width;
  std::int32_t rowPixels;
  std::int32_t planarPixels;
};

TEST(Geometry, PixelsPerRow) {
  // A UYYVYY group is six bytes holding four luma bytes. Width 10 is one group plus U Y Y V, so
  // greyscale gets 4 + 2 = 6 pixels and the planes get 4. The width kMax is 6 x 357913941 + 1: the
  // lone last byte is chroma and adds nothing, so both counts are 4 x 357913941 = 1431655764. With
  // kMax - 2 the last group lacks one byte, so greyscale gets three of its pixels and the planes
  // none.
  const PixelCase cases[] = {
      // UYVY: two bytes a pixel; a lone trailing byte gives nothing.
      {PXL_FORMAT_UYVY, 1, 0, 0},
      {PXL_FORMAT_UYVY, 2, 1, 1},
      {PXL_FORMAT_UYVY, 3, 1, 1},
      {PXL_FORMAT_UYVY, 8, 4, 4},
      {PXL_FORMAT_UYVY, kMax, 1073741823, 1073741823},
      // UYYVYY: every luma byte for greyscale, whole groups for planes.
      {PXL_FORMAT_UYYVYY, 1, 0, 0},
      {PXL_FORMAT_UYYVYY, 2, 1, 0},
      {PXL_FORMAT_UYYVYY, 3, 2, 0},
      {PXL_FORMAT_UYYVYY, 5, 3, 0},
      {PXL_FORMAT_UYYVYY, 6, 4, 4},
      {PXL_FORMAT_UYYVYY, 10, 6, 4},
      {PXL_FORMAT_UYYVYY, 11, 7, 4},
      {PXL_FORMAT_UYYVYY, 12, 8, 8},
      {PXL_FORMAT_UYYVYY, kMax - 2, 1431655763, 1431655760},
      {PXL_FORMAT_UYYVYY, kMax - 1, 1431655764, 1431655764},
      {PXL_FORMAT_UYYVYY, kMax, 1431655764, 1431655764},
      // UYV and RGB24: three bytes a pixel.
      {PXL_FORMAT_UYV, 2, 0, 0},
      {PXL_FORMAT_UYV, 3, 1, 1},
      {PXL_FORMAT_UYV, 8, 2, 2},
      {PXL_FORMAT_RGB24, 9, 3, 3},
      {PXL_FORMAT_RGB24, kMax, 715827882, 715827882},
      // Bayer: a byte a pixel.
      {PXL_FORMAT_BAYER8, 1, 1, 1},
      {PXL_FORMAT_BAYER8, kMax, kMax, kMax},
      // No pixels for widths the checks reject, or an unknown format.
      {PXL_FORMAT_UYVY, 0, 0, 0},
      {PXL_FORMAT_UYYVYY, -5, 0, 0},
      {PXL_FORMAT_RGB24, kMin, 0, 0},
      {PXL_FORMAT_BAYER8, -1, 0, 0},
      {5, 100, 0, 0},
      {-1, 100, 0, 0},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << ", width " << c.width);
    EXPECT_EQ(pxl_rowPixels(c.format, c.width), c.rowPixels);
    // The destination minimum follows the greyscale count even where planes get fewer pixels: a
    // UYYVYY width of 10 needs a stride of 6, although each plane receives 4.
    EXPECT_EQ(pxl_dstMinimum(c.format, c.width), c.rowPixels);
    EXPECT_EQ(pxl_planarRowPixels(c.format, c.width), c.planarPixels);
  }
}

TEST(Geometry, RowBytesIsTheLeastWidthGivingThePixels) {
  struct Case {
    std::int32_t format, pixels;
    // Wider than the pixel count because kMax RGB24 pixels take 6442450941 bytes.
    std::int64_t bytes;
  };
  // For UYYVYY a partial group costs up to its last needed luma byte: 3 pixels end at the fifth
  // byte. So kMax = 4 x 536870911 + 3 pixels take 6 x 536870911 + 5 = 3221225471 bytes. Zero or
  // negative counts and an unknown format give 0.
  const Case cases[] = {
      {PXL_FORMAT_UYVY, 1, 2},           {PXL_FORMAT_UYVY, kMax, std::int64_t{kMax} * 2},
      {PXL_FORMAT_UYYVYY, 1, 2},         {PXL_FORMAT_UYYVYY, 2, 3},
      {PXL_FORMAT_UYYVYY, 3, 5},         {PXL_FORMAT_UYYVYY, 4, 6},
      {PXL_FORMAT_UYYVYY, 8, 12},        {PXL_FORMAT_UYYVYY, kMax, 3221225471},
      {PXL_FORMAT_UYV, 1, 3},            {PXL_FORMAT_RGB24, kMax, std::int64_t{kMax} * 3},
      {PXL_FORMAT_BAYER8, 7, 7},         {PXL_FORMAT_UYVY, 0, 0},
      {PXL_FORMAT_UYYVYY, kMin, 0},      {9, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pxl_rowBytes(c.format, c.pixels), c.bytes)
        << "format " << c.format << ", pixels " << c.pixels;
  // For every format and small pixel count: that width gives the pixels and
  // one byte less gives fewer.
  for (std::int32_t format = PXL_FORMAT_UYVY; format <= PXL_FORMAT_BAYER8; ++format)
    for (std::int32_t pixels = 1; pixels <= 64; ++pixels) {
      // The narrowing loses nothing here: 64 pixels at three bytes each are 192 bytes at most.
      const auto width = static_cast<std::int32_t>(pxl_rowBytes(format, pixels));
      EXPECT_EQ(pxl_rowPixels(format, width), pixels) << format << " " << pixels;
      // For one pixel the shorter width can be 0, as with Bayer, and this then relies on
      // pxl_rowPixels giving 0 for it.
      EXPECT_LT(pxl_rowPixels(format, width - 1), pixels) << format << " " << pixels;
    }
}

TEST(Geometry, ChecksInTheirOrder) {
  struct Case {
    std::int32_t width, height, srcStride, dstStride;
    // Held in 64 bits so that kMax + 1 stays a positive minimum; cut to 32 bits it would turn
    // negative and let every stride pass.
    std::int64_t minimum;
    std::uint32_t status;
  };
  // The first rows are wrong in several arguments at once, so the status tells which check ran
  // first. A short source stride and a short destination stride share one status, so their order
  // relative to each other does not show.
  const Case cases[] = {
      // Each check wins over every later one.
      {0, 0, -1, -1, 1, errBadWidth},
      {kMin, 5, 5, 5, 0, errBadWidth},
      {4, 0, -1, -1, 1, errBadHeight},
      {4, kMin, 4, 4, 4, errBadHeight},
      {4, 1, 3, -1, 4, errBadStride},
      {4, 1, 4, 3, 4, errBadStride},
      {4, 1, 4, 1, 2, errBadStride},
      // Equal strides pass; a minimum of 0 passes a stride of 0.
      {4, 1, 4, 4, 4, statusOk},
      {4, 1, 4, 2, 2, statusOk},
      {1, 1, 1, 0, 0, statusOk},
      {kMax, kMax, kMax, kMax, kMax, statusOk},
      // A minimum beyond 32 bits fails every stride.
      {kMax, 1, kMax, kMax, std::int64_t{kMax} + 1, errBadStride},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pxl_checkGeometry(c.width, c.height, c.srcStride, c.dstStride, c.minimum),
              c.status)
        << c.width << " x " << c.height << ", strides " << c.srcStride << " " << c.dstStride
        << ", minimum " << c.minimum;
  // Here the minimum comes from the format: 6 for ten UYYVYY bytes and 10 for ten Bayer bytes,
  // each tried with a stride one short of it.
  EXPECT_EQ(pxl_checkFormatGeometry(PXL_FORMAT_UYYVYY, 10, 1, 10, 5), errBadStride);
  EXPECT_EQ(pxl_checkFormatGeometry(PXL_FORMAT_UYYVYY, 10, 1, 10, 6), statusOk);
  EXPECT_EQ(pxl_checkFormatGeometry(PXL_FORMAT_BAYER8, 10, 1, 10, 9), errBadStride);
  EXPECT_EQ(pxl_checkFormatGeometry(PXL_FORMAT_UYVY, 0, 1, 10, 9), errBadWidth);
}

TEST(Geometry, PatternTypes) {
  // The values just outside 0 to 3 catch an off-by-one bound, and the negative ones a check that
  // tests only the upper end.
  for (const std::int32_t t : {kMin, -1, 4, 5, kMax})
    EXPECT_EQ(pxl_checkPatternType(t), errBadPatternType) << t;
  for (const std::int32_t t : {0, 1, 2, 3}) EXPECT_EQ(pxl_checkPatternType(t), statusOk) << t;
  // Row 0 keeps the type; odd rows swap the row layouts, even rows not.
  const std::int32_t oddRowType[4] = {PXL_PATTERN_BGGR, PXL_PATTERN_GBRG, PXL_PATTERN_GRBG,
                                      PXL_PATTERN_RGGB};
  // The table is indexed by the numeric type, so it also ties down the constants: entry 1 is GBRG,
  // which agrees with the static_assert above only if RGGB is 1.
  for (std::int32_t t = 0; t < 4; ++t)
    for (const std::int64_t row : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2},
                                   std::int64_t{7}, std::int64_t{kMax}, std::int64_t{1} << 40})
      EXPECT_EQ(pxl_patternTypeOfRow(t, row), row % 2 == 0 ? t : oddRowType[t])
          << t << " " << row;
  // Invalid types stay invalid.
  for (const std::int32_t t : {kMin, -1, 4, 5, kMax})
    EXPECT_EQ(pxl_checkPatternType(pxl_patternTypeOfRow(t, 1)), errBadPatternType) << t;
  EXPECT_EQ(PXL_BAYER_UNTYPED_PATTERN, 0);
  EXPECT_EQ(PXL_WHITEBALANCE_UNTYPED_PATTERN, 3);
}

TEST(Geometry, AcceleratedClasses) {
  struct Case {
    std::int32_t width, height;
    bool greyscale, planarAndPacked;
  };
  // Acceleration needs a width of at least 16 that is a multiple of 8, plus a height of at least 1
  // for greyscale or 4 for planar and packed output. Width 8 fails by size and 20 by remainder,
  // while kMax - 7 = 8 x 268435455 passes.
  const Case cases[] = {
      {16, 1, true, false},  {16, 3, true, false},   {16, 4, true, true},
      {24, 4, true, true},   {8, 4, false, false},   {20, 8, false, false},
      {15, 8, false, false}, {17, 8, false, false},  {0, 8, false, false},
      {-16, 8, false, false}, {kMin, 8, false, false}, {16, kMin, false, false},
      {kMax - 7, kMax, true, true}, {kMax, kMax, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(pxl_bayerAcceleratedGeometry(PXL_BAYER_GREYSCALE, c.width, c.height) != 0,
              c.greyscale && c.height >= 1);
    EXPECT_EQ(pxl_bayerAcceleratedGeometry(PXL_BAYER_PLANAR, c.width, c.height) != 0,
              c.planarAndPacked);
    EXPECT_EQ(pxl_bayerAcceleratedGeometry(PXL_BAYER_PACKED, c.width, c.height) != 0,
              c.planarAndPacked);
  }
  EXPECT_EQ(pxl_bayerAcceleratedMinHeight(PXL_BAYER_GREYSCALE), 1);
  EXPECT_EQ(pxl_bayerAcceleratedMinHeight(PXL_BAYER_PACKED), 4);
}

// Each YUV and RGB24 export accepts exactly the strides from its
// destination minimum on (width 1 to 40 bytes).
TEST(Geometry, ExportsTakeTheDestinationMinimum) {
  using Grey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                 std::uint8_t*, std::int32_t);
  using Planes = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*,
                                   std::int32_t, std::uint8_t*, std::uint8_t*, std::uint8_t*,
                                   std::int32_t);
  // RGB24 has no grey entry because its greyscale export also takes three weights and does not fit
  // the Grey signature; the two calls after the loop cover it.
  const struct {
    std::int32_t format;
    Grey grey;
    Planes planes;
  } exports[] = {
      {PXL_FORMAT_UYVY, pxl_convertUYVYToGreyscale, pxl_convertUYVYToRGB},
      {PXL_FORMAT_UYYVYY, pxl_convertUYYVYYToGreyscale, pxl_convertUYYVYYToRGB},
      {PXL_FORMAT_UYV, pxl_convertUYVToGreyscale, pxl_convertUYVToRGB},
      {PXL_FORMAT_RGB24, nullptr, pxl_convertRGB24ToRGB},
  };
  // With one row and widths up to 40 the strides stay below 64, so three planes placed 64 bytes
  // apart cannot overlap.
  const std::vector<std::uint8_t> src(64, 128);
  std::vector<std::uint8_t> d(3 * 64);
  for (const auto& e : exports)
    for (std::int32_t width = 1; width <= 40; ++width) {
      const std::int32_t m = pxl_dstMinimum(e.format, width);
      SCOPED_TRACE(testing::Message() << "format " << e.format << ", width " << width);
      if (e.grey != nullptr) {
        EXPECT_EQ(e.grey(width, 1, src.data(), width, d.data(), m), statusOk);
        // A row too short for one pixel, such as a single UYVY byte, has a minimum of 0. The call
        // above must then accept stride 0, and there is no smaller stride worth trying.
        if (m > 0) {
          EXPECT_EQ(e.grey(width, 1, src.data(), width, d.data(), m - 1), errBadStride);
        }
      }
      EXPECT_EQ(e.planes(width, 1, src.data(), width, d.data(), d.data() + 64, d.data() + 128, m),
                statusOk);
      if (m > 0) {
        // For UYYVYY this stride may still hold every plane pixel, as 5 does for the 4 pixels of
        // width 10, yet it must be refused.
        EXPECT_EQ(e.planes(width, 1, src.data(), width, d.data(), d.data() + 64, d.data() + 128,
                           m - 1),
                  errBadStride);
      }
    }
  // Nine bytes are three pixels, so stride 2 is one short and 3 just fits; the weights add up to
  // 1, leaving the stride as the only difference between the calls.
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(9, 1, src.data(), 9, 0.3, 0.3, 0.4, d.data(), 2),
            errBadStride);
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(9, 1, src.data(), 9, 0.3, 0.3, 0.4, d.data(), 3),
            statusOk);
}

}  // namespace
