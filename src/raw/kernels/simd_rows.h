// The SIMD rows between unpacking and output of the raw kernels, written
// once over an operation set O (frame/simd) and a tail (simd_tail.h):
// levels (black, gain, white), the horizontal pass, the vertical means and
// blend, and grey. 8 * O::kLanes 16-bit elements per vector. Internal
// linkage, like the operation sets.
#pragma once

#include <cstdint>

#include "frame/compiler.h"
#include "raw/kernels/kernels.h"
#include "raw/kernels/simd_tail.h"

namespace pxl::raw::kernels {
namespace {

// Whether the set multiplies unsigned 16-bit elements into 32-bit sums in
// one instruction (Advanced SIMD).
template <typename O>
constexpr bool kWideningU16 = requires(typename O::V v) { O::mulAddLowU16(v, v, v); };

template <typename O, typename Tail>
struct SimdRows {
  using V = typename O::V;
  static constexpr std::int32_t kWords = 8 * O::kLanes;

  PXL_ALWAYS_INLINE static V load(const std::uint16_t* p) { return O::load(bytesOf(p), 16); }
  PXL_ALWAYS_INLINE static void store(std::uint16_t* p, V v) { O::store16(bytesOf(p), 16, v); }
  // Even columns' value in the low, odd columns' in the high 16 bits of
  // each 32-bit element (a vector starts at an even column).
  PXL_ALWAYS_INLINE static V byParity(std::uint32_t even, std::uint32_t odd) {
    return O::set32(static_cast<std::int32_t>((even & 0xFFFFu) | (odd << 16)));
  }

  // min((max(v - black, 0) * gain + 2048) >> 12, white). With
  // gain = 65536 * G1 + G (G1 = 0 or 1, G < 65536 otherwise 0), the 32-bit
  // product b * gain is hi * 65536 + lo with lo = low16(b * G) and
  // hi = high16(b * G) + G1 * b, and the shifted sum is
  // hi * 16 + ((lo >> 11) + 1) >> 1; when hi reaches 4096 it is 65536 or
  // more, above every white level, so it becomes 65535 before the clamp.
  template <bool Gains>
  static void levelsSpan(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                         const RowLevels& l) {
    const V black = byParity(l.black[0], l.black[1]);
    const V gain = byParity(l.gain[0] & 0xFFFFu, l.gain[1] & 0xFFFFu);
    const V gainHigh = byParity(l.gain[0] >> 16 != 0 ? 0xFFFFu : 0u, l.gain[1] >> 16 != 0 ? 0xFFFFu : 0u);
    const V white = O::set16(static_cast<int>(l.white));
    const V ones = O::set16(-1);
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords) {
      const V b = O::subsU16(load(in + i), black);
      V g = b;
      if constexpr (Gains) {
        const V lo = O::mullo16(b, gain);
        const V hi = O::add16(O::mulhiU16(b, gain), O::andBits(b, gainHigh));
        const V fits = O::cmpeq16(O::template srli16<12>(hi), O::zero());
        const V high = O::orBits(O::template slli16<4>(hi), O::xorBits(fits, ones));
        g = O::addsU16(high, O::avgU16(O::template srli16<11>(lo), O::zero()));
      }
      store(out + i, O::minU16(g, white));
    }
    Tail::balance(in, out, width, i, l);
  }
  // The same with every gain below 65536 and b first limited to `limit`,
  // the least b at which the result reaches white (or 65535): min(g, white)
  // is the same for every b at or above it, and the products of b <= limit
  // stay below 2^28 - 2048 (checked by the caller), so hi stays below 4096
  // and the sum needs no saturation.
  static void limitedLevelsSpan(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                                const RowLevels& l, const std::uint32_t (&limit)[2]) {
    const V black = byParity(l.black[0], l.black[1]);
    const V gain = byParity(l.gain[0], l.gain[1]);
    const V bound = byParity(limit[0], limit[1]);
    const V white = O::set16(static_cast<int>(l.white));
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords) {
      const V b = O::minU16(O::subsU16(load(in + i), black), bound);
      const V lo = O::mullo16(b, gain), hi = O::mulhiU16(b, gain);
      const V g = O::add16(O::template slli16<4>(hi), O::avgU16(O::template srli16<11>(lo), O::zero()));
      store(out + i, O::minU16(g, white));
    }
    Tail::balance(in, out, width, i, l);
  }
  // The limit of one column parity's gain, or false where a product could
  // reach 2^28 - 2048.
  static bool limitOf(std::uint32_t gain, std::uint32_t white, std::uint32_t& limit) {
    if (gain >= 65536u) return false;
    const std::uint64_t need = std::uint64_t{white} * 4096u - 2048u;  // g(b) >= white from here
    std::uint64_t b = gain == 0 ? 0 : (need + gain - 1) / gain;
    if (b > 65535u) b = 65535u;
    if (b * gain + 2048u >= (std::uint64_t{1} << 28)) return false;
    limit = static_cast<std::uint32_t>(b);
    return true;
  }

  // The table's row, and the tail form: columns from (even) .. width - 1.
  static void balanceRow(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                         const RowLevels& l) {
    balance(in, out, width, 0, l);
  }
  static void balance(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                      std::int32_t from, const RowLevels& l) {
    constexpr std::uint32_t kGainOne = 4096;
    std::uint32_t limit[2];
    if (l.gain[0] == kGainOne && l.gain[1] == kGainOne)
      levelsSpan<false>(in + from, out + from, width - from, l);
    else if (limitOf(l.gain[0], l.white, limit[0]) && limitOf(l.gain[1], l.white, limit[1]))
      limitedLevelsSpan(in + from, out + from, width - from, l, limit);
    else
      levelsSpan<true>(in + from, out + from, width - from, l);
  }

  // Columns from .. to - 1 of the horizontal pass of the row x: columns 0
  // and 1 by the tail, then vectors from an even column while the vector
  // and the column after it lie in the row, the rest by the tail.
  static void horizontal(const std::uint16_t* x, std::int32_t width, std::int32_t from,
                         std::int32_t to, std::uint16_t* even, std::uint16_t* odd) {
    std::int32_t c = from;
    if (c < 2) {
      Tail::horizontal(x, width, c, to < 2 ? to : 2, even, odd);
      c = 2;
    }
    const V evenLanes = O::set32(0x0000FFFF);
    // A vector at c reads column c + kWords.
    const std::int32_t end = to < width - 1 ? to : width - 1;
    PXL_UNROLL(2)
    for (; c + kWords <= end; c += kWords) {
      const V own = load(x + c);
      const V gap = O::avgU16(load(x + c - 1), load(x + c + 1));
      store(even + c, O::selectBytes(evenLanes, own, gap));
      store(odd + c, O::selectBytes(evenLanes, gap, own));
    }
    Tail::horizontal(x, width, c, to, even, odd);
  }
  static void horizontalPass(const std::uint16_t* x, std::int32_t width, std::uint16_t* even,
                             std::uint16_t* odd) {
    horizontal(x, width, 0, width, even, odd);
  }

  static void meanRows(const std::uint16_t* a, const std::uint16_t* b, std::uint16_t* out,
                       std::int32_t width) {
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords) store(out + i, O::avgU16(load(a + i), load(b + i)));
    Tail::meanRows(a + i, b + i, out + i, width - i);
  }

  static void blendRows(const std::uint16_t* outerA, const std::uint16_t* outerB,
                        const std::uint16_t* middle, std::uint16_t* out, std::int32_t width) {
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords)
      store(out + i,
            O::avgU16(load(middle + i), O::avgU16(load(outerA + i), load(outerB + i))));
    Tail::blendRows(outerA + i, outerB + i, middle + i, out + i, width - i);
  }

  // The 32-bit products of unsigned 16-bit elements v and w: elements 0 .. 3
  // of each lane (Lo), 4 .. 7 (Hi).
  PXL_ALWAYS_INLINE static void products(V v, V w, V& lo, V& hi) {
    const V l = O::mullo16(v, w), h = O::mulhiU16(v, w);
    lo = O::unpackLo16(l, h);
    hi = O::unpackHi16(l, h);
  }

  // min((WR * R + WG * G + WB * B) >> 8, W): 32-bit sums of the products,
  // shifted; the signed pack of the shifted sums less 32768, back by
  // 32768, saturates them to 65535 before the clamp.
  static void greyRow(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                      std::uint16_t* out, std::int32_t width, const GreyWeights& weights) {
    const V wr = O::set16(static_cast<int>(weights.red));
    const V wg = O::set16(static_cast<int>(weights.green));
    const V wb = O::set16(static_cast<int>(weights.blue));
    const V white = O::set16(static_cast<int>(weights.white));
    const V bias32 = O::set32(32768);
    const V bias16 = O::set16(-32768);
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords) {
      V lo, hi, plo, phi;
      if constexpr (kWideningU16<O>) {
        // Measured on Advanced SIMD: widening multiply-accumulates, where
        // the 16-bit high products take three instructions each.
        const V rv = load(r + i), gv = load(g + i), bv = load(b + i);
        lo = O::mulAddLowU16(O::mulAddLowU16(O::mulLowU16(rv, wr), gv, wg), bv, wb);
        hi = O::mulAddHighU16(O::mulAddHighU16(O::mulHighU16(rv, wr), gv, wg), bv, wb);
        lo = O::sub32(O::template srli32<8>(lo), bias32);
        hi = O::sub32(O::template srli32<8>(hi), bias32);
        store(out + i, O::minU16(O::xorBits(O::packs32(lo, hi), bias16), white));
        continue;
      }
      products(load(r + i), wr, lo, hi);
      products(load(g + i), wg, plo, phi);
      lo = O::add32(lo, plo);
      hi = O::add32(hi, phi);
      products(load(b + i), wb, plo, phi);
      lo = O::sub32(O::template srli32<8>(O::add32(lo, plo)), bias32);
      hi = O::sub32(O::template srli32<8>(O::add32(hi, phi)), bias32);
      const V y = O::xorBits(O::packs32(lo, hi), bias16);
      store(out + i, O::minU16(y, white));
    }
    Tail::greyRow(r + i, g + i, b + i, out + i, width - i, weights);
  }
};

}  // namespace
}  // namespace pxl::raw::kernels
