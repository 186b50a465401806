#include "whitebalance/balance_tables.h"

#include <algorithm>

namespace pxl::whitebalance {

void buildBalanceFactors(const std::int32_t (&gains)[3], const std::int64_t (&weights)[3],
                         BalanceTables& tables) noexcept {
  tables.weightsFit16Bits = true;
  for (int colour = 0; colour < 3; ++colour) {
    tables.weight[colour] = weights[colour];
    tables.gainFactor[colour] = static_cast<std::uint16_t>(std::min(gains[colour], 65535));
    const bool fits = weights[colour] >= -32768 && weights[colour] <= 32767;
    tables.weightsFit16Bits = tables.weightsFit16Bits && fits;
    tables.weight16[colour] = fits ? static_cast<std::int16_t>(weights[colour]) : std::int16_t{0};
  }
}

void buildBalancedSamples(const std::int32_t (&gains)[3], BalanceTables& tables) noexcept {
  for (int colour = 0; colour < 3; ++colour) {
    // The gain is at most 65536, so the product stays below 2^24. A local
    // copy: the byte stores could alias gains[colour], which would keep
    // the loop from being vectorised.
    const std::int32_t gain = gains[colour];
    std::uint8_t* const balanced = tables.balanced[colour];
    for (std::int32_t x = 0; x < 256; ++x)
      balanced[x] = static_cast<std::uint8_t>(std::min<std::int32_t>(255, (gain * x) >> 8));
  }
}

void buildBalanceTables(const std::int32_t (&gains)[3], const std::int64_t (&weights)[3],
                        BalanceTables& tables) noexcept {
  buildBalanceFactors(gains, weights, tables);
  buildBalancedSamples(gains, tables);
}

}  // namespace pxl::whitebalance
