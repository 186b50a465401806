// Failure paths of the conversions with a demosaic method, colour matrix
// and output curve: the curve's table lives in the call's one scratch
// vector (also for 16-bit outputs of samples, which otherwise need none),
// so a failing creation comes back unchanged before any row is written and
// nothing stays alive; a caller's table for a 16-bit output needs none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fault_fixture.h"
#include "fault_runtime.h"
#include "harness.h"
#include "pxl/raw.h"

namespace {

using faultrt::Op;

constexpr std::int32_t failure = static_cast<std::int32_t>(0x8000ABCDu);

class RawQualityFaults : public pxltest::FaultRuntimeTest {
 protected:
  struct Shape {
    rawtest::Case c;
    std::int32_t curve;
  };

  // Every format of a mosaic and a monochrome source, 6 x 5 12-bit
  // samples, with the gradient method, a matrix, and each kind of curve.
  static std::vector<Shape> shapes() {
    std::vector<Shape> list;
    for (std::int32_t curve : {PXLRAW_CURVE_SRGB, PXLRAW_CURVE_GAMMA, PXLRAW_CURVE_TABLE})
      for (std::int32_t pattern : {PXLRAW_PATTERN_BGGR, PXLRAW_MONOCHROME})
        for (std::int32_t format = 0; format <= PXLRAW_FORMAT_BGRA32; ++format) {
          if (pattern == PXLRAW_MONOCHROME && rawtest::colourFormat(format)) continue;
          rawtest::Case c;
          c.width = 6;
          c.height = 5;
          c.depth = {PXLRAW_PACKING_16LE, 12};
          c.pattern = pattern;
          c.format = format;
          c.defaultOptions = false;
          list.push_back({c, curve});
        }
    return list;
  }

  static std::uint32_t run(const Shape& s, rawtest::Planes& planes) {
    static const std::vector<std::uint16_t> table(4096, 1234);
    const rawtest::Source source = rawtest::randomSource(s.c);
    planes = rawtest::planesFor(s.c);
    const pxlraw_Source src = rawtest::sourceRecord(s.c, source);
    pxlraw_Options opt = rawtest::optionsRecord(s.c);
    opt.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
    opt.colourMatrix[1] = 100;
    opt.curve = s.curve;
    opt.curveTable = table.data();
    const pxlraw_Output out = rawtest::outputRecord(s.c, planes);
    return pxlraw_convert(&src, &opt, &out);
  }

  // Whether the call needs scratch: all but 16-bit outputs of samples
  // (SAMPLES16, which takes no curve, and a monochrome GREY16) without a
  // table of their own.
  static bool needsScratch(const Shape& s) {
    const bool samples =
        s.c.format == PXLRAW_FORMAT_SAMPLES16 ||
        (s.c.pattern == PXLRAW_MONOCHROME && s.c.format == PXLRAW_FORMAT_GREY16);
    if (!samples) return true;
    return s.c.format == PXLRAW_FORMAT_GREY16 && s.curve != PXLRAW_CURVE_TABLE;
  }
};

TEST_F(RawQualityFaults, OneScratchVectorWhereNeeded) {
  for (const Shape& s : shapes()) {
    faultrt::reset();
    rawtest::Planes planes;
    SCOPED_TRACE(s.c.describe() + " curve " + std::to_string(s.curve));
    ASSERT_EQ(run(s, planes), pxl::statusOk);
    EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), needsScratch(s) ? 1 : 0);
    EXPECT_EQ(faultrt::liveVectors(), 0);
  }
}

TEST_F(RawQualityFaults, ScratchFailureComesBackBeforeAnyRow) {
  for (const Shape& s : shapes()) {
    if (!needsScratch(s)) continue;
    for (Op op : {Op::ByteVectorCreate, Op::ByteVectorData}) {
      faultrt::reset();
      faultrt::failNth(op, 1, failure);
      rawtest::Planes planes;
      SCOPED_TRACE(s.c.describe() + " curve " + std::to_string(s.curve));
      EXPECT_EQ(run(s, planes), static_cast<std::uint32_t>(failure));
      for (const auto& image : planes.images) EXPECT_TRUE(image->untouched());
      EXPECT_EQ(faultrt::liveVectors(), 0);
      EXPECT_EQ(faultrt::calls(Op::RunCleanups), 1);
    }
  }
}

}  // namespace
