// The per-call cleanup list against the test runtime: registration form,
// release on every exit, and failing statuses passed on unchanged.
#include <gtest/gtest.h>

#include <cstdint>

#include "fault_fixture.h"
#include "frame/cleanup.h"

namespace {

using pxl::Status;
using pxl::frame::CleanupList;
using pxl::frame::withCleanupList;

// Drives a three-entry cleanup list through one helper that registers a chosen number of vectors
// and then leaves with a chosen status. The tests read back from the runtime's counters and its
// log of cleanup runs what that exit did. A failure has to be armed before the helper runs,
// because everything from the first create to the release happens inside that one call.
class CleanupListTest : public pxltest::FaultRuntimeTest {};

// Creates `vectors` vectors of 10, 20, 30 ... bytes, then returns `result`.
Status createThenReturn(int vectors, Status result) {
  return withCleanupList<3>([&](CleanupList<3>& list) -> Status {
    for (int i = 0; i < vectors; ++i) {
      uint8_t* data = nullptr;
      // Leaves with the list's own status, so `result` is not reached after a failure and the test
      // sees the injected code.
      if (!list.create(10 * (i + 1), &data)) return list.status();
      data[0] = 1;
    }
    return result;
  });
}

TEST_F(CleanupListTest, EntriesTakeTheRegistrationForm) {
  EXPECT_EQ(createThenReturn(3, statusOk), statusOk);
  EXPECT_TRUE(pxltest::oneCleanupRunWithEntries(3));
  EXPECT_EQ(faultrt::createdSizes(), (std::vector<int64_t>{10, 20, 30}));
}

TEST_F(CleanupListTest, TheBodyStatusIsReturnedAfterTheRelease) {
  EXPECT_EQ(createThenReturn(2, errBadStride), errBadStride);
  EXPECT_EQ(faultrt::calls(faultrt::Op::RunCleanups), 1);
  EXPECT_EQ(faultrt::calls(faultrt::Op::ByteVectorDestroy), 2);
}

TEST_F(CleanupListTest, AnExitWithNothingRegisteredStillRunsTheList) {
  EXPECT_EQ(createThenReturn(0, errBadWidth), errBadWidth);
  EXPECT_EQ(faultrt::calls(faultrt::Op::RunCleanups), 1);
  ASSERT_EQ(faultrt::cleanupRuns().size(), 1u);
  EXPECT_TRUE(faultrt::cleanupRuns()[0].empty());
}

TEST_F(CleanupListTest, AFailingCreateIsNotRegisteredAndEarlierOnesAreReleased) {
  // With the second of three creates failing, only the first vector is in the list, and the third
  // is not attempted: two create calls, one entry.
  faultrt::failNth(faultrt::Op::ByteVectorCreate, 2, -42);
  EXPECT_EQ(createThenReturn(3, statusOk), static_cast<Status>(-42));
  ASSERT_EQ(faultrt::cleanupRuns().size(), 1u);
  EXPECT_EQ(faultrt::cleanupRuns()[0].size(), 1u);
  EXPECT_EQ(faultrt::calls(faultrt::Op::ByteVectorCreate), 2);
}

TEST_F(CleanupListTest, AFailingDataCallKeepsTheVectorRegistered) {
  faultrt::failNth(faultrt::Op::ByteVectorData, 1, -43);
  EXPECT_EQ(createThenReturn(3, statusOk), static_cast<Status>(-43));
  ASSERT_EQ(faultrt::cleanupRuns().size(), 1u);
  // Here the create itself succeeded before the data call failed, so its vector still has to be
  // released: one entry, not zero.
  EXPECT_EQ(faultrt::cleanupRuns()[0].size(), 1u);
}

TEST_F(CleanupListTest, AFailingReleaseAfterSuccessIsReported) {
  faultrt::failNth(faultrt::Op::ByteVectorDestroy, 1, -44);
  // The body returns statusOk, so -44 can only come from the release.
  EXPECT_EQ(createThenReturn(2, statusOk), static_cast<Status>(-44));
}

}  // namespace
