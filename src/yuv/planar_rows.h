// Row kernels of the planar conversions: each turns one source row into
// the red, green and blue scratch rows. A kernel knows the source format
// and nothing about images, strides or statuses; it reads no byte at or
// beyond `width` and writes exactly the row's pixel count per plane.
#pragma once

#include <cstdint>

#include "yuv/colour_matrix.h"

namespace pxl::yuv {

struct PlaneRows {
  std::uint8_t* red;
  std::uint8_t* green;
  std::uint8_t* blue;
};

// UYVY (U V shared by two pixels): floor(width / 2) pixels. Pixel 0 takes
// group 0's chroma; while a group two ahead starts within the row, pixel
// 2k + 1 averages groups k and k + 1 and pixel 2k + 2 takes group k + 1; the
// last (at most three) pixels take single samples, odd ones their own
// group's U and V, even ones their own U and the previous group's V.
// With width 2 the row has no V byte and V is the neutral 128.
void uyvyRowToPlanes(const std::uint8_t* src, std::int32_t width,
                     const PixelConverter& converter, PlaneRows out) noexcept;

// UYYVYY (U V shared by four pixels): 4 * floor(width / 6) pixels. Pixel
// 4k takes group k's chroma; pixels 4k + 1 to 4k + 3 blend it 3:1, 2:2 and
// 1:3 with group k + 1's chroma when the row holds group k + 1's V byte,
// else they take group k's chroma as well.
void uyyvyyRowToPlanes(const std::uint8_t* src, std::int32_t width,
                       const PixelConverter& converter, PlaneRows out) noexcept;

// UYV (full chroma): floor(width / 3) pixels, each from its own three bytes.
void uyvRowToPlanes(const std::uint8_t* src, std::int32_t width,
                    const PixelConverter& converter, PlaneRows out) noexcept;

// RGB24: floor(width / 3) pixels, bytes R G B copied to the three planes.
void splitRGB24Row(const std::uint8_t* src, std::int32_t width, PlaneRows out) noexcept;

}  // namespace pxl::yuv
