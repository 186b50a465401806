// The studio-range YUV to RGB matrix in 13-bit fixed point, and the clamp
// table that saturates each channel to a byte.
//
// red   = clamp((luma * Y + redFromV * V + redOffset) >> 13)
// green = clamp((luma * Y + greenFromU * U + greenFromV * V + greenOffset) >> 13)
// blue  = clamp((luma * Y + blueFromU * U + blueOffset) >> 13)
//
// U and V are single chroma samples (scale 1), sums of two samples (scale 2)
// or blends whose weights add up to 4 (scale 4); each scale has its own
// chroma coefficients so that the offsets are the same for all three.
// Coefficients and table are built on every call in the caller's frame.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace pxl::yuv {

struct ChromaCoefficients {
  std::int32_t redFromV;
  std::int32_t greenFromU;
  std::int32_t greenFromV;
  std::int32_t blueFromU;
};

struct ColourMatrix {
  std::int32_t luma;           // 1.164 * 8192, every channel and scale
  ChromaCoefficients single;   // chroma factors * 8192
  ChromaCoefficients pair;     // * 4096, for the sum of two samples
  ChromaCoefficients quad;     // * 2048, for blends weighing 4 in all
  std::int32_t redOffset;      // subtract 16 from luma and 128 from chroma,
  std::int32_t greenOffset;    // add half of 8192 for rounding
  std::int32_t blueOffset;
};

// Each coefficient is the nearest integer to factor * scale, as rt_round
// gives it (no product is a half, so the runtime has no choice to make and
// is not called); the offsets are formed from the scale-1 integers.
ColourMatrix buildColourMatrix() noexcept;

inline constexpr int kFractionBits = 13;

// 128 zeros, the bytes 0 to 255, 128 bytes of 255: entry q + 128 is q
// saturated to a byte.
using ClampTable = std::array<std::uint8_t, 512>;
ClampTable buildClampTable() noexcept;

// Converts pixels with one matrix and one clamp table; both are copied
// into the converter so row loops keep them in registers.
class PixelConverter {
 public:
  PixelConverter(const ColourMatrix& matrix, const ClampTable& clamp) noexcept
      : matrix_(matrix), table_(clamp.data()) {}

  const ColourMatrix& matrix() const noexcept { return matrix_; }
  const std::uint8_t* clampTable() const noexcept { return table_; }

  // Pixel n of the three plane rows from luma y and chroma (u, v) at the
  // scale of `c`. The chroma products are formed once per pixel.
  void store(std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
             std::ptrdiff_t n, std::int32_t y, std::int32_t u, std::int32_t v,
             const ChromaCoefficients& c) const noexcept {
    const std::int32_t base = matrix_.luma * y;
    red[n] = saturate(base + c.redFromV * v + matrix_.redOffset);
    green[n] = saturate(base + c.greenFromU * u + c.greenFromV * v + matrix_.greenOffset);
    blue[n] = saturate(base + c.blueFromU * u + matrix_.blueOffset);
  }

 private:
  // The shifted sum looked up in the clamp table. Sums reach about -280 and
  // 535, beyond the table's -128 to 383, so the index is first limited to
  // the table: outside it the table would give 0 and 255 anyway.
  std::uint8_t saturate(std::int32_t sum) const noexcept {
    const std::int32_t q = sum >> kFractionBits;  // arithmetic: toward -infinity
    return table_[std::clamp(q, -128, 383) + 128];
  }

  ColourMatrix matrix_;
  const std::uint8_t* table_;
};

}  // namespace pxl::yuv
