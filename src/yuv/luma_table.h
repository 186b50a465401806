// The studio-range greyscale table: luma 16..235 expanded to 0..255.
#pragma once

#include <array>
#include <cstdint>

namespace pxl::yuv {

using LumaTable = std::array<std::uint8_t, 256>;

// T[i] = max(0, min(255, round((i - 16) * 1.164))), 1.164 the nearest
// double, round the support runtime's rt_round.
//
// (i - 16) * 1.164 has the fraction ((i - 16) * 164 mod 1000) / 1000 up to
// the double's error, so every product but one lies at least 0.004 from a
// half and every nearest-integer rounding gives it the same integer. The
// one exception is entry kLumaHalfEntry, whose product is exactly 145.5:
// rounding halves is the runtime's choice, so that entry is 145 or 146 as
// rt_round answers. The table is therefore built with integer arithmetic
// and one rt_round call for the half; it is rebuilt on every call, in the
// caller's frame, and does not depend on the floating-point environment.
inline constexpr int kLumaHalfEntry = 141;

// The entry the rule gives when the half rounds to `halfRounded` (an
// integer from the runtime; limited to 0 .. 255 like every entry).
constexpr std::uint8_t studioLuma(int i, std::int32_t halfRounded) noexcept {
  if (i == kLumaHalfEntry)
    return static_cast<std::uint8_t>(halfRounded < 0 ? 0 : halfRounded > 255 ? 255 : halfRounded);
  // round((i - 16) * 1.164) as ((i - 16) * 149 + 63) >> 7 in 16 bits
  // (149 / 128 = 1.1640625; equal to the exact rounding of every entry,
  // checked where the table is built), with i below 16 counted as 16.
  const unsigned x = i > 16 ? static_cast<unsigned>(i - 16) : 0u;
  const unsigned t = static_cast<std::uint16_t>(x * 149u + 63u) >> 7;
  return static_cast<std::uint8_t>(t < 255u ? t : 255u);
}

// The product of the half entry, as the documented rule forms it in double
// precision (evaluated when the library is compiled, so in round to
// nearest).
inline constexpr double kLumaHalfProduct = (kLumaHalfEntry - 16) * 1.164;
static_assert(kLumaHalfProduct == 145.5);

// The table of this call: the half entry from rt_round(kLumaHalfProduct).
LumaTable buildLumaTable() noexcept;

// The same with the half rounded by `roundHalf` instead of rt_round.
LumaTable buildLumaTable(std::int32_t (*roundHalf)(double)) noexcept;

}  // namespace pxl::yuv
