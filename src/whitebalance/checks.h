// The argument checks of the white-balanced conversions, in their order:
// width, height, source stride, destination stride, pattern type, then the
// intensity-weight sum. Gains and the neighbour-row pointers are not tested.
#pragma once

#include "frame/checks.h"
#include "whitebalance/request.h"
#include "whitebalance/scaling.h"

namespace pxl::whitebalance {

inline Status checkWhiteBalancedArguments(const RGBIRequest& q) noexcept {
  if (const Status s = frame::checkGeometry(q.width, q.height, q.srcStride, q.dstStride);
      s != statusOk)
    return s;
  if (const Status s = frame::checkPatternType(q.patternType); s != statusOk) return s;
  if (!intensityWeightsAccepted(q.redWeight, q.greenWeight, q.blueWeight))
    return errIntensityWeightSum;
  return statusOk;
}

}  // namespace pxl::whitebalance
