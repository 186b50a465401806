// Output pixels per row of each packed source format; width counts bytes.
#pragma once

#include <cstdint>

namespace pxl::yuv {

constexpr std::int32_t uyvyPixels(std::int32_t width) noexcept { return width / 2; }

// floor(2 * width / 3) without forming 2 * width, so widths near 2^31 - 1
// cannot overflow.
constexpr std::int32_t uyyvyyLumaPixels(std::int32_t width) noexcept {
  return (width / 3) * 2 + (width % 3 == 2 ? 1 : 0);
}

// Pixels of whole 6-byte UYYVYY groups (what the planar conversion writes).
constexpr std::int32_t uyyvyyGroupPixels(std::int32_t width) noexcept {
  return (width / 6) * 4;
}

constexpr std::int32_t threeBytePixels(std::int32_t width) noexcept { return width / 3; }

}  // namespace pxl::yuv
