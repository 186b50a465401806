// The SIMD picture-quality rows, written once over an operation set O
// (frame/simd): the gradient-corrected demosaic row and the colour matrix.
//
// Gradient row: 8 * O::kLanes columns per step, the last step overlapping
// the one before. Columns 0 and 1 and the last two or three (where the
// 5 x 5 neighbourhood would leave the row) go to the scalar reference,
// which mirrors them; so do rows too short for one step. Two forms
// by the white level W, chosen per row (W is the call's):
//   Narrow, W <= kNarrowWhite (every depth up to 12 bits): unsigned 16-bit
//   sums. Each estimate floor((s + 8) / 16) of pxl/raw.h is rewritten as
//   floor((P - Q) / 2^k) with P and Q sums of non-negative terms, so that
//   the clamp at 0 is the saturating subtraction P -sat Q:
//     green at red/blue     (2 (2 x + N1 + E1 + 2) - (N2 + E2)) / 8
//       (s / 2 = 4 x + 2 (N1 + E1) - (N2 + E2), all terms even);
//     other of red/blue     (3 x + D + 2 - (F - (F >> 2))) / 4, F = N2 + E2
//       (with F = 4 f + q, q < 4: s + 8 = 4 (3 x + D - 3 f + 2) - 3 q, and
//       floor((4 X - 3 q) / 16) = floor((X - q) / 4) as ceil(3 q / 4) = q
//       for q < 4; 3 f + q = F - f);
//     row's colour at green (5 x + 4 E1 + (N2 >> 1) + 4 - (D + E2)) / 8
//       (s + 8 = 2 (5 x + 4 E1 - D - E2 + (N2 >> 1) + 4) + (N2 & 1), and
//       the odd 1 never reaches the next multiple of 16);
//     column's colour       the same with N and E exchanged.
//   The largest P is 14 W + 4, below 2^16 for W <= 4680.
//   Wide, above: the sums in 32-bit halves, the rounding, clamp and
//   narrowing in one signed pack.
//
// Colour matrix: when the call's coefficients and W fit the 16-bit
// multiply-adds (ColourMatrix::fits16), the pairs (r, g) and (b, 0) times
// (m0, m1) and (m2, 0) give each sum in 32 bits, exactly; with 2048 - 2^27
// added and shifted, the sums narrow and clamp like the gradient's wide
// estimates. Otherwise the scalar reference (64-bit sums). The row is read
// before it is written, so it runs in place too.
//
// Internal linkage, like the operation sets.
#pragma once

#include <cstdint>

#include "frame/compiler.h"
#include "raw/kernels/colour_rows.h"
#include "raw/kernels/simd_tail.h"

namespace pxl::raw::kernels {
namespace {

template <typename O>
struct SimdColour {
  using V = typename O::V;
  static constexpr std::int32_t kWords = 8 * O::kLanes;
  // The largest W of the narrow form: 14 W + 4 < 2^16.
  static constexpr std::uint32_t kNarrowWhite = 4680;

  // The low and high halves of a vector of 16-bit values as 32-bit values
  // (O's lane order: packs32(lo, hi) puts them back).
  struct Wide {
    V lo, hi;
  };
  PXL_ALWAYS_INLINE static Wide widen(const std::uint16_t* p) {
    const V v = O::load(bytesOf(p), 16);
    return Wide{O::unpackLo16(v, O::zero()), O::unpackHi16(v, O::zero())};
  }
  PXL_ALWAYS_INLINE static Wide combine(Wide a, Wide b, bool subtract) {
    return subtract ? Wide{O::sub32(a.lo, b.lo), O::sub32(a.hi, b.hi)}
                    : Wide{O::add32(a.lo, b.lo), O::add32(a.hi, b.hi)};
  }
  PXL_ALWAYS_INLINE static Wide add(Wide a, Wide b) { return combine(a, b, false); }
  PXL_ALWAYS_INLINE static Wide sub(Wide a, Wide b) { return combine(a, b, true); }
  template <int N>
  PXL_ALWAYS_INLINE static Wide shl(Wide a) {
    return Wide{O::template slli32<N>(a.lo), O::template slli32<N>(a.hi)};
  }

  // clamp((s + 8) >> 4, 0, white) as 16-bit values: shifted by -32768
  // before the signed pack, which then clamps to 0 .. 65535, and back.
  PXL_ALWAYS_INLINE static V estimate(Wide s, V white) {
    const V bias = O::set32(8 - (32768 << 4));
    const V lo = O::template srai32<4>(O::add32(s.lo, bias));
    const V hi = O::template srai32<4>(O::add32(s.hi, bias));
    return O::minU16(O::xorBits(O::packs32(lo, hi), O::set16(-32768)), white);
  }

  PXL_ALWAYS_INLINE static V load(const std::uint16_t* p) { return O::load(bytesOf(p), 16); }

  // step(c) for the steps from column c while a whole step and the two
  // columns after it lie in the row, then one more ending two columns
  // before the row's end (overlapping the last, which it writes again with
  // the same values; at an even column, so the lanes keep their parity).
  // Returns the first column left, at most three before the end. The row
  // has at least kWords + 4 columns.
  template <typename Step>
  PXL_ALWAYS_INLINE static std::int32_t steps(std::int32_t width, std::int32_t c, Step step) {
    for (; c + kWords + 2 <= width; c += kWords) step(c);
    const std::int32_t last = (width - kWords - 2) & ~1;
    if (c < width - 3) {
      step(last);
      c = last + kWords;
    }
    return c;
  }

  // The narrow form's steps from column `from` on (steps()); returns the
  // first column left.
  static std::int32_t narrowColumns(const GradientWindow& window, MosaicRowClass rowClass,
                                    std::int32_t width, std::int32_t from, std::uint16_t* green,
                                    std::uint16_t* rowColour, std::uint16_t* columnColour) {
    const std::uint16_t* const up2 = window.rows[0];
    const std::uint16_t* const up1 = window.rows[1];
    const std::uint16_t* const row = window.rows[2];
    const std::uint16_t* const down1 = window.rows[3];
    const std::uint16_t* const down2 = window.rows[4];
    const V white = O::set16(static_cast<int>(window.white));
    const V two = O::set16(2), four = O::set16(4);
    const V greenLanes = O::set32(rowClass.greenFirst ? 0x0000FFFF
                                                      : static_cast<std::int32_t>(0xFFFF0000u));
    return steps(width, from, [&](std::int32_t c) {
      const V x = load(row + c);
      const V n1 = O::add16(load(up1 + c), load(down1 + c));
      const V e1 = O::add16(load(row + c - 1), load(row + c + 1));
      const V n2 = O::add16(load(up2 + c), load(down2 + c));
      const V e2 = O::add16(load(row + c - 2), load(row + c + 2));
      const V d = O::add16(O::add16(load(up1 + c - 1), load(up1 + c + 1)),
                           O::add16(load(down1 + c - 1), load(down1 + c + 1)));
      const V far = O::add16(n2, e2);
      const V x5 = O::add16(O::template slli16<2>(x), x);
      const V g = O::template slli16<1>(O::add16(O::add16(O::template slli16<1>(x), two),
                                                 O::add16(n1, e1)));
      const V gEstimate = O::template srli16<3>(O::subsU16(g, far));
      const V other = O::add16(O::add16(O::add16(O::template slli16<1>(x), x), d), two);
      const V otherEstimate = O::template srli16<2>(
          O::subsU16(other, O::sub16(far, O::template srli16<2>(far))));
      const V byRow = O::add16(O::add16(x5, four),
                               O::add16(O::template slli16<2>(e1), O::template srli16<1>(n2)));
      const V byRowEstimate = O::template srli16<3>(O::subsU16(byRow, O::add16(d, e2)));
      const V byColumn = O::add16(O::add16(x5, four),
                                  O::add16(O::template slli16<2>(n1), O::template srli16<1>(e2)));
      const V byColumnEstimate = O::template srli16<3>(O::subsU16(byColumn, O::add16(d, n2)));
      O::store16(bytesOf(green + c), 16,
                 O::selectBytes(greenLanes, x, O::minU16(gEstimate, white)));
      O::store16(bytesOf(rowColour + c), 16,
                 O::selectBytes(greenLanes, O::minU16(byRowEstimate, white), x));
      O::store16(bytesOf(columnColour + c), 16,
                 O::minU16(O::selectBytes(greenLanes, byColumnEstimate, otherEstimate), white));
    });
  }

  static void gradientRow(const GradientWindow& window, MosaicRowClass rowClass,
                          std::int32_t width, std::uint16_t* red, std::uint16_t* green,
                          std::uint16_t* blue) {
    if (width < kWords + 4) {
      gradientColumnsScalar(window, rowClass, width, 0, width, red, green, blue);
      return;
    }
    gradientColumnsScalar(window, rowClass, width, 0, 2, red, green, blue);
    std::uint16_t* const rowColour = rowClass.redRow ? red : blue;
    std::uint16_t* const columnColour = rowClass.redRow ? blue : red;
    if (window.white <= kNarrowWhite) {
      const std::int32_t rest = narrowColumns(window, rowClass, width, 2, green, rowColour,
                                              columnColour);
      gradientColumnsScalar(window, rowClass, width, rest, width, red, green, blue);
      return;
    }
    const std::uint16_t* const up2 = window.rows[0];
    const std::uint16_t* const up1 = window.rows[1];
    const std::uint16_t* const row = window.rows[2];
    const std::uint16_t* const down1 = window.rows[3];
    const std::uint16_t* const down2 = window.rows[4];
    const V white = O::set16(static_cast<int>(window.white));
    // Steps start at even columns, so the lanes keep the columns' parity.
    const V greenLanes = O::set32(rowClass.greenFirst ? 0x0000FFFF
                                                      : static_cast<std::int32_t>(0xFFFF0000u));
    const std::int32_t rest = steps(width, 2, [&](std::int32_t c) {
      const Wide centre = widen(row + c);
      const Wide n1 = add(widen(up1 + c), widen(down1 + c));
      const Wide e1 = add(widen(row + c - 1), widen(row + c + 1));
      const Wide n2 = add(widen(up2 + c), widen(down2 + c));
      const Wide e2 = add(widen(row + c - 2), widen(row + c + 2));
      const Wide d = add(add(widen(up1 + c - 1), widen(up1 + c + 1)),
                         add(widen(down1 + c - 1), widen(down1 + c + 1)));
      const Wide far = add(n2, e2);
      const Wide d2 = shl<1>(d);
      const Wide centre8 = shl<3>(centre);
      const Wide centre10 = add(centre8, shl<1>(centre));
      // At red and blue sites: green; the other of red and blue.
      const V g = estimate(sub(add(centre8, shl<2>(add(n1, e1))), shl<1>(far)), white);
      const V other = estimate(
          sub(add(add(centre8, shl<2>(centre)), shl<2>(d)), add(shl<1>(far), far)), white);
      // At green sites: the row's colour; the column's colour.
      const V byRow =
          estimate(add(sub(sub(add(centre10, shl<3>(e1)), d2), shl<1>(e2)), n2), white);
      const V byColumn =
          estimate(add(sub(sub(add(centre10, shl<3>(n1)), d2), shl<1>(n2)), e2), white);
      const V sample = O::load(bytesOf(row + c), 16);
      O::store16(bytesOf(green + c), 16, O::selectBytes(greenLanes, sample, g));
      O::store16(bytesOf(rowColour + c), 16, O::selectBytes(greenLanes, byRow, sample));
      O::store16(bytesOf(columnColour + c), 16, O::selectBytes(greenLanes, byColumn, other));
    });
    gradientColumnsScalar(window, rowClass, width, rest, width, red, green, blue);
  }

  // (a, b) as a pair of 16-bit elements in each 32-bit element.
  PXL_ALWAYS_INLINE static V pair16(std::int32_t a, std::int32_t b) {
    return O::set32(static_cast<std::int32_t>((static_cast<std::uint32_t>(a) & 0xFFFFu) |
                                              static_cast<std::uint32_t>(b) << 16));
  }

  static void matrixRow(const std::uint16_t* red, const std::uint16_t* green,
                        const std::uint16_t* blue, std::uint16_t* outRed,
                        std::uint16_t* outGreen, std::uint16_t* outBlue, std::int32_t width,
                        const ColourMatrix& matrix) {
    std::int32_t i = 0;
    if (matrix.fits16) {
      V mRG[3], mB[3];
      for (int k = 0; k < 3; ++k) {
        mRG[k] = pair16(matrix.m[3 * k], matrix.m[3 * k + 1]);
        mB[k] = pair16(matrix.m[3 * k + 2], 0);
      }
      // The rounding and the bias of the signed pack: each shifted sum less
      // 32768 (fits16 keeps the biased sums within 32 bits).
      const V rounding = O::set32(2048 - (32768 << 12));
      const V bias16 = O::set16(-32768);
      const V white = O::set16(static_cast<int>(matrix.white));
      for (; i + kWords <= width; i += kWords) {
        const V r = load(red + i), g = load(green + i), b = load(blue + i);
        const V rgLo = O::unpackLo16(r, g), rgHi = O::unpackHi16(r, g);
        const V bLo = O::unpackLo16(b, O::zero()), bHi = O::unpackHi16(b, O::zero());
        V out[3];
        for (int k = 0; k < 3; ++k) {
          const V lo = O::template srai32<12>(
              O::add32(O::add32(O::madd16(rgLo, mRG[k]), O::madd16(bLo, mB[k])), rounding));
          const V hi = O::template srai32<12>(
              O::add32(O::add32(O::madd16(rgHi, mRG[k]), O::madd16(bHi, mB[k])), rounding));
          out[k] = O::minU16(O::xorBits(O::packs32(lo, hi), bias16), white);
        }
        O::store16(bytesOf(outRed + i), 16, out[0]);
        O::store16(bytesOf(outGreen + i), 16, out[1]);
        O::store16(bytesOf(outBlue + i), 16, out[2]);
      }
    }
    if (i < width)
      matrixRowScalar(red + i, green + i, blue + i, outRed + i, outGreen + i, outBlue + i,
                      width - i, matrix);
  }
};

}  // namespace
}  // namespace pxl::raw::kernels
