// The rows the gradient-corrected demosaic reads for an output row: the
// driver keeps source rows (unpacked and levelled) in a ring of five,
// row j in slot j % 5, and hands the kernel rows r - 2 to r + 2 mirrored
// into the frame (pxl/raw.h). Every mirrored row lies within two rows of
// r, so the five slots hold all of them.
#pragma once

#include <cstdint>

#include "raw/kernels/colour_rows.h"

namespace pxl::raw {

inline constexpr int kGradientRingRows = 5;

// The window of output row r of a frame of `height` rows (at least 2).
inline kernels::GradientWindow gradientWindow(std::uint16_t* const (&ring)[kGradientRingRows],
                                              std::int32_t r, std::int32_t height,
                                              std::uint32_t white) noexcept {
  kernels::GradientWindow window{};
  for (int i = 0; i < kGradientRingRows; ++i)
    window.rows[i] = ring[kernels::mirrored(r + i - 2, height) % kGradientRingRows];
  window.white = white;
  return window;
}

}  // namespace pxl::raw
