// The row kernel of the white-balanced conversions: one output row of the
// red, green, blue and intensity planes from a mosaic row and the two rows
// that stand above and below it. It knows nothing of images, chunks or
// strides; the driver (rows.h) picks the neighbour rows.
//
// For each column j, with l and r its left and right neighbour columns
// (mirrored at the row's ends: l = 1 at column 0, r = width - 2 at the last
// column; in a one-column row l = r = 0) and s_c(x) the balanced sample of
// colour c:
//   own-colour site: own     = s_own(C[j])
//                    green   = m(m(s_G(P[j]), s_G(N[j])), m(s_G(C[l]), s_G(C[r])))
//                    missing = m(m(s_miss(P[l]), s_miss(N[l])), m(s_miss(P[r]), s_miss(N[r])))
//   green site:      green   = s_G(C[j])
//                    own     = m(s_own(C[l]), s_own(C[r]))
//                    missing = m(s_miss(P[j]), s_miss(N[j]))
// where P, C, N are the rows above, current and below, "own" is the colour
// the row carries besides green (red in a red row) and "missing" the other
// of red and blue. Each sample is balanced with the gain its position in the
// formula names. Intensity is
//   clamp((W_R * R + W_G * G + W_B * B) >> 8, 0, 255)
// in 64-bit arithmetic with an arithmetic shift.
#pragma once

#include <cstdint>

namespace pxl::whitebalance {

enum ColourIndex : int { kRedIndex = 0, kGreenIndex = 1, kBlueIndex = 2 };

// Built once per call from the scaled gains and weights, in the call's own
// frame: every balanced sample and every weighted plane value, so the
// scalar row loop needs no multiplication for either, and the factors the
// vector row loop multiplies with.
struct BalanceTables {
  std::uint8_t balanced[3][256];  // [colour][x] = min(255, (G_c * x) >> 8)
  std::int64_t weighted[3][256];  // [colour][v] = W_c * v
  // min(G_c, 65535): ((x << 8) * F_c) >> 16 is (G_c * x) >> 8 below 65536,
  // and at G_c = 65536 both saturate to 255 for every x > 0.
  std::uint16_t gainFactor[3];
  // Whether every W_c fits 16 bits signed; then the intensity sums are
  // formed eight 32-bit lanes at a time, else from the weighted table.
  bool weightsFit16Bits;
  std::int16_t weight16[3];  // W_c where weightsFit16Bits
};

// Scaled gains 0 .. 65536 and scaled weights -2^24 .. 2^24, by colour.
void buildBalanceTables(const std::int32_t (&gains)[3], const std::int64_t (&weights)[3],
                        BalanceTables& tables) noexcept;

// The class of a row: whether it is a red row and whether its own colour
// sits at even columns.
struct BalancedRowClass {
  bool redRow;
  bool ownColourFirst;
};

// The three source rows of one output row; any two may be the same row.
struct BalancedRowSource {
  const std::uint8_t* above;
  const std::uint8_t* row;
  const std::uint8_t* below;
};

struct BalancedRowPlanes {
  std::uint8_t* r;
  std::uint8_t* g;
  std::uint8_t* b;
  std::uint8_t* i;
};

// Reads columns 0 .. width - 1 of the three source rows and writes the same
// columns of the four planes; width >= 1. No allocation, no division. With
// SSE2 (always on x86-64) rows of 32 columns or more run sixteen columns at
// a time in vector registers, to the same bytes.
void demosaicBalancedRow(const BalanceTables& tables, BalancedRowClass rowClass,
                         const BalancedRowSource& source, std::int32_t width,
                         const BalancedRowPlanes& planes) noexcept;

}  // namespace pxl::whitebalance
