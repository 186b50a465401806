// The SIMD gradient-corrected demosaic row, written once over an operation
// set O (frame/simd): 8 * O::kLanes columns per step, the sums in 32-bit
// halves, the rounding, clamp and narrowing in one signed pack. Columns 0
// and 1 and the columns from the last whole step on (where the 5 x 5
// neighbourhood would leave the row) go to the scalar reference, which
// mirrors them. Internal linkage, like the operation sets.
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

  static void gradientRow(const GradientWindow& window, MosaicRowClass rowClass,
                          std::int32_t width, std::uint16_t* red, std::uint16_t* green,
                          std::uint16_t* blue) {
    std::int32_t c = 2;
    if (width < kWords + 4) c = 0;
    gradientColumnsScalar(window, rowClass, width, 0, c, red, green, blue);
    if (c == 0) {
      gradientColumnsScalar(window, rowClass, width, 0, width, red, green, blue);
      return;
    }
    std::uint16_t* const rowColour = rowClass.redRow ? red : blue;
    std::uint16_t* const columnColour = rowClass.redRow ? blue : red;
    const std::uint16_t* const up2 = window.rows[0];
    const std::uint16_t* const up1 = window.rows[1];
    const std::uint16_t* const row = window.rows[2];
    const std::uint16_t* const down1 = window.rows[3];
    const std::uint16_t* const down2 = window.rows[4];
    const V white = O::set16(static_cast<int>(window.white));
    // Steps start at even columns, so the lanes keep the columns' parity.
    const V greenLanes = O::set32(rowClass.greenFirst ? 0x0000FFFF
                                                      : static_cast<std::int32_t>(0xFFFF0000u));
    for (; c + kWords + 2 <= width; c += kWords) {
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
    }
    gradientColumnsScalar(window, rowClass, width, c, width, red, green, blue);
  }
};

}  // namespace
}  // namespace pxl::raw::kernels
