// The tails of the SIMD raw rows. Every SIMD row is written over an
// operation set O and a Tail: it runs its vector steps while they fit and
// hands the rest of the row (a few samples, from a step boundary on) to
// Tail, which is the same rows over the next narrower set (AVX2's tail is
// the SSE2 rows) or, at the end of that chain, ScalarTail: the scalar
// reference on the rest of the row. Internal linkage, like the operation
// sets.
#pragma once

#include <cstdint>

#include "frame/compiler.h"
#include "raw/kernels/kernels.h"

namespace pxl::raw::kernels {
namespace {

// The scalar reference on the columns from `from` to the row's end.
struct ScalarTail {
  template <int U>
  static void unpack(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                     std::uint16_t* out) {
    if (width > 0) scalarKernels.unpack[U](src, width, bits, out);
  }
  // `from` is even, so the columns keep their parity.
  static void balance(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                      std::int32_t from, const RowLevels& levels) {
    if (from < width) scalarKernels.balance(in + from, out + from, width - from, levels);
  }
  // Columns from .. to - 1 of the horizontal pass of the whole row x.
  static void horizontal(const std::uint16_t* x, std::int32_t width, std::int32_t from,
                         std::int32_t to, std::uint16_t* even, std::uint16_t* odd) {
    if (width == 1) {
      if (from == 0 && to > 0) even[0] = odd[0] = x[0];
      return;
    }
    for (std::int32_t c = from; c < to; ++c) {
      std::uint16_t gap;
      if (c == 0)
        gap = x[1];
      else if (c == width - 1)
        gap = x[c - 1];
      else
        gap = static_cast<std::uint16_t>((std::uint32_t{x[c - 1]} + x[c + 1] + 1) >> 1);
      const bool evenColumn = (c & 1) == 0;
      (evenColumn ? even : odd)[c] = x[c];
      (evenColumn ? odd : even)[c] = gap;
    }
  }
  static void meanRows(const std::uint16_t* a, const std::uint16_t* b, std::uint16_t* out,
                       std::int32_t width) {
    if (width > 0) scalarKernels.meanRows(a, b, out, width);
  }
  static void blendRows(const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* m,
                        std::uint16_t* out, std::int32_t width) {
    if (width > 0) scalarKernels.blendRows(a, b, m, out, width);
  }
  static void greyRow(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                      std::uint16_t* out, std::int32_t width, const GreyWeights& weights) {
    if (width > 0) scalarKernels.greyRow(r, g, b, out, width, weights);
  }
  static void storePlane16(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                           const OutputScale& scale) {
    if (width > 0) scalarKernels.storePlane16(in, out, width, scale);
  }
  static void storePlane8(const std::uint16_t* in, std::uint8_t* out, std::int32_t width,
                          const OutputScale& scale) {
    if (width > 0) scalarKernels.storePlane8(in, out, width, scale);
  }
  static void storeRGB48(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                         std::uint16_t* out, std::int32_t width, const OutputScale& scale) {
    if (width > 0) scalarKernels.storeRGB48(r, g, b, out, width, scale);
  }
  // Pels of Size bytes, the red value at byte First (0 or 2).
  template <int Size, int First>
  static void storePels8(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                         std::uint8_t* out, std::int32_t width, const OutputScale& scale) {
    if (width <= 0) return;
    const StorePels8 store = Size == 3 ? (First == 0 ? scalarKernels.storeRGB24
                                                     : scalarKernels.storeBGR24)
                                       : (First == 0 ? scalarKernels.storeRGBA32
                                                     : scalarKernels.storeBGRA32);
    store(r, g, b, out, width, scale);
  }
  template <int Size, int First>
  static void interiorPels8(const InteriorRows& rows, std::uint8_t* out, std::int32_t width,
                            const OutputScale& scale) {
    if (width > 0) scalarKernels.interiorPels8[(Size == 4 ? 2 : 0) + (First == 0 ? 0 : 1)](
        rows, out, width, scale);
  }
};

// The interior rows from column i on.
PXL_ALWAYS_INLINE InteriorRows interiorFrom(const InteriorRows& rows, std::int32_t i) noexcept {
  return InteriorRows{rows.own + i,   rows.ownAbove + i,   rows.ownBelow + i,
                      rows.green + i, rows.greenAbove + i, rows.greenBelow + i};
}

// Byte views of 16-bit rows, for the operation sets' loads and stores.
PXL_ALWAYS_INLINE const std::uint8_t* bytesOf(const std::uint16_t* p) noexcept {
  return reinterpret_cast<const std::uint8_t*>(p);
}
PXL_ALWAYS_INLINE std::uint8_t* bytesOf(std::uint16_t* p) noexcept {
  return reinterpret_cast<std::uint8_t*>(p);
}

}  // namespace
}  // namespace pxl::raw::kernels
