/*
 * Computes the grey level for each of the 256 luma bytes.
 */
#include "yuv/luma_table.h"

#include "frame/runtime.h"

namespace pxl::yuv {

LumaTable buildLumaTable() noexcept {
  LumaTable table{};
  for (int i = 0; i < 256; ++i) {
    const double scaled = static_cast<double>(rt_round((i - 16) * 1.164));
    // Clamped before narrowing: index 0 scales to -19 and 255 to 278, which no byte holds.
    const double limited = rt_max(0.0, rt_min(255.0, scaled));
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(limited);
  }
  return table;
}

}  // namespace pxl::yuv
