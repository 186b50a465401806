// A C++ program with its own statusOk, built with PXL_NO_SHORT_NAMES; the
// namespaced short names stay, and the band layer builds without the
// global ones.
#include "no_short_names.h"

#include <pxl/bands.hpp>
#include <pxl/thread_pool.hpp>
#include <type_traits>

static_assert(pxl::statusOk == PXL_STATUS_OK && pxl::errBadWidth == PXL_ERR_BAD_WIDTH &&
              pxl::errBadHeight == PXL_ERR_BAD_HEIGHT && pxl::errBadStride == PXL_ERR_BAD_STRIDE &&
              pxl::errNegativeWeight == PXL_ERR_NEGATIVE_WEIGHT &&
              pxl::errWeightSum == PXL_ERR_WEIGHT_SUM &&
              pxl::errBadPatternType == PXL_ERR_BAD_PATTERN_TYPE &&
              pxl::errIntensityWeightSum == PXL_ERR_INTENSITY_WEIGHT_SUM &&
              pxl::errRowNotReached == PXL_ERR_ROW_NOT_REACHED &&
              pxl::errNotAccelerated == PXL_ERR_NOT_ACCELERATED);
static_assert(std::is_same_v<decltype(PXL_ERR_BAD_STRIDE), uint32_t>);
static_assert(std::is_same_v<decltype(pxl::errBadStride), const uint32_t>);

int main() { return runNoShortNamesChecks() == 0 ? 0 : 1; }
