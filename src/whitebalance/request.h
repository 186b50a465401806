// The arguments of a white-balanced conversion, as the dispatch hands them
// to the accelerated and portable paths. A whole image is a request whose
// neighbour rows are both null.
#pragma once

#include <cstdint>

#include "pxl/geometry.h"

namespace pxl::whitebalance {

// The pattern type (GBRG) with which every untyped export of this family
// forwards to its typed twin.
inline constexpr std::int32_t kUntypedPatternType = PXL_WHITEBALANCE_UNTYPED_PATTERN;

struct RGBIRequest {
  std::int32_t width;
  std::int32_t height;
  const std::uint8_t* src;       // first row of the image or chunk
  const std::uint8_t* rowAbove;  // source row above the first row, or null
  const std::uint8_t* rowBelow;  // source row below the last row, or null
  std::int32_t srcStride;
  std::int32_t patternType;  // layout of the request's own rows 0 and 1
  double redGain, greenGain, blueGain;
  double redWeight, greenWeight, blueWeight;
  std::uint8_t* dstR;
  std::uint8_t* dstG;
  std::uint8_t* dstB;
  std::uint8_t* dstI;
  std::int32_t dstStride;
};

}  // namespace pxl::whitebalance
