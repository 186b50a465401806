// Packed-pel constructors: the 5-6-5 and B, G, R, 0 layouts, little-endian.
#include <cstdint>

#include "core.h"

namespace pxlrt::core {

// Components are cut to their low 8 bits, not clamped, so 256 packs as 0.
std::int32_t packRGB16(void* pel, std::int32_t red, std::int32_t green,
                       std::int32_t blue) noexcept {
  const auto r = static_cast<std::uint32_t>(red) & 0xFFu;
  const auto g = static_cast<std::uint32_t>(green) & 0xFFu;
  const auto b = static_cast<std::uint32_t>(blue) & 0xFFu;
  // Red 255, green 128, blue 64 give 0xF800 | 0x0400 | 0x0008 = 0xFC08, stored as bytes 08, FC.
  const std::uint32_t word = ((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3);
  auto* bytes = static_cast<std::uint8_t*>(pel);
  bytes[0] = static_cast<std::uint8_t>(word);
  bytes[1] = static_cast<std::uint8_t>(word >> 8);
  return RT_STATUS_OK;
}

std::int32_t packRGB32(void* pel, std::int32_t red, std::int32_t green,
                       std::int32_t blue) noexcept {
  // Writing single bytes fixes the order on every host and asks no alignment of pel.
  auto* bytes = static_cast<std::uint8_t*>(pel);
  bytes[0] = static_cast<std::uint8_t>(blue);
  bytes[1] = static_cast<std::uint8_t>(green);
  bytes[2] = static_cast<std::uint8_t>(red);
  bytes[3] = 0;
  return RT_STATUS_OK;
}

}  // namespace pxlrt::core
