// Output pixels per row of each packed source format, width counting bytes:
// the rules of pxl/geometry.h under the names the YUV drivers and kernels
// use.
#pragma once

#include <cstdint>

#include "pxl/geometry.h"

namespace pxl::yuv {

constexpr std::int32_t uyvyPixels(std::int32_t width) noexcept {
  return pxl_rowPixels(PXL_FORMAT_UYVY, width);
}

// floor(2 * width / 3): every luma byte of the row, the greyscale pixels
// and the planar destination minimum.
constexpr std::int32_t uyyvyyLumaPixels(std::int32_t width) noexcept {
  return pxl_rowPixels(PXL_FORMAT_UYYVYY, width);
}

// Pixels of whole 6-byte UYYVYY groups (what the planar conversion writes).
constexpr std::int32_t uyyvyyGroupPixels(std::int32_t width) noexcept {
  return pxl_planarRowPixels(PXL_FORMAT_UYYVYY, width);
}

// UYV and RGB24: three bytes a pixel.
constexpr std::int32_t threeBytePixels(std::int32_t width) noexcept {
  return pxl_rowPixels(PXL_FORMAT_UYV, width);
}

}  // namespace pxl::yuv
