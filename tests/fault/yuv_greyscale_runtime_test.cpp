// The greyscale table is rebuilt on every call through the runtime's
// mathematics (no global table), and a failed check touches nothing.
#include <gtest/gtest.h>

#include "fault_fixture.h"
#include "pxl/pxl.h"

namespace {

class YuvGreyscaleRuntime : public pxltest::FaultRuntimeTest {};

TEST_F(YuvGreyscaleRuntime, TableIsBuiltPerCallWithRoundMinMax) {
  const uint8_t src[8] = {128, 235, 128, 16, 128, 141, 128, 17};
  uint8_t dst[4];
  for (int call = 1; call <= 2; ++call) {
    ASSERT_EQ(pxl_convertUYVYToGreyscale(8, 1, src, 8, dst, 4), statusOk);
    EXPECT_EQ(faultrt::calls(faultrt::Op::Round), 256 * call);
    EXPECT_EQ(faultrt::calls(faultrt::Op::Min), 256 * call);
    EXPECT_EQ(faultrt::calls(faultrt::Op::Max), 256 * call);
  }
  EXPECT_EQ(dst[0], 255);
  EXPECT_EQ(dst[2], 146);
  // No scratch, no cleanup list, no copies in this family.
  EXPECT_EQ(faultrt::calls(faultrt::Op::ByteVectorCreate), 0);
  EXPECT_EQ(faultrt::calls(faultrt::Op::RunCleanups), 0);
}

TEST_F(YuvGreyscaleRuntime, FailedChecksBuildNoTable) {
  const uint8_t src[8] = {};
  uint8_t dst[4];
  EXPECT_EQ(pxl_convertUYVToGreyscale(8, 1, src, 7, dst, 4), errBadStride);
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(8, 1, src, 8, 1, 0, 0, dst, 1), errBadStride);
  EXPECT_EQ(faultrt::calls(faultrt::Op::Round), 0);
}

}  // namespace
