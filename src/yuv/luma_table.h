// The studio-range greyscale table: luma 16..235 expanded to 0..255.
#pragma once

#include <array>
#include <cstdint>

namespace pxl::yuv {

using LumaTable = std::array<std::uint8_t, 256>;

// Built on every call, in the caller's frame, through the support runtime's
// mathematics: T[i] = max(0, min(255, round((i - 16) * 1.164))).
LumaTable buildLumaTable() noexcept;

}  // namespace pxl::yuv
