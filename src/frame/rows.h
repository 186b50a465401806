// Row addressing. Row r of an image lies at base + r * stride; the product
// is formed in 64 bits (ptrdiff_t) so that images beyond 2 GiB are
// addressed correctly and no 32-bit product can overflow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxl::frame {

template <typename T>
constexpr T* rowAt(T* base, std::int32_t row, std::int32_t stride) noexcept {
  // 64-bit: row and stride are both up to 2^31 - 1.
  return base + static_cast<std::ptrdiff_t>(row) * static_cast<std::ptrdiff_t>(stride);
}

}  // namespace pxl::frame
