// The per-call tables of the white-balanced conversions: built once per
// call from the scaled gains and weights, in the call's own frame, and read
// by every row kernel of that call.
#pragma once

#include <cstdint>

namespace pxl::whitebalance {

enum ColourIndex : int { kRedIndex = 0, kGreenIndex = 1, kBlueIndex = 2 };

// Every balanced sample and every weighted plane value, so the scalar row
// loop needs no multiplication for either, and the factors the vector row
// loops multiply with.
struct BalanceTables {
  std::uint8_t balanced[3][256];  // [colour][x] = min(255, (G_c * x) >> 8)
  std::int64_t weighted[3][256];  // [colour][v] = W_c * v
  // min(G_c, 65535): ((x << 8) * F_c) >> 16 is (G_c * x) >> 8 below 65536,
  // and at G_c = 65536 both saturate to 255 for every x > 0.
  std::uint16_t gainFactor[3];
  // Whether every W_c fits 16 bits signed (-32768 .. 32767); then the
  // intensity sums are formed in 32-bit lanes from 16-bit products, else
  // from the weighted table.
  bool weightsFit16Bits;
  std::int16_t weight16[3];  // W_c where weightsFit16Bits, else 0
};

// Scaled gains 0 .. 65536 and scaled weights -2^24 .. 2^24, by colour.
void buildBalanceTables(const std::int32_t (&gains)[3], const std::int64_t (&weights)[3],
                        BalanceTables& tables) noexcept;

}  // namespace pxl::whitebalance
