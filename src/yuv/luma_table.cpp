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

}  // namespace

LumaTable buildLumaTable(std::int32_t (*roundHalf)(double)) noexcept {
  LumaTable table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = studioLuma(i, 0);
  table[kLumaHalfEntry] = studioLuma(kLumaHalfEntry, roundHalf(kLumaHalfProduct));
  return table;
}

LumaTable buildLumaTable() noexcept { return buildLumaTable(&rt_round); }

}  // namespace pxl::yuv
