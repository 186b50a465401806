// Base fixture of the failure-path tests: a clean test runtime before each
// test, and no byte vector left alive after it.
#pragma once

#include <gtest/gtest.h>

#include "fault_runtime.h"

namespace pxltest {

class FaultRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { faultrt::reset(); }
  void TearDown() override {
    EXPECT_EQ(faultrt::liveVectors(), 0) << "scratch vectors were not released";
  }
};

}  // namespace pxltest
