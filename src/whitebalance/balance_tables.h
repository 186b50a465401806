// The per-call tables of the white-balanced conversions: built once per
// call from the scaled gains and weights, in the call's own frame, and read
// by every row kernel of that call.
#pragma once

#include <cstdint>

namespace pxl::whitebalance {

enum ColourIndex : int { kRedIndex = 0, kGreenIndex = 1, kBlueIndex = 2 };

// Every balanced sample, so the scalar row loop needs no multiplication
// for it, the scaled weights, and the factors the vector row loops multiply
// with. Small on purpose: a chunk of two rows builds it too.
struct BalanceTables {
  std::uint8_t balanced[3][256];  // [colour][x] = min(255, (G_c * x) >> 8)
  std::int64_t weight[3];         // W_c
  // min(G_c, 65535): ((x << 8) * F_c) >> 16 is (G_c * x) >> 8 below 65536,
  // and at G_c = 65536 both saturate to 255 for every x > 0.
  std::uint16_t gainFactor[3];
  // Whether every W_c fits 16 bits signed (-32768 .. 32767); then the
  // intensity sums are formed in 32-bit lanes from 16-bit products, else
  // lane by lane from `weight`.
  bool weightsFit16Bits;
  std::int16_t weight16[3];  // W_c where weightsFit16Bits, else 0
};

// Scaled gains 0 .. 65536 and scaled weights -2^24 .. 2^24, by colour.
// Everything but `balanced`, which costs most to build and which only the
// scalar row code reads:
void buildBalanceFactors(const std::int32_t (&gains)[3], const std::int64_t (&weights)[3],
                         BalanceTables& tables) noexcept;
// `balanced` alone:
void buildBalancedSamples(const std::int32_t (&gains)[3], BalanceTables& tables) noexcept;
// Both.
void buildBalanceTables(const std::int32_t (&gains)[3], const std::int64_t (&weights)[3],
                        BalanceTables& tables) noexcept;

}  // namespace pxl::whitebalance
