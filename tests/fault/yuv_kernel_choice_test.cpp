// The YUV and RGB24 exports read the processor features once per call,
// after their checks, and give the same bytes whatever the record says:
// all flags, SSE2 only, none, or a failing query (which is no error of
// the call).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "fault_fixture.h"
#include "pxl/pxl.h"
#include "random_bytes.h"

namespace {

using faultrt::Op;

// Wraps eight exports with differing signatures into one callable shape, so that both tests can
// loop over the same list. Each callable fills its output buffer, runs the export on the shared
// random image and hands back the status. The first test takes a reference run per export and
// compares whole buffers under other feature records. The second checks that a rejected call has
// not reached the feature query.
constexpr int32_t kWidth = 391;  // vector steps and a scalar tail
// Three rows of 400 bytes make a source of 1200 bytes, which the exports share.
constexpr int32_t kHeight = 3;
// Wider than the 391 source bytes of a row, so at least 9 bytes stay free behind it. It also
// bounds the widths that pass: 401 is already refused.
constexpr int32_t kStride = 400;

// One export on a fixed image; returns the status and appends its output.
struct Export {
  const char* name;
  std::function<uint32_t(int32_t width, const uint8_t* src, std::vector<uint8_t>& out)> run;
};

std::vector<Export> exports() {
  using Grey = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t);
  using Planar = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, uint8_t*,
                              uint8_t*, int32_t);
  const auto grey = [](const char* name, Grey f) {
    return Export{name, [f](int32_t width, const uint8_t* src, std::vector<uint8_t>& out) {
                    // The fill gives bytes that the export leaves alone a known value. As the
                    // whole buffer is compared, gaps included, a kernel that writes past a row
                    // where the reference run did not shows up as a difference.
                    out.assign(kStride * kHeight, 0x77);
                    return f(width, kHeight, src, kStride, out.data(), kStride);
                  }};
  };
  const auto planar = [](const char* name, Planar f) {
    return Export{name, [f](int32_t width, const uint8_t* src, std::vector<uint8_t>& out) {
                    out.assign(3 * kStride * kHeight, 0x77);
                    // The three planes lie back to back in one buffer of 3600 bytes, at offsets 0,
                    // 1200 and 2400, so a single vector comparison covers them all.
                    uint8_t* p = out.data();
                    return f(width, kHeight, src, kStride, p, p + kStride * kHeight,
                             p + 2 * kStride * kHeight, kStride);
                  }};
  };
  return {
      grey("UYVYToGreyscale", pxl_convertUYVYToGreyscale),
      grey("UYYVYYToGreyscale", pxl_convertUYYVYYToGreyscale),
      grey("UYVToGreyscale", pxl_convertUYVToGreyscale),
      {"RGB24ToGreyscale",
       [](int32_t width, const uint8_t* src, std::vector<uint8_t>& out) {
         // This export also takes three weights and so does not fit the `Grey` signature; they are
         // fixed here.
         out.assign(kStride * kHeight, 0x77);
         return pxl_convertRGB24ToGreyscale(width, kHeight, src, kStride, 0.299, 0.587, 0.114,
                                            out.data(), kStride);
       }},
      planar("UYVYToRGB", pxl_convertUYVYToRGB),
      planar("UYYVYYToRGB", pxl_convertUYYVYYToRGB),
      planar("UYVToRGB", pxl_convertUYVToRGB),
      planar("RGB24ToRGB", pxl_convertRGB24ToRGB),
  };
}

class YuvKernelChoice : public pxltest::FaultRuntimeTest {
 protected:
  std::vector<uint8_t> src_ = pxltest::randomBytes(kStride * kHeight);
};

TEST_F(YuvKernelChoice, SameBytesForEveryRecordAndAFailingQuery) {
  for (const Export& e : exports()) {
    SCOPED_TRACE(e.name);
    // One fixture serves the whole loop, so without this reset the second export would be charged
    // with the first one's query as well.
    faultrt::reset();
    std::vector<uint8_t> reference;
    // The reference is taken with no mask set and no failure armed since the reset; a failure ends
    // the test, as there would be nothing to compare with.
    ASSERT_EQ(e.run(kWidth, src_.data(), reference), statusOk);
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1) << "one query per call, not per row";
    for (const std::uint32_t mask : {0u, RT_CPU_PACKED_INTEGER}) {
      faultrt::reset();
      faultrt::setCpuFlagMask(mask);
      std::vector<uint8_t> out;
      ASSERT_EQ(e.run(kWidth, src_.data(), out), statusOk);
      EXPECT_EQ(out, reference) << "mask " << mask;
    }
    faultrt::reset();
    // The status must still be statusOk below: the query's error may change the choice of kernels,
    // but not the result.
    faultrt::failNth(Op::QueryCpuFeatures, 1, RT_ERR_INVALID_ARGUMENT);
    std::vector<uint8_t> out;
    ASSERT_EQ(e.run(kWidth, src_.data(), out), statusOk);
    EXPECT_EQ(out, reference) << "failing query";
  }
}

TEST_F(YuvKernelChoice, FailedChecksQueryNothing) {
  for (const Export& e : exports()) {
    faultrt::reset();
    std::vector<uint8_t> out;
    // Width 401 against the fixed stride of 400 fails the stride check, and the zero count below
    // shows that the checks come before the query.
    EXPECT_EQ(e.run(kStride + 1, src_.data(), out), errBadStride) << e.name;
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 0) << e.name;
  }
}

}  // namespace
