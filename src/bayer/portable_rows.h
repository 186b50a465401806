// Whole-row operations of the portable Bayer paths, on rows of `width`
// bytes; each reads and writes exactly bytes 0 .. width - 1.
#pragma once

#include <cstdint>

namespace pxl::bayer {

// The green blend: dst[i] = m(middle[i], m(outerA[i], outerB[i])), the
// middle row's horizontal green with the mean of the rows above and below.
void blendGreenRow(const std::uint8_t* outerA, const std::uint8_t* outerB,
                   const std::uint8_t* middle, std::uint8_t* dst, std::int32_t width) noexcept;

// dst[i] = m(a[i], b[i]).
void averageRows(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                 std::int32_t width) noexcept;

}  // namespace pxl::bayer
