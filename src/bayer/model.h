// The Bayer mosaic model shared by every Bayer path (portable and
// accelerated): pattern type and phase pair, row classes, site colours,
// scratch-slot indexing and the rounded mean.
//
// Pattern type t names the 2 x 2 layout of the mosaic's first two rows:
//   0 GRBG, 1 RGGB, 2 BGGR, 3 GBRG.
// Its phase pair is (p0, p1) = (t & 1, t >> 1). For mosaic row r the row
// index is K = r + p1: K even is a red row (green and red samples), K odd a
// blue row (green and blue). Red lies at even columns when p0 = 1, blue at
// even columns when p0 = 0.
#pragma once

#include <cstdint>

namespace pxl::bayer {

struct PhasePair {
  std::int32_t p0;  // column phase
  std::int32_t p1;  // row phase
};

constexpr PhasePair phasePairOf(std::int32_t patternType) noexcept {
  return {patternType & 1, patternType >> 1};
}

// K = r + p1; r is below height (at most 2^31 - 2), so this cannot overflow.
constexpr std::int32_t rowIndex(std::int32_t r, const PhasePair& phase) noexcept {
  return r + phase.p1;
}

constexpr bool isRedRow(std::int32_t k) noexcept { return (k & 1) == 0; }

// The colour a row carries besides green sits at even columns.
constexpr bool ownColourAtEvenColumns(std::int32_t k, std::int32_t p0) noexcept {
  return isRedRow(k) == (p0 == 1);
}

// Where the horizontal pass of row K puts its two rows: the own-colour row
// and the green row, by whether the own colour sits at even columns.
struct SplitTargets {
  std::uint8_t* even;
  std::uint8_t* odd;
};

constexpr SplitTargets splitTargets(std::int32_t k, std::int32_t p0, std::uint8_t* ownColour,
                                    std::uint8_t* green) noexcept {
  return ownColourAtEvenColumns(k, p0) ? SplitTargets{ownColour, green}
                                       : SplitTargets{green, ownColour};
}

// Scratch-slot indexing: the two red slots hold the two most recent red
// rows, the two blue slots the two most recent blue rows, and the four-row
// ring the four most recent horizontal green rows.
constexpr std::int32_t redSlot(std::int32_t k) noexcept { return (k >> 1) & 1; }
constexpr std::int32_t blueSlot(std::int32_t k) noexcept { return ((k - 1) >> 1) & 1; }
constexpr std::int32_t ringSlot(std::int32_t k) noexcept { return k & 3; }

// Rounded mean m(a, b) = (a + b + 1) >> 1; equals the processor's byte-wise
// rounding average.
constexpr std::uint8_t mean(std::uint32_t a, std::uint32_t b) noexcept {
  return static_cast<std::uint8_t>((a + b + 1) >> 1);
}

// The horizontal pass over one mosaic row of `width` >= 1 bytes: `even`
// receives the colour sampled at even columns, `odd` the colour sampled at
// odd columns. Each gap is the rounded mean of its two horizontal
// neighbours; a gap at either end copies its one neighbour. In a one-column
// row the odd-column colour has no sample: it copies the even sample.
// Reads exactly bytes 0 .. width - 1 of `src`, writes the same of each row.
void horizontalPass(const std::uint8_t* src, std::int32_t width, std::uint8_t* even,
                    std::uint8_t* odd) noexcept;

// The horizontal pass of row index k: its own-colour row to `ownColour`,
// its horizontal green row to `green`.
inline void splitRowByColour(const std::uint8_t* src, std::int32_t width, std::int32_t k,
                             std::int32_t p0, std::uint8_t* ownColour,
                             std::uint8_t* green) noexcept {
  const SplitTargets t = splitTargets(k, p0, ownColour, green);
  horizontalPass(src, width, t.even, t.odd);
}

}  // namespace pxl::bayer
