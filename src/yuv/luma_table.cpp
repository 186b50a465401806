#include "yuv/luma_table.h"

#include <cstddef>

#include "frame/runtime.h"

namespace pxl::yuv {

namespace {

// Every product (i - 16) * 1.164 other than the half entry's, in exact
// rational terms (i - 16) * 1164 / 1000, is at least 4 / 1000 from a half:
// the integer form of studioLuma is then what any nearest rounding of the
// double product gives (the double is within 2^-44 of the rational).
constexpr bool onlyOneHalf() noexcept {
  for (int i = 0; i < 256; ++i) {
    const int r = ((i - 16) * 1164) % 1000;  // C++ keeps the sign of the dividend
    const int fraction = r < 0 ? r + 1000 : r;
    const int distance = fraction > 500 ? fraction - 500 : 500 - fraction;
    if ((i == kLumaHalfEntry) != (distance == 0)) return false;
    if (i != kLumaHalfEntry && distance < 4) return false;
  }
  return true;
}
static_assert(onlyOneHalf());

// studioLuma's 16-bit form is the nearest integer to (i - 16) * 1164 / 1000
// (the half entry aside), limited to 0 .. 255.
constexpr bool formIsTheRounding() noexcept {
  for (int i = 0; i < 256; ++i) {
    if (i == kLumaHalfEntry) continue;
    const int exact = i <= 16 ? 0 : ((i - 16) * 1164 + 500) / 1000;
    if (studioLuma(i, 0) != (exact < 255 ? exact : 255)) return false;
  }
  return true;
}
static_assert(formIsTheRounding());

}  // namespace

LumaTable buildLumaTable(std::int32_t (*roundHalf)(double)) noexcept {
  // studioLuma spelled out in three runs so that the loop has no tests:
  // 0 up to 16, the 16-bit product for 17 to 234, 255 from 235 on.
  static_assert(studioLuma(16, 0) == 0 && studioLuma(17, 0) == 1 &&
                studioLuma(234, 0) == 254 && studioLuma(235, 0) == 255);
  LumaTable table{};  // entries 0 to 16 stay 0
  for (unsigned i = 17; i < 235; ++i)
    table[i] = static_cast<std::uint8_t>(((i - 16u) * 149u + 63u) >> 7);
  for (std::size_t i = 235; i < table.size(); ++i) table[i] = 255;
  table[kLumaHalfEntry] = studioLuma(kLumaHalfEntry, roundHalf(kLumaHalfProduct));
  return table;
}

LumaTable buildLumaTable() noexcept { return buildLumaTable(&rt_round); }

}  // namespace pxl::yuv
