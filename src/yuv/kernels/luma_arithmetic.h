// The studio-range luma table as arithmetic on 16-bit lanes, for kernels
// that map eight or sixteen luma bytes at once instead of looking each up:
//
//   T[i] = min(255, ((max(i, 16) - 16) * 149 + 63) >> 7)
//
// 149 / 128 is 1.1640625; over i = 0 .. 255 this gives exactly the entries
// round((i - 16) * 1.164) limited to 0 .. 255, with T[141] = 146 for the
// exact half. The table of a call comes from the support runtime's
// rounding, so a driver compares it with this form on every call
// (lumaArithmeticMatches) and uses table lookups when they differ.
#pragma once

#include <cstdint>

#include "yuv/luma_table.h"

namespace pxl::yuv::kernels {

inline constexpr int kLumaBlack = 16;
inline constexpr int kLumaMultiplier = 149;
inline constexpr int kLumaRounding = 63;
inline constexpr int kLumaShift = 7;

constexpr std::uint8_t lumaByArithmetic(int i) noexcept {
  const int x = i > kLumaBlack ? i - kLumaBlack : 0;
  const int t = (x * kLumaMultiplier + kLumaRounding) >> kLumaShift;
  return static_cast<std::uint8_t>(t < 255 ? t : 255);
}

inline bool lumaArithmeticMatches(const LumaTable& table) noexcept {
  for (int i = 0; i < 256; ++i)
    if (table[static_cast<std::size_t>(i)] != lumaByArithmetic(i)) return false;
  return true;
}

}  // namespace pxl::yuv::kernels
