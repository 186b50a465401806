// The argument checks every conversion export runs, in their fixed order:
// width, height, source stride, destination-row minimum, then the family's
// own checks (pattern type, weights). Exports chain these helpers so the
// order is written once.
#pragma once

#include <cstdint>

#include "frame/status.h"
#include "pxl/geometry.h"

namespace pxl::frame {

// Width, height and the two strides. `dstMinimum` is the smallest dstStride
// one output row needs (64-bit so format minimums cannot overflow).
// The rule is pxl/geometry.h's.
constexpr Status checkGeometry(std::int32_t width, std::int32_t height,
                               std::int32_t srcStride, std::int32_t dstStride,
                               std::int64_t dstMinimum) noexcept {
  return pxl_checkGeometry(width, height, srcStride, dstStride, dstMinimum);
}

// The common case of Bayer and white-balanced exports: one output byte (or
// pel) per source pixel, so the destination minimum is the width itself.
constexpr Status checkGeometry(std::int32_t width, std::int32_t height,
                               std::int32_t srcStride,
                               std::int32_t dstStride) noexcept {
  return checkGeometry(width, height, srcStride, dstStride,
                       pxl_dstMinimum(PXL_FORMAT_BAYER8, width));
}

constexpr Status checkPatternType(std::int32_t patternType) noexcept {
  return pxl_checkPatternType(patternType);
}

}  // namespace pxl::frame
