/*
 * Averages rows byte by byte, each output depending only on its own column.
 */
#include "bayer/portable_rows.h"

#include "bayer/model.h"

namespace pxl::bayer {

void blendGreenRow(const std::uint8_t* outerA, const std::uint8_t* outerB,
                   const std::uint8_t* middle, std::uint8_t* dst, std::int32_t width) noexcept {
  // The nesting gives the middle row half the weight: outers 40 and 60 with middle 100 give 75.
  for (std::int32_t i = 0; i < width; ++i) dst[i] = mean(middle[i], mean(outerA[i], outerB[i]));
}

void averageRows(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                 std::int32_t width) noexcept {
  for (std::int32_t i = 0; i < width; ++i) dst[i] = mean(a[i], b[i]);
}

}  // namespace pxl::bayer
