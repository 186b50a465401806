// What a conversion may touch. Sources in guard-page buffers, sealed read
// only, their rows ending (or starting) right at an inaccessible page:
// packed rows end at a group boundary, and no byte past a row's last group
// (or before its first) is read. Outputs against guard pages too. Rows far
// apart, so that row offsets pass 2^32 and only the pages under the rows
// are open. convertRows reads no source row after firstRow + rowCount.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "guarded_buffer.h"
#include "harness.h"
#include "pxl/raw.h"
#include "random_bytes.h"

namespace {

using pxltest::GuardAt;
using pxltest::GuardedBuffer;
using pxltest::RowLayout;

struct Guarded {
  GuardedBuffer source;
  std::vector<std::unique_ptr<GuardedBuffer>> planes;
  pxlraw_Source src{};
  pxlraw_Output out{};
  rawtest::Source copy;  // the source rows, tight, for the model
};

// A case's source and output planes in guard-page buffers at tight
// strides (or `stride` apart), touching the guard `at`.
void mapCase(const rawtest::Case& c, GuardAt at, Guarded& g, std::int64_t sourceStride = 0,
             std::int64_t outStride = 0) {
  const std::int64_t rowBytes = rawtest::rowBytesOf(c.depth, c.width);
  const std::int64_t written = c.width * rawtest::pelBytesOf(c.format);
  if (sourceStride == 0) sourceStride = rowBytes;
  if (outStride == 0) outStride = written;
  ASSERT_TRUE(g.source.map(RowLayout{c.height, sourceStride, rowBytes}, at,
                           pxltest::Access::Rows));
  g.copy.stride = rowBytes;
  for (std::int32_t r = 0; r < c.height; ++r) {
    pxltest::fillRandom(g.source.row(r), static_cast<std::size_t>(rowBytes));
    g.copy.bytes.insert(g.copy.bytes.end(), g.source.row(r), g.source.row(r) + rowBytes);
  }
  g.source.seal();
  for (int p = 0; p < rawtest::planesOf(c.format); ++p) {
    g.planes.push_back(std::make_unique<GuardedBuffer>());
    ASSERT_TRUE(g.planes.back()->map(RowLayout{c.height, outStride, written}, at,
                                     pxltest::Access::Rows));
    g.planes.back()->fill(0xA5);
  }
  pxlraw_initSource(&g.src, sizeof g.src);
  g.src.width = c.width;
  g.src.height = c.height;
  g.src.packing = c.depth.packing;
  g.src.bits = c.depth.bits;
  g.src.pattern = c.pattern;
  g.src.data = g.source.data();
  g.src.stride = sourceStride;
  pxlraw_initOutput(&g.out, sizeof g.out);
  g.out.format = c.format;
  for (std::size_t p = 0; p < g.planes.size(); ++p) g.out.data[p] = g.planes[p]->data();
  g.out.stride = outStride;
}

// The model's rows from the guarded source, against the planes.
::testing::AssertionResult planesMatch(const rawtest::Case& c, Guarded& g, std::int32_t first,
                                       std::int32_t end) {
  const rawmodel::Values v = rawtest::modelValues(c, g.copy);
  const std::int64_t written = c.width * rawtest::pelBytesOf(c.format);
  for (std::size_t p = 0; p < g.planes.size(); ++p) {
    if (const std::int64_t at = g.planes[p]->changedOutside(0xA5); at >= 0)
      return ::testing::AssertionFailure() << "plane " << p << " changed outside at " << at;
    for (std::int32_t r = first; r < end; ++r) {
      const auto want = rawmodel::outputRow(v, c.format, static_cast<int>(p), r, c.options.full16);
      if (std::memcmp(g.planes[p]->row(r), want.data(), static_cast<std::size_t>(written)) != 0)
        return ::testing::AssertionFailure() << "plane " << p << " row " << r << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(RawMemory, RowsEndAtGuardPages) {
  for (const rawtest::Depth& d : rawtest::allDepths())
    for (std::int32_t format : {PXLRAW_FORMAT_SAMPLES16, PXLRAW_FORMAT_RGB48,
                                PXLRAW_FORMAT_GREY8, PXLRAW_FORMAT_BGRA32})
      for (std::int32_t width : {1, 2, 3, 4, 8, 12, 24, 36, 60, 100, 132})
        for (GuardAt at : {GuardAt::End, GuardAt::Start}) {
          if (width % rawtest::groupOf(d) != 0) continue;
          rawtest::Case c;
          c.width = width;
          c.height = 3;
          c.depth = d;
          c.pattern = PXLRAW_PATTERN_BGGR;
          c.format = format;
          Guarded g;
          mapCase(c, at, g);
          ASSERT_EQ(pxlraw_convert(&g.src, nullptr, &g.out), pxl::statusOk) << c.describe();
          ASSERT_TRUE(planesMatch(c, g, 0, c.height)) << c.describe();
        }
}

// Monochrome sources (no demosaic) as well.
TEST(RawMemory, MonochromeRowsEndAtGuardPages) {
  for (const rawtest::Depth& d : rawtest::allDepths())
    for (std::int32_t format : {PXLRAW_FORMAT_SAMPLES16, PXLRAW_FORMAT_GREY16, PXLRAW_FORMAT_GREY8})
      for (std::int32_t width : {2, 4, 12, 44, 100}) {
        if (width % rawtest::groupOf(d) != 0) continue;
        rawtest::Case c;
        c.width = width;
        c.height = 2;
        c.depth = d;
        c.pattern = PXLRAW_MONOCHROME;
        c.format = format;
        Guarded g;
        mapCase(c, GuardAt::End, g);
        ASSERT_EQ(pxlraw_convert(&g.src, nullptr, &g.out), pxl::statusOk) << c.describe();
        ASSERT_TRUE(planesMatch(c, g, 0, c.height)) << c.describe();
      }
}

// A band reads no source row after firstRow + rowCount: every page after
// that row is closed. Rows a page apart or more.
TEST(RawMemory, BandsReadOnlyTheirNeighbourRows) {
  for (std::int32_t format : {PXLRAW_FORMAT_PLANES16, PXLRAW_FORMAT_GREY8, PXLRAW_FORMAT_SAMPLES16})
    for (std::int32_t first = 0; first < 6; ++first)
      for (std::int32_t count = 1; first + count <= 6; ++count) {
        rawtest::Case c;
        c.width = 40;
        c.height = 6;
        c.depth = {PXLRAW_PACKING_CSI2, 12};
        c.pattern = PXLRAW_PATTERN_GBRG;
        c.format = format;
        Guarded g;
        mapCase(c, GuardAt::Start, g, 8192);
        const std::int32_t readable = first + count < c.height ? first + count + 1 : c.height;
        g.source.readableRows(readable);
        ASSERT_EQ(pxlraw_convertRows(&g.src, nullptr, &g.out, first, count), pxl::statusOk);
        ASSERT_TRUE(planesMatch(c, g, first, first + count)) << first << " + " << count;
      }
}

// Source rows 2^33 + 4160 bytes apart and output rows 2^32 + 2 * 4096
// apart: offsets that a 32-bit product would wrap onto closed pages.
TEST(RawMemory, RowOffsetsBeyond32Bits) {
  const std::int64_t sourceStride = (std::int64_t{1} << 33) + 4160;
  const std::int64_t outStride = (std::int64_t{1} << 32) + 8192;
  for (std::int32_t format : {PXLRAW_FORMAT_RGB48, PXLRAW_FORMAT_GREY16}) {
    rawtest::Case c;
    c.width = 36;
    c.height = 4;
    c.depth = {PXLRAW_PACKING_PFNC, 14};
    c.pattern = PXLRAW_PATTERN_RGGB;
    c.format = format;
    const std::int64_t rowBytes = rawtest::rowBytesOf(c.depth, c.width);
    const std::int64_t written = c.width * rawtest::pelBytesOf(c.format);
    GuardedBuffer source = pxltest::pagedRows(c.height, sourceStride, rowBytes);
    GuardedBuffer plane = pxltest::pagedRows(c.height, outStride, written);
    source.openRows(c.height);
    plane.openRows(c.height);
    rawtest::Source s;
    s.stride = rowBytes;
    for (std::int32_t r = 0; r < c.height; ++r) {
      pxltest::fillRandom(source.row(r), static_cast<std::size_t>(rowBytes));
      s.bytes.insert(s.bytes.end(), source.row(r), source.row(r) + rowBytes);
    }
    pxlraw_Source src;
    pxlraw_initSource(&src, sizeof src);
    src.width = c.width;
    src.height = c.height;
    src.packing = c.depth.packing;
    src.bits = c.depth.bits;
    src.pattern = c.pattern;
    src.data = source.data();
    src.stride = sourceStride;
    pxlraw_Output out;
    pxlraw_initOutput(&out, sizeof out);
    out.format = format;
    out.data[0] = plane.data();
    out.stride = outStride;
    ASSERT_EQ(pxlraw_convert(&src, nullptr, &out), pxl::statusOk);
    const rawmodel::Values v = rawtest::modelValues(c, s);
    for (std::int32_t r = 0; r < c.height; ++r) {
      const auto want = rawmodel::outputRow(v, format, 0, r, false);
      EXPECT_EQ(std::memcmp(plane.row(r), want.data(), static_cast<std::size_t>(written)), 0)
          << "row " << r;
    }
    // The last band alone, from row 3: 3 * 2^33 bytes past row 0.
    ASSERT_EQ(pxlraw_convertRows(&src, nullptr, &out, 3, 1), pxl::statusOk);
  }
}

// One row with the largest strides: only row 0 is addressed.
TEST(RawMemory, LargestStridesOfOneRow) {
  const std::vector<std::uint8_t> source{0x77, 0x77, 0x77, 0x77, 0x55,
                                         0x77, 0x77, 0x77, 0x77, 0x55};
  std::vector<std::uint16_t> out(8, 0);
  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = 8;
  src.height = 1;
  src.packing = PXLRAW_PACKING_CSI2;
  src.bits = 10;
  src.data = source.data();
  src.stride = std::numeric_limits<std::int64_t>::max();
  pxlraw_Output o;
  pxlraw_initOutput(&o, sizeof o);
  o.format = PXLRAW_FORMAT_GREY16;
  o.data[0] = out.data();
  o.stride = std::numeric_limits<std::int64_t>::max() - 1;
  ASSERT_EQ(pxlraw_convert(&src, nullptr, &o), pxl::statusOk);
  // Every sample is 0x77 << 2 | 1 (the low bits 01 of 0x55): a flat grey.
  for (std::uint16_t v : out) EXPECT_EQ(v, (0x77 << 2) | 1);
}

}  // namespace
