// The argument checks of the white-balanced conversions, in their order:
// width, height, source stride, destination stride, pattern type, then the
// intensity-weight sum. Gains and the neighbour-row pointers are not tested.
#pragma once

#include <cstdint>

#include "frame/checks.h"
#include "whitebalance/scaling.h"

namespace pxl::whitebalance {

inline Status checkWhiteBalancedArguments(std::int32_t width, std::int32_t height,
                                          std::int32_t srcStride, std::int32_t dstStride,
                                          std::int32_t patternType, double redWeight,
                                          double greenWeight, double blueWeight) noexcept {
  if (const Status s = frame::checkGeometry(width, height, srcStride, dstStride);
      s != statusOk)
    return s;
  if (const Status s = frame::checkPatternType(patternType); s != statusOk) return s;
  if (!intensityWeightsAccepted(redWeight, greenWeight, blueWeight))
    return errIntensityWeightSum;
  return statusOk;
}

}  // namespace pxl::whitebalance
