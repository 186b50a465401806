// The frame: decline family, the shared checks and the dispatch rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/checks.h"
#include "frame/dispatch.h"
#include "frame/status.h"
#include "hook_recorder.h"

namespace {

using pxl::Status;

// Bits 5 to 15 must equal those of 0x0600, so the family spans 0x0600 to 0x061F in the low half,
// whatever the high half holds. 0x12340615 masked with 0xFFE0 gives 0x0600 and declines; 0x0620
// keeps bit 5 and 0x05FF masks to 0x05E0, so the neighbours on both sides do not.
TEST(DeclineFamily, OnlyBitsFiveToFifteenCount) {
  struct Case {
    uint32_t status;
    bool declines;
  };
  const Case cases[] = {
      {0x80000601u, true},  {0x00000600u, true},  {0x0000061Fu, true},
      {0xFFFF061Fu, true},  {0x12340615u, true},  {0x00000620u, false},
      {0x000005FFu, false}, {0x00000E00u, false}, {0x00000000u, false},
      {0x80000B41u, false}, {0x80000B48u, false}, {0xFFFFFFFFu, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pxl::isDeclineFamily(c.status), c.declines) << std::hex << c.status;
}

// The values are spelled out as literals so that renumbering a code fails here. Only
// errNotAccelerated falls in the decline family; the 0x80000B4x codes lie outside it, so dispatch
// returns them as final.
TEST(StatusCodes, ExactValues) {
  EXPECT_EQ(statusOk, 0x00000000u);
  EXPECT_EQ(errBadWidth, 0x80000B41u);
  EXPECT_EQ(errBadHeight, 0x80000B42u);
  EXPECT_EQ(errBadStride, 0x80000B43u);
  EXPECT_EQ(errNegativeWeight, 0x80000B44u);
  EXPECT_EQ(errWeightSum, 0x80000B45u);
  EXPECT_EQ(errBadPatternType, 0x80000B46u);
  EXPECT_EQ(errIntensityWeightSum, 0x80000B47u);
  EXPECT_EQ(errRowNotReached, 0x80000B48u);
  EXPECT_EQ(errNotAccelerated, 0x80000601u);
}

TEST(SharedChecks, OrderWidthHeightSourceThenDestination) {
  using pxl::frame::checkGeometry;
  // Several arguments are bad at once, so the code returned shows which check ran first.
  EXPECT_EQ(checkGeometry(0, 0, -1, -1), errBadWidth);
  EXPECT_EQ(checkGeometry(4, -5, -1, -1), errBadHeight);
  EXPECT_EQ(checkGeometry(4, 1, 3, -1), errBadStride);
  EXPECT_EQ(checkGeometry(4, 1, 4, 3), errBadStride);
  EXPECT_EQ(checkGeometry(4, 1, 4, 4), statusOk);
  // With a last argument of 2, width 4 needs a destination stride of only 2, where the calls
  // without it reject 3.
  EXPECT_EQ(checkGeometry(4, 1, 4, 1, 2), errBadStride);
  EXPECT_EQ(checkGeometry(4, 1, 4, 2, 2), statusOk);
  EXPECT_EQ(checkGeometry(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), statusOk);
  for (int32_t t : {-1, 4, INT32_MIN, INT32_MAX})
    EXPECT_EQ(pxl::frame::checkPatternType(t), errBadPatternType) << t;
  for (int32_t t : {0, 1, 2, 3}) EXPECT_EQ(pxl::frame::checkPatternType(t), statusOk);
}

// Path doubles that record which ran, with which argument.
std::vector<std::string> ran;
Status acceleratedAnswer = statusOk;
Status accelerated(int32_t value, const int32_t* pointer) {
  ran.push_back("accelerated " + std::to_string(value + *pointer));
  return acceleratedAnswer;
}
// The answer differs from statusOk and errBadStride, so a result of 0x80000B42 in the tests below
// points to this path.
Status portable(int32_t value, const int32_t* pointer) {
  ran.push_back("portable " + std::to_string(value + *pointer));
  return 0x80000B42u;
}

// Clearing the record first means `ran` describes the latest call only. The sum 10 + 5 = 15 in
// each entry shows that both the value and the pointer reached the path.
Status runDispatch(Status answer) {
  ran.clear();
  acceleratedAnswer = answer;
  const int32_t extra = 5;
  return pxl::frame::dispatch("pxl_exportUnderTest", accelerated, portable, 10, &extra);
}

TEST(Dispatch, AcceleratedResultStandsUnlessItDeclines) {
  struct Case {
    Status accelerated;
    Status result;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {statusOk, statusOk, {"accelerated 15"}},
      // A support-runtime failure is returned; the portable path is not tried.
      {static_cast<Status>(RT_ERR_OUT_OF_MEMORY), static_cast<Status>(RT_ERR_OUT_OF_MEMORY),
       {"accelerated 15"}},
      {errBadStride, errBadStride, {"accelerated 15"}},
      // Any member of the decline family hands over, with the same arguments.
      {errNotAccelerated, 0x80000B42u, {"accelerated 15", "portable 15"}},
      {0x0000061Fu, 0x80000B42u, {"accelerated 15", "portable 15"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runDispatch(c.accelerated), c.result) << std::hex << c.accelerated;
    EXPECT_EQ(ran, c.ran);
  }
}

TEST(Dispatch, HookIsConsultedOnEveryCallAndVetoesOnlyItsName) {
  {
    pxltest::HookRecorder hook;  // answers 0 to every name
    EXPECT_EQ(runDispatch(statusOk), statusOk);
    EXPECT_EQ(runDispatch(statusOk), statusOk);
    EXPECT_EQ(hook.names(), (std::vector<std::string>{"pxl_exportUnderTest", "pxl_exportUnderTest"}));
    // One entry after two calls, because runDispatch clears the record each time; the hook's own
    // list keeps both.
    EXPECT_EQ(ran, (std::vector<std::string>{"accelerated 15"}));
  }
  {
    pxltest::HookRecorder hook({"pxl_exportUnderTest"});
    // The accelerated double would have answered statusOk, so the portable code here proves it was
    // skipped.
    EXPECT_EQ(runDispatch(statusOk), 0x80000B42u);
    EXPECT_EQ(ran, (std::vector<std::string>{"portable 15"}));
    EXPECT_EQ(hook.names().size(), 1u);
  }
  {
    pxltest::HookRecorder hook({"pxl_someOtherExport"});
    EXPECT_EQ(runDispatch(statusOk), statusOk);
    EXPECT_EQ(ran, (std::vector<std::string>{"accelerated 15"}));
  }
  // Each recorder lives in its own block, so all are destroyed by now and the global hook must be
  // null again, or later tests would run under a leftover veto.
  EXPECT_EQ(rt_optimizationInhibitedHook, nullptr);
}

}  // namespace
