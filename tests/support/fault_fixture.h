// Base fixture of the failure-path tests: a clean test runtime before each
// test, and no byte vector left alive after it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "fault_runtime.h"

namespace pxltest {

// The call ran its cleanup list exactly once, holding `count` entries in
// the registration form: ordinals 0, 1, ..., kind 50, destroyed by
// rt_byteVectorDestroy.
inline ::testing::AssertionResult oneCleanupRunWithEntries(std::size_t count) {
  const auto& runs = faultrt::cleanupRuns();
  if (runs.size() != 1)
    return ::testing::AssertionFailure() << runs.size() << " cleanup runs, expected 1";
  const auto& entries = runs[0];
  if (entries.size() != count)
    return ::testing::AssertionFailure() << entries.size() << " entries, expected " << count;
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i].ordinal != static_cast<std::int32_t>(i) || entries[i].kind != 50 ||
        !entries[i].destroysByteVector)
      return ::testing::AssertionFailure() << "entry " << i << " is not (" << i
                                           << ", 50, rt_byteVectorDestroy)";
  }
  return ::testing::AssertionSuccess();
}

class FaultRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { faultrt::reset(); }
  void TearDown() override {
    EXPECT_EQ(faultrt::liveVectors(), 0) << "scratch vectors were not released";
  }
};

}  // namespace pxltest
