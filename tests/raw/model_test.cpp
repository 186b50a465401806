// The library against the plain model on random sources: every packing and
// depth, every pattern type and monochrome, every output format, widths and
// heights 1 to 9 (whole groups of packed rows), random options, padded and
// tight strides; on the kernels the processor runs and under a hook that
// asks for the portable ones. convertRows against the model for every band
// of small frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "hook_recorder.h"
#include "pxl/raw.h"
#include "random_bytes.h"

namespace {

using rawtest::Case;

std::vector<std::int32_t> widthsFor(const rawtest::Depth& d) {
  std::vector<std::int32_t> widths;
  const std::int32_t g = rawtest::groupOf(d);
  for (std::int32_t w = 1; w <= 9; ++w)
    if (w % g == 0) widths.push_back(w);
  if (g == 4) widths.push_back(12);
  return widths;
}

std::vector<std::int32_t> formatsFor(std::int32_t pattern) {
  std::vector<std::int32_t> f;
  for (std::int32_t format = 0; format <= PXLRAW_FORMAT_BGRA32; ++format)
    if (pattern != PXLRAW_MONOCHROME || !rawtest::colourFormat(format)) f.push_back(format);
  return f;
}

// Runs every case of one depth; the hook (when given) vetoes the export.
void runDepth(const rawtest::Depth& depth, bool portable) {
  std::set<std::string> vetoed;
  if (portable) vetoed = {"pxlraw_convert"};
  pxltest::HookRecorder hook(vetoed);
  for (std::int32_t pattern = 0; pattern <= PXLRAW_MONOCHROME; ++pattern)
    for (std::int32_t format : formatsFor(pattern))
      for (std::int32_t width : widthsFor(depth))
        for (std::int32_t height = 1; height <= 9; ++height) {
          Case c;
          c.width = width;
          c.height = height;
          c.depth = depth;
          c.pattern = pattern;
          c.format = format;
          rawtest::randomOptions(c);
          c.sourcePadding = pxltest::randomInt(0, 1) * pxltest::randomInt(1, 9);
          c.outputPadding = pxltest::randomInt(0, 1) * 2 * pxltest::randomInt(1, 5);
          hook.clear();
          ASSERT_TRUE(rawtest::runCase(c));
          ASSERT_EQ(hook.names(), std::vector<std::string>{"pxlraw_convert"});
        }
}

class RawModel : public ::testing::TestWithParam<bool> {};

TEST_P(RawModel, EveryPackingPatternFormatAndSize) {
  for (const rawtest::Depth& d : rawtest::allDepths()) {
    SCOPED_TRACE("packing " + std::to_string(d.packing) + " bits " + std::to_string(d.bits));
    runDepth(d, GetParam());
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, RawModel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "portable" : "widest"; });

// Wider rows, so that SIMD bodies and their tails both run.
TEST(RawModel, WideRows) {
  for (const rawtest::Depth& d : rawtest::allDepths())
    for (std::int32_t pattern = 0; pattern <= PXLRAW_MONOCHROME; ++pattern)
      for (std::int32_t format : formatsFor(pattern))
        for (int trial = 0; trial < 2; ++trial) {
          Case c;
          c.width = pxltest::randomInt(10, 140) / rawtest::groupOf(d) * rawtest::groupOf(d);
          c.height = pxltest::randomInt(1, 5);
          c.depth = d;
          c.pattern = pattern;
          c.format = format;
          rawtest::randomOptions(c);
          ASSERT_TRUE(rawtest::runCase(c));
        }
}

// Every band (firstRow, rowCount) of frames up to 7 rows writes exactly
// its rows, as the whole frame has them, and hands its own name to the
// hook.
TEST(RawRows, EveryBandEqualsTheWholeFrame) {
  const rawtest::Depth depths[] = {{PXLRAW_PACKING_8BIT, 8},
                                   {PXLRAW_PACKING_16LE, 12},
                                   {PXLRAW_PACKING_CSI2, 10},
                                   {PXLRAW_PACKING_PFNC, 12}};
  pxltest::HookRecorder hook;
  for (const rawtest::Depth& d : depths)
    for (std::int32_t pattern = 0; pattern <= PXLRAW_MONOCHROME; ++pattern)
      for (std::int32_t format : formatsFor(pattern))
        for (std::int32_t height = 1; height <= 7; ++height)
          for (std::int32_t first = 0; first < height; ++first)
            for (std::int32_t count = 1; first + count <= height; ++count) {
              Case c;
              c.width = 4 * pxltest::randomInt(1, 3);
              c.height = height;
              c.depth = d;
              c.pattern = pattern;
              c.format = format;
              rawtest::randomOptions(c);
              hook.clear();
              ASSERT_TRUE(rawtest::runCase(c, first, count));
              ASSERT_EQ(hook.names(), std::vector<std::string>{"pxlraw_convertRows"});
            }
}

}  // namespace

// PLANES16 frames whose planes take 8 MiB and more, which the library
// writes by streaming stores, in native scale: whole, and in bands below
// and above that size (the band's first and last rows read their
// neighbours outside it), at an odd plane alignment too.
TEST(RawModel, LargePlanes16) {
  for (const std::int32_t padding : {0, 2}) {
    Case c;
    c.width = 1030;
    c.height = 1400;  // 6 * 1030 * 1400 bytes: 8.25 MiB
    c.depth = {PXLRAW_PACKING_CSI2, 12};
    c.pattern = pxltest::randomInt(0, 3);
    c.format = PXLRAW_FORMAT_PLANES16;
    rawtest::randomOptions(c);
    c.options.full16 = false;
    c.outputPadding = padding;
    SCOPED_TRACE(c.describe());
    ASSERT_TRUE(rawtest::runCase(c));
    ASSERT_TRUE(rawtest::runCase(c, 1, c.height - 2));
    ASSERT_TRUE(rawtest::runCase(c, 600, 5));
  }
}
