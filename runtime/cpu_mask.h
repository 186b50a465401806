// The text of PXLRT_CPU_MASK read as a mask: a decimal number, or 0x or 0X
// followed by hexadecimal digits, of at most 32 bits. Anything else (no
// digits, other characters before, among or after them, a sign, a value
// above 0xFFFFFFFF) is not a mask, and the flags are left as detected.
#pragma once

#include <cstdint>

namespace pxlrt::core {

// The mask of `text` in *mask; false (and *mask unchanged) when the text
// is not one.
inline bool parseCpuMask(const char* text, std::uint32_t* mask) noexcept {
  if (text == nullptr) return false;
  std::uint32_t base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  if (*text == '\0') return false;
  std::uint64_t value = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else return false;
    value = value * base + digit;
    if (value > 0xFFFFFFFFu) return false;
  }
  *mask = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace pxlrt::core
