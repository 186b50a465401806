// The statuses the headers document, as plain functions of the arguments:
// what a target expects a call to return before it makes the call.
#pragma once

#include <cmath>
#include <cstdint>

#include "pxl/geometry.h"
#include "pxl/status.h"

namespace pxlfuzz {

// width, height, source stride, destination-row minimum, in this order:
// pxl/geometry.h's checks, which have fixed cases of their own.
inline std::uint32_t geometryStatus(std::int32_t width, std::int32_t height,
                                    std::int32_t srcStride, std::int32_t dstStride,
                                    std::int64_t dstMinimum) {
  return pxl_checkGeometry(width, height, srcStride, dstStride, dstMinimum);
}

inline bool validPatternType(std::int32_t t) { return pxl_checkPatternType(t) == statusOk; }

// The Bayer greyscale weights: signs (NaN fails), then the sum within 1e-6.
inline std::uint32_t greyWeightStatus(double r, double g, double b) {
  if (!(r >= 0.0) || !(g >= 0.0) || !(b >= 0.0)) return errNegativeWeight;
  if (!(std::fabs((r + g) + b - 1.0) <= 1e-6)) return errWeightSum;
  return statusOk;
}

// The intensity weights of the white-balanced family: a sum more than 0.01
// from 1 fails; a NaN sum passes.
inline bool intensitySumFails(double r, double g, double b) {
  return std::fabs((r + g) + b - 1.0) > 0.01;
}

}  // namespace pxlfuzz
