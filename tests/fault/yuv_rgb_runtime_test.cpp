// The planar exports against the test runtime: three scratch rows in the
// cleanup list, failures of create, data and copy, and the per-call
// coefficients.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "yuv/colour_matrix.h"
#include "yuv_rgb_planes.h"
#include "fault_fixture.h"
#include "random_bytes.h"

namespace {

using namespace pxltest::yuvrgb;
using faultrt::Op;

constexpr int32_t kFailure = static_cast<int32_t>(0x8BADF00Du);

class PlanarRuntime : public pxltest::FaultRuntimeTest,
                      public ::testing::WithParamInterface<PlanarFormat> {
 protected:
  static constexpr int32_t kWidth = 30;
  static constexpr int32_t kHeight = 3;
  static constexpr int32_t kSrcStride = 32;
  static constexpr int32_t kDstStride = 24;

  PlanarRuntime() : src_(pxltest::randomBytes(kSrcStride * kHeight)) {}

  int32_t pixels() const { return pixelsPerRow(GetParam().source, kWidth); }
  Planes freshPlanes() const { return Planes(kHeight, kDstStride, pixels()); }
  uint32_t run(Planes& planes) {
    return planes.run(GetParam().convert, kWidth, kHeight, src_.data(), kSrcStride, kDstStride);
  }

  // A call on fresh planes with the given srcStride.
  uint32_t freshPlanesRun(int32_t srcStride) {
    Planes planes = freshPlanes();
    return planes.run(GetParam().convert, kWidth, kHeight, src_.data(), srcStride, kDstStride);
  }

  std::vector<uint8_t> src_;
};

TEST_P(PlanarRuntime, ThreeScratchRowsRegisteredAndReleased) {
  Planes planes = freshPlanes();
  ASSERT_EQ(run(planes), statusOk);
  EXPECT_EQ(faultrt::createdSizes(), std::vector<int64_t>(3, pixels()));
  EXPECT_TRUE(pxltest::oneCleanupRunWithEntries(3));
  EXPECT_EQ(faultrt::calls(Op::CopyBytes), 3 * kHeight);
}

// A failing create or data call ends the call before any row; what was
// created is released (checked by the fixture).
TEST_P(PlanarRuntime, FailingScratchCallEndsBeforeAnyRow) {
  for (Op op : {Op::ByteVectorCreate, Op::ByteVectorData}) {
    for (int n = 1; n <= 3; ++n) {
      faultrt::reset();
      faultrt::failNth(op, n, kFailure);
      Planes planes = freshPlanes();
      EXPECT_EQ(run(planes), static_cast<uint32_t>(kFailure));
      EXPECT_EQ(faultrt::calls(Op::CopyBytes), 0);
      EXPECT_TRUE(planes.untouched());
      ASSERT_EQ(faultrt::cleanupRuns().size(), 1u);
      // A vector whose creation failed is not registered.
      const size_t registered = op == Op::ByteVectorCreate ? n - 1 : n;
      EXPECT_EQ(faultrt::cleanupRuns()[0].size(), registered);
      EXPECT_EQ(faultrt::liveVectors(), 0);
    }
  }
}

// The n-th copy fails: rows before it are complete, the failing row's
// earlier planes hold it, later planes and rows keep their canaries.
TEST_P(PlanarRuntime, FailingCopyStopsAtOnce) {
  Planes reference = freshPlanes();
  ASSERT_EQ(run(reference), statusOk);
  for (int n = 1; n <= 3 * kHeight; ++n) {
    faultrt::reset();
    faultrt::failNth(Op::CopyBytes, n, RT_ERR_INVALID_ARGUMENT);
    Planes planes = freshPlanes();
    EXPECT_EQ(run(planes), static_cast<uint32_t>(RT_ERR_INVALID_ARGUMENT));
    EXPECT_EQ(faultrt::calls(Op::CopyBytes), n);
    EXPECT_EQ(faultrt::liveVectors(), 0);
    for (int32_t r = 0; r < kHeight; ++r) {
      for (int p = 0; p < 3; ++p) {
        const bool copied = 3 * r + p + 1 < n;  // red, green, blue per row
        const std::vector<uint8_t> expected =
            copied ? reference.plane(p).rowBytes(r)
                   : std::vector<uint8_t>(static_cast<size_t>(pixels()), planes.plane(p).canary());
        EXPECT_EQ(planes.plane(p).rowBytes(r), expected) << "copy " << n << " row " << r
                                                         << " plane " << p;
      }
    }
    EXPECT_TRUE(planes.untouchedOutside());
  }
}

// An argument error leaves through the call's cleanup list like every
// other exit: rt_runCleanups runs once with nothing registered, and the
// check's status comes back. Nothing is rounded, created, copied or written.
TEST_P(PlanarRuntime, ArgumentErrorsExitThroughTheEmptyCleanupList) {
  const struct {
    int32_t width, height, srcStride, dstStride;
    uint32_t status;
  } cases[] = {{0, kHeight, kSrcStride, kDstStride, errBadWidth},
               {kWidth, -1, kSrcStride, kDstStride, errBadHeight},
               {kWidth, kHeight, kWidth - 1, kDstStride, errBadStride},
               {kWidth, kHeight, kSrcStride, 0, errBadStride}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "expected status 0x" << std::hex << c.status);
    faultrt::reset();
    Planes planes = freshPlanes();
    EXPECT_EQ(planes.run(GetParam().convert, c.width, c.height, src_.data(), c.srcStride,
                         c.dstStride),
              c.status);
    EXPECT_TRUE(pxltest::oneCleanupRunWithEntries(0));
    for (Op op : {Op::Round, Op::ByteVectorCreate, Op::ByteVectorData, Op::CopyBytes})
      EXPECT_EQ(faultrt::calls(op), 0) << "operation " << int(op);
    EXPECT_TRUE(planes.untouched());
  }
}

// The coefficients are the documented rule, rt_round(factor * scale),
// with the linked runtime however it rounds halves: no product is a half,
// so every runtime gives the same integers and the same planes. A failing
// check creates nothing.
TEST_P(PlanarRuntime, CoefficientsAreTheRuleForEveryRoundingOfHalves) {
  Planes reference = freshPlanes();
  ASSERT_EQ(run(reference), statusOk);
  for (const faultrt::Halves halves : {faultrt::Halves::AwayFromZero, faultrt::Halves::Up,
                                       faultrt::Halves::Down, faultrt::Halves::ToEven}) {
    SCOPED_TRACE(::testing::Message() << "halves mode " << int(halves));
    faultrt::setRoundHalves(halves);
    const pxl::yuv::ColourMatrix m = pxl::yuv::buildColourMatrix();
    EXPECT_EQ(m.luma, rt_round(1.164 * 8192));
    const struct {
      const pxl::yuv::ChromaCoefficients& c;
      double scale;
    } scales[] = {{m.single, 8192}, {m.pair, 4096}, {m.quad, 2048}};
    for (const auto& s : scales) {
      EXPECT_EQ(s.c.redFromV, rt_round(1.596 * s.scale)) << s.scale;
      EXPECT_EQ(s.c.greenFromU, rt_round(-0.391 * s.scale)) << s.scale;
      EXPECT_EQ(s.c.greenFromV, rt_round(-0.813 * s.scale)) << s.scale;
      EXPECT_EQ(s.c.blueFromU, rt_round(2.018 * s.scale)) << s.scale;
    }
    Planes planes = freshPlanes();
    ASSERT_EQ(run(planes), statusOk);
    for (int p = 0; p < 3; ++p)
      for (int32_t r = 0; r < kHeight; ++r)
        EXPECT_EQ(planes.plane(p).rowBytes(r), reference.plane(p).rowBytes(r)) << p << r;
  }

  faultrt::reset();
  EXPECT_EQ(freshPlanesRun(kWidth - 1), errBadStride);
  EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
}

// At the largest width each minimum dstStride passes the checks: the call
// goes on to create its scratch rows (made to fail here before any read).
TEST_P(PlanarRuntime, LargestWidthPassesAtTheMinimumStride) {
  const int32_t width = std::numeric_limits<int32_t>::max();
  const auto minimum = static_cast<int32_t>(minimumDstStride(GetParam().source, width));
  faultrt::failNth(Op::ByteVectorCreate, 1, kFailure);
  uint8_t byte = 0;
  EXPECT_EQ(GetParam().convert(width, 1, &byte, width, &byte, &byte, &byte, minimum),
            static_cast<uint32_t>(kFailure));
  EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 1);
  EXPECT_EQ(GetParam().convert(width, 1, &byte, width, &byte, &byte, &byte, minimum - 1),
            errBadStride);
  EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlanarRuntime, ::testing::ValuesIn(kPlanarFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
