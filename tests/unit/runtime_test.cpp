// The support runtime (libpxlrt): mathematics, byte vectors, cleanup lists,
// copies, processor features and packed pels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "cpu_mask.h"
#include "frame/status.h"
#include "processor.h"
#include "pxl/pxlrt.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Halves go away from zero in rt_round (2.5 gives 3, -2.5 gives -3), while rt_floor goes down
// (-2.5 gives -3, 2.5 gives 2). Results outside int32_t clamp to its ends and NaN gives 0, because
// a plain C++ cast of such a double is undefined behaviour.
TEST(RuntimeMath, RoundAndFloorSaturateAndNeverConvertOutOfRange) {
  struct Case {
    double x;
    int32_t round, floor;
  };
  // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it in double
  // arithmetic rounds to 1.0, so rounding by floor(x + 0.5) would give 1 where 0 is expected.
  const Case cases[] = {
      {145.5, 146, 145},   {-2.5, -3, -3},       {2.5, 3, 2},
      {0.49999999999999994, 0, 0},                {-0.0, 0, 0},
      {-0.49999999999999994, 0, -1},              {0.5, 1, 0},
      {-0.5, -1, -1},                             {1.4999999999999998, 1, 1},
      {1e300, INT32_MAX, INT32_MAX},              {-1e300, INT32_MIN, INT32_MIN},
      {kInf, INT32_MAX, INT32_MAX},               {-kInf, INT32_MIN, INT32_MIN},
      {NAN, 0, 0},         {2147483647.4, INT32_MAX, INT32_MAX},
      {-2147483648.6, INT32_MIN, INT32_MIN},      {76.84, 77, 76},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt_round(c.x), c.round) << c.x;
    EXPECT_EQ(rt_floor(c.x), c.floor) << c.x;
  }
}

TEST(RuntimeMath, MinMaxAndEpsilon) {
  EXPECT_EQ(rt_max(1.5, -2.0), 1.5);
  EXPECT_EQ(rt_min(1.5, -2.0), -2.0);
  EXPECT_EQ(rt_min(255.0, 300.0), 255.0);
  EXPECT_EQ(rt_max(0.0, -3.0), 0.0);
  // The result is tested only as zero or nonzero, so the function may return any nonzero value for
  // "equal".
  EXPECT_NE(rt_epsilonEqual(1.0, 1.0 + 1e-7, 1e-6), 0);
  EXPECT_EQ(rt_epsilonEqual(1.0, 1.5, 1e-6), 0);
  EXPECT_NE(rt_epsilonEqual(1.0, 1.25, 0.25), 0);  // a difference equal to the tolerance
  // Every ordered comparison with NaN is false, and infinity minus infinity is itself NaN, so
  // neither pair counts as equal, not even the two equal infinities.
  EXPECT_EQ(rt_epsilonEqual(NAN, 1.0, 1e-6), 0);
  EXPECT_EQ(rt_epsilonEqual(kInf, kInf, 1e-6), 0);
}

TEST(RuntimeByteVector, ZeroSizedVectorHasAnAddress) {
  rt_ByteVector v;
  ASSERT_EQ(rt_byteVectorCreate(&v, 0), RT_STATUS_OK);
  // Starts as null so that the check below shows the call really stored an address.
  uint8_t* data = nullptr;
  ASSERT_EQ(rt_byteVectorData(&v, &data), RT_STATUS_OK);
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(rt_byteVectorDestroy(&v), RT_STATUS_OK);
}

TEST(RuntimeByteVector, SizesBeyond32Bits) {
  rt_ByteVector v;
  // Cut to 32 bits this size would be 17, so a narrowed allocation could not hold the write to the
  // last byte below.
  const int64_t size = (int64_t{1} << 32) + 17;
  ASSERT_EQ(rt_byteVectorCreate(&v, size), RT_STATUS_OK);
  uint8_t* data = nullptr;
  ASSERT_EQ(rt_byteVectorData(&v, &data), RT_STATUS_OK);
  data[0] = 1;
  data[size - 1] = 2;  // the whole range is addressable
  EXPECT_EQ(data[size - 1], 2);
  EXPECT_EQ(rt_byteVectorDestroy(&v), RT_STATUS_OK);
}

TEST(RuntimeByteVector, FailuresAreNegativeAndNeverDeclines) {
  rt_ByteVector v;
  // The same v goes through two failing creates with no destroy between or after them: a failed
  // create leaves nothing to release.
  const int32_t negative = rt_byteVectorCreate(&v, -1);
  EXPECT_EQ(negative, RT_ERR_INVALID_ARGUMENT);
  uint8_t* data = nullptr;
  EXPECT_LT(rt_byteVectorData(&v, &data), 0);  // nothing is owned after a failure
  // A positive size passes any check of the sign, so this reaches the out-of-memory code rather
  // than the invalid-argument one.
  const int32_t huge = rt_byteVectorCreate(&v, INT64_MAX);
  EXPECT_EQ(huge, RT_ERR_OUT_OF_MEMORY);
  const int32_t codes[] = {negative, huge, RT_ERR_INVALID_OBJECT, rt_copyBytes(-5, &v, &v)};
  for (int32_t code : codes) {
    EXPECT_LT(code, 0);
    EXPECT_FALSE(pxl::isDeclineFamily(pxl::fromRuntime(code))) << std::hex << code;
  }
}

// A destroy function that records the order of releases.
std::vector<int> releaseOrder;
// Each object is an int holding its own number. The number is recorded before the result is
// chosen, so a release that fails, as 99 does, still shows up in releaseOrder.
int32_t recordingDestroy(void* object) {
  releaseOrder.push_back(*static_cast<int*>(object));
  return *static_cast<int*>(object) == 99 ? RT_ERR_INVALID_OBJECT : RT_STATUS_OK;
}

TEST(RuntimeCleanups, ReleasesNewestFirstAndEmptiesTheList) {
  int objects[3] = {0, 1, 2};
  rt_CleanupEntry entries[3];
  for (int i = 0; i < 3; ++i)
    entries[i] = {i, RT_CLEANUP_KIND_DESTROY, &objects[i], &recordingDestroy};
  int32_t count = 3;
  // The value does not fit a signed literal, so it is written unsigned and cast; as int32_t it is
  // negative, an earlier failure that the cleanups must hand back unchanged.
  int32_t status = static_cast<int32_t>(0x80000B43u);
  // The list is shared by the whole file and other tests append to it, so entries from an earlier
  // test would break the comparison below.
  releaseOrder.clear();
  EXPECT_EQ(rt_runCleanups(entries, &count, &status, -1), static_cast<int32_t>(0x80000B43u));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(releaseOrder, (std::vector<int>{2, 1, 0}));
  // An empty list releases nothing and keeps the status.
  status = 0;
  // count is still 0 from the first run. The entries array keeps its old contents, so the count
  // alone decides that nothing is released again.
  EXPECT_EQ(rt_runCleanups(entries, &count, &status, -1), 0);
  EXPECT_EQ(releaseOrder.size(), 3u);
}

TEST(RuntimeCleanups, AFailingReleaseReportsOnlyOverSuccess) {
  int object = 99;
  rt_CleanupEntry entry = {0, RT_CLEANUP_KIND_DESTROY, &object, &recordingDestroy};
  int32_t count = 1, status = 0;
  EXPECT_EQ(rt_runCleanups(&entry, &count, &status, -1), RT_ERR_INVALID_OBJECT);
  // A run sets the count to 0, so without this reset the second call would see an empty list and
  // return -7 without trying the failing release.
  count = 1;
  status = -7;  // an earlier failure is kept
  EXPECT_EQ(rt_runCleanups(&entry, &count, &status, -1), -7);
}

TEST(RuntimeCopy, CopiesExactlyCountBytes) {
  const uint8_t src[5] = {1, 2, 3, 4, 5};
  // One byte longer than the source: the sixth 9 must survive the copy of five.
  uint8_t dst[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(rt_copyBytes(0, src, dst), RT_STATUS_OK);
  EXPECT_EQ(dst[0], 9);
  EXPECT_EQ(rt_copyBytes(5, src, dst), RT_STATUS_OK);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 9}));
}

TEST(RuntimePels, LayoutsOfTheExamples) {
  struct Case {
    int32_t r, g, b;
    uint8_t pel16[2];
    uint8_t pel32[4];
  };
  // For 10, 20, 60 the 16-bit pel is (10 >> 3) << 11 | (20 >> 2) << 5 | 60 >> 3 = 2048 + 160 + 7 =
  // 0x08A7, stored low byte first. The 32-bit pel holds blue, green, red and a zero byte.
  const Case cases[] = {
      {10, 20, 60, {0xA7, 0x08}, {0x3C, 0x14, 0x0A, 0x00}},
      {255, 255, 255, {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}},
      {0, 0, 0, {0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
      {0xF8, 0, 0, {0x00, 0xF8}, {0x00, 0x00, 0xF8, 0x00}},
      {0, 0xFC, 0, {0xE0, 0x07}, {0x00, 0xFC, 0x00, 0x00}},
      {7, 3, 7, {0x00, 0x00}, {0x07, 0x03, 0x07, 0x00}},  // dropped low bits
  };
  for (const Case& c : cases) {
    // Each buffer has one byte more than the pel, and its 0x55 must remain.
    uint8_t pel16[3] = {0x55, 0x55, 0x55};
    uint8_t pel32[5] = {0x55, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(rt_packRGB16(pel16, c.r, c.g, c.b), RT_STATUS_OK);
    EXPECT_EQ(rt_packRGB32(pel32, c.r, c.g, c.b), RT_STATUS_OK);
    EXPECT_EQ(pel16[0], c.pel16[0]);
    EXPECT_EQ(pel16[1], c.pel16[1]);
    EXPECT_EQ(pel16[2], 0x55);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pel32[i], c.pel32[i]) << i;
    EXPECT_EQ(pel32[4], 0x55);
  }
}

// The flags can be narrowed with PXLRT_CPU_MASK (the suite runs once per
// mask, and with masks that are not numbers) but never report what the
// processor lacks.
TEST(RuntimeCpu, FlagsFollowTheProcessorWithinTheMask) {
  rt_CpuFeatures features;
  // Filled with ones first, so a field the query leaves unwritten fails the zero checks below.
  std::memset(&features, 0xFF, sizeof features);
  ASSERT_EQ(rt_queryCpuFeatures(&features), RT_STATUS_OK);
  uint32_t mask = ~0u;
  // The result can be ignored: when the variable is unset or its text is rejected, mask keeps all
  // its bits and nothing is narrowed.
  pxlrt::core::parseCpuMask(std::getenv("PXLRT_CPU_MASK"), &mask);
  for (uint32_t r : features.reserved) EXPECT_EQ(r, 0u);
  const bool packed = pxltest::processorHasPackedInteger() && (mask & RT_CPU_PACKED_INTEGER) != 0;
  EXPECT_EQ((features.flags & RT_CPU_PACKED_INTEGER) != 0, packed) << "mask " << mask;
#if PXL_ARCH_X86_64
  // SSE2 is part of every x86-64 processor.
  EXPECT_TRUE(pxltest::processorHasPackedInteger());
#endif
  // AVX2 also depends on packed, so a mask with the AVX2 bit but without the packed-integer bit
  // must give neither flag.
  const bool avx2 = pxltest::processorHasAvx2() && packed && (mask & RT_CPU_AVX2) != 0;
  EXPECT_EQ((features.flags & RT_CPU_AVX2) != 0, avx2) << "mask " << mask;
  EXPECT_EQ(features.flags & ~(RT_CPU_PACKED_INTEGER | RT_CPU_AVX2), 0u);
}

// PXLRT_CPU_MASK is a decimal number or 0x-prefixed hexadecimal of at most
// 32 bits; any other text is no mask at all.
TEST(RuntimeCpu, MaskTextIsDecimalOrHexOfAtMost32Bits) {
  struct Case {
    const char* text;
    bool applied;
    uint32_t mask;
  };
  // The 32-bit limit is on the value, not on the number of digits: twenty hexadecimal digits with
  // leading zeros still give 1, while 4294967296 is refused.
  const Case cases[] = {
      {"0", true, 0},
      {"1", true, 1},
      {"3", true, 3},
      {"011", true, 11},  // decimal, not octal 9
      {"0009", true, 9},
      {"0x3", true, 3},
      {"0X1f", true, 0x1F},
      {"0xAbC", true, 0xABC},
      {"0x00000000000000000001", true, 1},
      {"4294967295", true, 0xFFFFFFFFu},
      {"0xFFFFFFFF", true, 0xFFFFFFFFu},
      {"4294967296", false, 0},    // 33 bits
      {"0x100000000", false, 0},   // 33 bits
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"0x", false, 0},
      {"x1", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1x", false, 0},
      {"0x1g", false, 0},
      {"12a", false, 0},  // hexadecimal digits need the prefix
      {"0b1", false, 0},
      {"1.0", false, 0},
      {"sse2", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // This start value is no expected mask in the table, so finding it afterwards proves that
    // rejected text leaves the output alone.
    uint32_t mask = 0xC0FFEEu;
    EXPECT_EQ(pxlrt::core::parseCpuMask(c.text, &mask), c.applied);
    EXPECT_EQ(mask, c.applied ? c.mask : 0xC0FFEEu);
  }
  uint32_t mask = 7;
  // Null is what std::getenv returns for an unset variable.
  EXPECT_FALSE(pxlrt::core::parseCpuMask(nullptr, &mask));
  EXPECT_EQ(mask, 7u);
}

TEST(RuntimeHook, IsUnsetByDefault) { EXPECT_EQ(rt_optimizationInhibitedHook, nullptr); }

}  // namespace
