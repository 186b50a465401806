// The vector row loop of the SIMD kernels, written once over an operation
// set O (frame/simd: Sse2, Avx2, Neon) of 16 * O::kLanes columns per
// vector. Rows of at least two vectors run one vector of columns at a
// time; each vector of the current row and each vector of vertical means
// is formed once, and the neighbour columns come from the vectors before
// and after by byte alignment, so every chunk carries the previous one
// along. A row ends by the tail rule (frame/simd/walk.h): when its width
// is not a multiple of the vector, one more vector moved back to end at
// the row's end (atEnd), which converts a few columns again, with the same
// bytes: every plane row is written from the source rows alone. Lanes
// alternate between the two site kinds, and a lane mask picks
// each plane's value: no lane tests its kind. Internal linkage, like the
// operation sets: each kernel file instantiates its own copy.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "frame/compiler.h"
#if PXL_ARCH_ARM64
#include "frame/simd/neon.h"
#endif
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"

namespace pxl::whitebalance::kernels {
namespace {

// How a row's intensity sums are formed, from the call's weights:
//   Narrow16: every W_c in 0 .. 257 and their sum at most 257, so every
//             sum W_R * R + W_G * G + W_B * B is at most 257 * 255 = 65535
//             and fits 16 bits unsigned, and the shifted sum needs no clamp;
//   Bytes8:   as Narrow16 with every W_c in 0 .. 255, for the sets whose
//             ByteWeights form (below) multiplies bytes by byte weights;
//   Wide32:   every W_c fits 16 bits signed: 32-bit sums of 16-bit products;
//   PerLane:  wider weights: each lane by the scalar sum.
enum class IntensityForm { Narrow16, Bytes8, Wide32, PerLane };

// The intensity sums from byte weights: no generic form, so no set but
// those with a specialisation below uses the Bytes8 form.
template <typename O>
struct ByteWeights {
  static constexpr bool kUsed = false;
};

#if PXL_ARCH_ARM64
// Measured specialisation for Advanced SIMD: byte-by-byte widening
// multiply-adds (sums at most 257 * 255, exact in 16 bits) and a narrowing
// shift, half the instructions of the 16-bit form.
template <>
struct ByteWeights<simd::Neon> {
  using V = simd::Neon::V;
  static constexpr bool kUsed = true;
  PXL_ALWAYS_INLINE static V intensity(V r, V g, V b, const V (&w)[3]) noexcept {
    uint16x8_t low = vmull_u8(vget_low_u8(r), vget_low_u8(w[0]));
    low = vmlal_u8(low, vget_low_u8(g), vget_low_u8(w[1]));
    low = vmlal_u8(low, vget_low_u8(b), vget_low_u8(w[2]));
    uint16x8_t high = vmull_high_u8(r, w[0]);
    high = vmlal_high_u8(high, g, w[1]);
    high = vmlal_high_u8(high, b, w[2]);
    return vshrn_high_n_u16(vshrn_n_u16(low, 8), high, 8);
  }
};
#endif

template <typename O>
IntensityForm intensityFormOf(const BalanceTables& tables) noexcept {
  if (!tables.weightsFit16Bits) return IntensityForm::PerLane;
  std::int32_t sum = 0;
  bool narrow = true, bytes = true;
  for (const std::int16_t w : tables.weight16) {
    narrow = narrow && w >= 0;
    bytes = bytes && w <= 255;
    sum += w;
  }
  if (!narrow || sum > 257) return IntensityForm::Wide32;
  return ByteWeights<O>::kUsed && bytes ? IntensityForm::Bytes8 : IntensityForm::Narrow16;
}

// Whether a balanced product (x << 8) * F >> 16 can pass 32767, the
// largest value the signed saturating pack keeps: below F = 32768 it stays
// at most 255 * 32767 / 256 < 32767, so the pack alone clamps to 255.
inline bool gainsNeedLimit(const BalanceTables& tables) noexcept {
  for (const std::uint16_t f : tables.gainFactor)
    if (f > 32767) return true;
  return false;
}

// The balancing of one vector of samples, over O: min(255, (G * x) >> 8)
// per byte, G by column parity, from the gain factors F = min(G, 65535).
template <typename O>
struct Balancer {
  using V = typename O::V;
  // The factors of even and odd columns, in 16-bit elements.
  struct Gains {
    V factor;
  };
  static Gains gainsOf(std::uint16_t even, std::uint16_t odd) noexcept {
    return {O::set32(std::bit_cast<std::int32_t>(even | std::uint32_t{odd} << 16))};
  }

  // (x << 8) * F >> 16 in 16-bit lanes, packed with signed saturation.
  // With Limit the lanes are first limited to 255, as products of gain
  // factors from 32768 on can pass 32767.
  template <bool Limit>
  PXL_ALWAYS_INLINE static V balance(V x, const Gains& gains) noexcept {
    V low = O::mulhiU16(O::unpackLo8(O::zero(), x), gains.factor);
    V high = O::mulhiU16(O::unpackHi8(O::zero(), x), gains.factor);
    if constexpr (Limit) {
      const V limit = O::set16(255);
      low = O::minU16(low, limit);
      high = O::minU16(high, limit);
    }
    return O::packus16(low, high);
  }
};

#if PXL_ARCH_ARM64
// Measured specialisation for Advanced SIMD (a third fewer instructions per
// vector than the generic form, whose 16-bit high multiply takes two
// widening multiplies and an unzip on arm64): with F = 256 * Fh + Fl,
// (x * F) >> 8 = x * Fh + ((x * Fl) >> 8) exactly, at most 65279, from
// byte-by-byte widening multiplies; the saturating narrowing is the
// minimum with 255 for every factor, so Limit changes nothing.
template <>
struct Balancer<simd::Neon> {
  using V = simd::Neon::V;
  // The factors' high and low bytes of even and odd columns, in bytes.
  struct Gains {
    V high, low;
  };
  static Gains gainsOf(std::uint16_t even, std::uint16_t odd) noexcept {
    const auto bytes = [](unsigned e, unsigned o) {
      return vreinterpretq_u8_u16(vdupq_n_u16(static_cast<std::uint16_t>(e | o << 8)));
    };
    return {bytes(even >> 8u, odd >> 8u), bytes(even & 0xFFu, odd & 0xFFu)};
  }
  template <bool>
  PXL_ALWAYS_INLINE static V balance(V x, const Gains& gains) noexcept {
    const uint16x8_t low = vsraq_n_u16(vmull_u8(vget_low_u8(x), vget_low_u8(gains.high)),
                                       vmull_u8(vget_low_u8(x), vget_low_u8(gains.low)), 8);
    const uint16x8_t high =
        vsraq_n_u16(vmull_high_u8(x, gains.high), vmull_high_u8(x, gains.low), 8);
    return vqmovn_high_u16(vqmovn_u16(low), high);
  }
};
#endif

// The intensity arithmetic of one vector of columns, over O.
template <typename O>
struct BalanceSteps {
  using V = typename O::V;

  // (W_R * r + W_G * g + W_B * b) >> 8 where every weight is at least 0
  // and the three sum to at most 257: the sum fits 16 bits unsigned, the
  // low 16 bits of each product are the product, and the shifted sum is at
  // most 255.
  PXL_ALWAYS_INLINE static V intensity16(V r, V g, V b, const V (&w)[3]) noexcept {
    const V zero = O::zero();
    const auto eight = [&](V rr, V gg, V bb) {
      const V sum = O::add16(O::add16(O::mullo16(rr, w[0]), O::mullo16(gg, w[1])),
                             O::mullo16(bb, w[2]));
      return O::template srli16<8>(sum);
    };
    return O::packus16(
        eight(O::unpackLo8(r, zero), O::unpackLo8(g, zero), O::unpackLo8(b, zero)),
        eight(O::unpackHi8(r, zero), O::unpackHi8(g, zero), O::unpackHi8(b, zero)));
  }

  // clamp((W_R * r + W_G * g + W_B * b) >> 8, 0, 255) with 16-bit weights
  // given as pairs (W_R, W_G) and (W_B, 0): W_R * r + W_G * g and W_B * b
  // from 16-bit pairs, exact in 32 bits (each term below 2^23 in
  // magnitude); packing saturates to 16 bits and then to 0 .. 255, which
  // is the clamp.
  PXL_ALWAYS_INLINE static V intensity32(V r, V g, V b, V weightsRG, V weightB) noexcept {
    const V zero = O::zero();
    const V rg0 = O::unpackLo8(r, g), rg1 = O::unpackHi8(r, g);
    const V b0 = O::unpackLo8(b, zero), b1 = O::unpackHi8(b, zero);
    const auto four = [&](V rg, V bb) {
      return O::template srai32<8>(
          O::add32(O::madd16(rg, weightsRG), O::madd16(bb, weightB)));
    };
    const V low = O::packs32(four(O::unpackLo8(rg0, zero), O::unpackLo16(b0, zero)),
                             four(O::unpackHi8(rg0, zero), O::unpackHi16(b0, zero)));
    const V high = O::packs32(four(O::unpackLo8(rg1, zero), O::unpackLo16(b1, zero)),
                              four(O::unpackHi8(rg1, zero), O::unpackHi16(b1, zero)));
    return O::packus16(low, high);
  }
};

// The row loop for one row colour, gain range and intensity form, so that
// no lane and no chunk tests any of them.
template <typename O, bool RedRow, bool LimitGains, IntensityForm Form>
class VectorRowWriter {
  using V = typename O::V;
  using Steps = BalanceSteps<O>;
  using Gains = typename Balancer<O>::Gains;

 public:
  // Columns per vector.
  static constexpr std::ptrdiff_t kColumns = 16 * O::kLanes;

  VectorRowWriter(const BalanceTables& tables, bool ownColourFirst,
                  const BalancedRowSource& source, const BalancedRowPlanes& planes) noexcept
      : tables_(tables), source_(source), planes_(planes), ownColourFirst_(ownColourFirst) {
    constexpr int own = RedRow ? kRedIndex : kBlueIndex;
    constexpr int missing = RedRow ? kBlueIndex : kRedIndex;
    const bool first = ownColourFirst;
    // The gains of the row's samples and of the vertical pairs at even and
    // odd columns: own-colour sites balance the row with the own colour's
    // gain and the pair with green's; green sites green and the missing one.
    rowGains_ = Balancer<O>::gainsOf(tables.gainFactor[first ? own : kGreenIndex],
                                     tables.gainFactor[first ? kGreenIndex : own]);
    pairGains_ = Balancer<O>::gainsOf(tables.gainFactor[first ? kGreenIndex : missing],
                                      tables.gainFactor[first ? missing : kGreenIndex]);
    ownSites_ = O::set16(first ? 0x00ff : 0xff00);
    if constexpr (Form == IntensityForm::Bytes8) {
      weights_[0] = O::set8(tables.weight16[kRedIndex]);
      weights_[1] = O::set8(tables.weight16[kGreenIndex]);
      weights_[2] = O::set8(tables.weight16[kBlueIndex]);
    } else if constexpr (Form == IntensityForm::Narrow16) {
      weights_[0] = O::set16(tables.weight16[kRedIndex]);
      weights_[1] = O::set16(tables.weight16[kGreenIndex]);
      weights_[2] = O::set16(tables.weight16[kBlueIndex]);
    } else {
      weights_[0] = alternating16(tables.weight16[kRedIndex], tables.weight16[kGreenIndex]);
      weights_[1] = alternating16(tables.weight16[kBlueIndex], 0);
    }
  }

  // Columns 0 .. width - 1, width >= 2 * kColumns. Column indices are
  // 64-bit, so no sum of an index and a step passes the 32-bit range.
  void run(std::ptrdiff_t width) const noexcept {
    Chunk here = load(source_.above, source_.row, source_.below, 0);
    // Column 0's left neighbour mirrors column 1: the vector in front of
    // column 0 holds column 1 at the byte that lends column 0 its left
    // neighbour.
    const Chunk mirror{mirrored(here.sample), mirrored(here.vertical)};
    Links before = linksOf(mirror, here);
    std::ptrdiff_t c = 0;
    for (; width - c >= 2 * kColumns; c += kColumns) {
      const Chunk next = load(source_.above, source_.row, source_.below, c + kColumns);
      const Links after = linksOf(here, next);
      write(c, emit(before, here, after));
      before = after;
      here = next;
    }
    // 0 to kColumns - 1 columns remain after `here`, the row's last whole
    // vector. The last column's right neighbour mirrors column width - 2.
    if (width - c == kColumns) {
      write(c, emit(before, here, linksOf(here, mirroredEnd(here))));
      return;
    }
    // Otherwise `here` goes out with a stand-in for its last column's right
    // neighbour (column c + kColumns, in the row), and the row ends with
    // one vector moved back to end at the row's end, written after it: it
    // converts that column again, and every other column it shares with
    // `here`, from the source rows alone.
    write(c, emit(before, here, linksOf(here, mirroredEnd(here))));
    const std::ptrdiff_t last = width - kColumns;
    if ((last & 1) == 0) {
      atEnd(last);
    } else {
      // An odd start puts each column at the other parity of its vector.
      VectorRowWriter(tables_, !ownColourFirst_, source_, planes_).atEnd(last);
    }
  }

 private:
  // Balanced samples of the current row and means of the balanced vertical
  // pairs, kColumns columns.
  struct Chunk {
    V sample;
    V vertical;
  };

  // The lanes two neighbouring vectors a, b lend each other across their
  // boundary: `forB`, whose lane k ends with the column in front of lane k
  // of b, and `forA`, whose lane k starts with the column after lane k of
  // a. With one lane they are a and b themselves; with two, both are
  // [a's lane 1, b's lane 0], formed once.
  struct Link {
    V forB;
    V forA;
  };
  struct Links {
    Link sample;
    Link vertical;
  };

  struct Pixels {
    V r, g, b, i;
  };

  PXL_ALWAYS_INLINE static Link linkOf(V a, V b) noexcept {
    return {O::template alignLanes<O::kLanes - 1>(a, b), O::template alignLanes<1>(a, b)};
  }
  PXL_ALWAYS_INLINE static Links linksOf(const Chunk& a, const Chunk& b) noexcept {
    return {linkOf(a.sample, b.sample), linkOf(a.vertical, b.vertical)};
  }

  // A vector whose last lane holds lane 0 of x with byte 1 at byte 15, so
  // that, as the vector before x, it lends column 0 the column 1.
  PXL_ALWAYS_INLINE static V mirrored(V x) noexcept {
    return O::template shiftBytesUp<14>(O::template alignLanes<O::kLanes - 1>(x, x));
  }
  // A chunk whose lane 0 holds column width - 2 of `last`, the row's last
  // kColumns columns, at byte 0, so that, as the chunk after `last`, it
  // lends the last column the column width - 2.
  PXL_ALWAYS_INLINE static Chunk mirroredEnd(const Chunk& last) noexcept {
    const auto end = [](V x) {
      return O::template shiftBytesDown<14>(O::template alignLanes<O::kLanes - 1>(x, x));
    };
    return {end(last.sample), end(last.vertical)};
  }

  // Columns last .. last + kColumns - 1, the row's end (kColumns <= last):
  // the vector before them lends the first its left neighbour, and the
  // last column's right neighbour mirrors column width - 2.
  void atEnd(std::ptrdiff_t last) const noexcept {
    const Chunk previous = load(source_.above, source_.row, source_.below, last - kColumns);
    const Chunk here = load(source_.above, source_.row, source_.below, last);
    write(last, emit(linksOf(previous, here), here, linksOf(here, mirroredEnd(here))));
  }

  // Lane k of `here` with lane k - 1 and k + 1.
  PXL_ALWAYS_INLINE static V leftOf(const Link& before, V here) noexcept {
    return O::template alignBytes<15>(here, before.forB);
  }
  PXL_ALWAYS_INLINE static V rightOf(V here, const Link& after) noexcept {
    return O::template alignBytes<1>(after.forA, here);
  }

  static V alternating(std::uint16_t even, std::uint16_t odd) noexcept {
    return O::set32(std::bit_cast<std::int32_t>(even | std::uint32_t{odd} << 16));
  }
  static V alternating16(std::int16_t even, std::int16_t odd) noexcept {
    return alternating(static_cast<std::uint16_t>(even), static_cast<std::uint16_t>(odd));
  }

  PXL_ALWAYS_INLINE Chunk load(const std::uint8_t* above, const std::uint8_t* row,
                               const std::uint8_t* below, std::ptrdiff_t c) const noexcept {
    // The byte average rounds up: the rounded mean m(a, b).
    using B = Balancer<O>;
    return {B::template balance<LimitGains>(O::load(row + c, 16), rowGains_),
            O::avgU8(B::template balance<LimitGains>(O::load(above + c, 16), pairGains_),
                     B::template balance<LimitGains>(O::load(below + c, 16), pairGains_))};
  }

  // The four planes of the chunk `here` between the links to its
  // neighbour chunks.
  PXL_ALWAYS_INLINE Pixels emit(const Links& before, const Chunk& here,
                                const Links& after) const noexcept {
    const V left = leftOf(before.sample, here.sample);
    const V right = rightOf(here.sample, after.sample);
    const V leftPair = leftOf(before.vertical, here.vertical);
    const V rightPair = rightOf(here.vertical, after.vertical);
    const V horizontal = O::avgU8(left, right);
    const V own = O::selectBytes(ownSites_, here.sample, horizontal);
    const V green = O::selectBytes(ownSites_, O::avgU8(here.vertical, horizontal), here.sample);
    const V missing = O::selectBytes(ownSites_, O::avgU8(leftPair, rightPair), here.vertical);
    Pixels p{RedRow ? own : missing, green, RedRow ? missing : own, O::zero()};
    if constexpr (Form == IntensityForm::Bytes8)
      p.i = ByteWeights<O>::intensity(p.r, p.g, p.b, weights_);
    else if constexpr (Form == IntensityForm::Narrow16)
      p.i = Steps::intensity16(p.r, p.g, p.b, weights_);
    else if constexpr (Form == IntensityForm::Wide32)
      p.i = Steps::intensity32(p.r, p.g, p.b, weights_[0], weights_[1]);
    else
      p.i = intensityPerLane(p);
    return p;
  }

  // Weights beyond 16 bits: each lane by the scalar sum.
  V intensityPerLane(const Pixels& p) const noexcept {
    alignas(32) std::uint8_t r[kColumns], g[kColumns], b[kColumns], i[kColumns];
    O::store16(r, 16, p.r);
    O::store16(g, 16, p.g);
    O::store16(b, 16, p.b);
    for (std::ptrdiff_t k = 0; k < kColumns; ++k) i[k] = intensityOf(tables_, r[k], g[k], b[k]);
    return O::load(i, 16);
  }

  PXL_ALWAYS_INLINE static void store(std::uint8_t* const (&rows)[4], std::ptrdiff_t c,
                                      const Pixels& p) noexcept {
    O::store16(rows[0] + c, 16, p.r);
    O::store16(rows[1] + c, 16, p.g);
    O::store16(rows[2] + c, 16, p.b);
    O::store16(rows[3] + c, 16, p.i);
  }

  PXL_ALWAYS_INLINE void write(std::ptrdiff_t c, const Pixels& p) const noexcept {
    std::uint8_t* const rows[4] = {planes_.r, planes_.g, planes_.b, planes_.i};
    store(rows, c, p);
  }

  const BalanceTables& tables_;
  // Copies, not references: the byte stores may alias anything the caller
  // passed, and local copies let the compiler keep these in registers.
  const BalancedRowSource source_;
  const BalancedRowPlanes planes_;
  bool ownColourFirst_;
  Gains rowGains_, pairGains_;
  V ownSites_;
  V weights_[3];
};

template <typename O, bool RedRow, bool LimitGains>
void runVectorRow(IntensityForm form, const BalanceTables& tables, bool ownColourFirst,
                  const BalancedRowSource& source, std::int32_t width,
                  const BalancedRowPlanes& planes) noexcept {
  switch (form) {
    case IntensityForm::Narrow16:
      VectorRowWriter<O, RedRow, LimitGains, IntensityForm::Narrow16>(tables, ownColourFirst,
                                                                     source, planes)
          .run(width);
      return;
    case IntensityForm::Bytes8:
      if constexpr (ByteWeights<O>::kUsed)
        VectorRowWriter<O, RedRow, LimitGains, IntensityForm::Bytes8>(tables, ownColourFirst,
                                                                     source, planes)
            .run(width);
      return;
    case IntensityForm::Wide32:
      VectorRowWriter<O, RedRow, LimitGains, IntensityForm::Wide32>(tables, ownColourFirst,
                                                                   source, planes)
          .run(width);
      return;
    case IntensityForm::PerLane:
      VectorRowWriter<O, RedRow, LimitGains, IntensityForm::PerLane>(tables, ownColourFirst,
                                                                    source, planes)
          .run(width);
      return;
  }
}

template <typename O, bool RedRow>
void runVectorRow(const BalanceTables& tables, bool ownColourFirst,
                  const BalancedRowSource& source, std::int32_t width,
                  const BalancedRowPlanes& planes) noexcept {
  const IntensityForm form = intensityFormOf<O>(tables);
  if (gainsNeedLimit(tables))
    runVectorRow<O, RedRow, true>(form, tables, ownColourFirst, source, width, planes);
  else
    runVectorRow<O, RedRow, false>(form, tables, ownColourFirst, source, width, planes);
}

// The narrowest row that O's steps run: two vectors.
template <typename O>
constexpr std::int32_t kVectorRowWidth = 2 * 16 * O::kLanes;

// The row walk: rows of two vectors of O or more through O's steps, one
// vector of columns at a time; narrower rows through Narrow (the steps of a
// set of fewer lanes, or the scalar reference row).
template <typename O, auto Narrow>
void vectorBalancedRow(const BalanceTables& tables, BalancedRowClass rowClass,
                       const BalancedRowSource& source, std::int32_t width,
                       const BalancedRowPlanes& planes) noexcept {
  if (width < kVectorRowWidth<O>)
    Narrow(tables, rowClass, source, width, planes);
  else if (rowClass.redRow)
    runVectorRow<O, true>(tables, rowClass.ownColourFirst, source, width, planes);
  else
    runVectorRow<O, false>(tables, rowClass.ownColourFirst, source, width, planes);
}

}  // namespace
}  // namespace pxl::whitebalance::kernels
