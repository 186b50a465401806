// The white-balanced family uses no scratch and no support-runtime
// operation at all: its conversions cannot fail once the checks pass, so a
// failing runtime can never reach them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fault_fixture.h"
#include "pxl/status.h"
#include "pxl/whitebalance.h"

namespace {

class WhiteBalancedRuntimeUse : public pxltest::FaultRuntimeTest {
 protected:
  void expectNoRuntimeCalls() {
    for (int op = 0; op < static_cast<int>(faultrt::Op::Count); ++op)
      EXPECT_EQ(faultrt::calls(static_cast<faultrt::Op>(op)), 0) << "operation " << op;
  }
};

TEST_F(WhiteBalancedRuntimeUse, NoOperationIsCalled) {
  constexpr std::int32_t w = 12, h = 6;
  std::vector<std::uint8_t> src(w * h, 77), r(w * h), g(w * h), b(w * h), i(w * h);
  ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITyped(w, h, src.data(), w, 0, 1.2, 1, 1.5,
                                                      0.25, 0.5, 0.25, r.data(), g.data(),
                                                      b.data(), i.data(), w),
            statusOk);
  ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
                w, 2, src.data() + 2 * w, src.data() + w, src.data() + 4 * w, w, 2, 1.2, 1,
                1.5, 0.25, 0.5, 0.25, r.data(), g.data(), b.data(), i.data(), w),
            statusOk);
  ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBIChunk(w, h, src.data(), nullptr, nullptr, w,
                                                      1.2, 1, 1.5, 0.25, 0.5, 0.25, r.data(),
                                                      g.data(), b.data(), i.data(), w),
            statusOk);
  RGBIPartialState st;
  ASSERT_EQ(pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
                w, h, src.data(), w, 1.2, 1, 1.5, 0.25, 0.5, 0.25, r.data(), g.data(),
                b.data(), i.data(), w, &st),
            statusOk);
  ASSERT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(3, 0, 0, &st), statusOk);
  ASSERT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(5, 0, 0, &st), statusOk);
  expectNoRuntimeCalls();
}

}  // namespace
