// Every raw kernel variant's table has the picture-quality rows (the
// kernel harness, tests/kernels/raw_quality_cases.cpp, compares them with
// the scalar reference).
#include <gtest/gtest.h>

#include "raw/kernels/kernels.h"

namespace {

using namespace pxl::raw::kernels;

TEST(RawColourKernels, EveryVariantHasTheRows) {
  for (const Variant& v : variants()) {
    EXPECT_NE(v.table->gradientRow, nullptr) << v.set.name;
    EXPECT_NE(v.table->matrixRow, nullptr) << v.set.name;
    EXPECT_NE(v.table->curveRow, nullptr) << v.set.name;
  }
}

}  // namespace
