// The SIMD rows of every YUV and RGB24 kernel, written once over a set of
// vector operations O (Ops128, Ops256). Each operation works within 16-byte
// lanes, and lane k of a vector holds its own block of the row (block k of
// a step), so a step of O converts O::kLanes blocks side by side. A row
// runs in steps while whole steps fit, the last one moved back to end with
// the row (Steps), and the scalar reference rows (scalar_rows.h) finish
// what no step can reach: rows shorter than a step, and the pixels a
// format leaves to its own rules. No byte at or beyond `width` is read, no
// pixel beyond the row is written.
//
// Bytes are those of the scalar reference:
// - the luma table is the arithmetic of luma_arithmetic.h (the driver has
//   checked it against the call's table);
// - the clamp table is a saturating pack: a shifted sum q packed to 16
//   bits and then to unsigned bytes is q limited to 0 .. 255, which is the
//   table entry q + 128 for every q;
// - the RGB24 weighted sum is decided in fixed point where that is exact
//   and computed in doubles otherwise (grey_weights.h).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/compiler.h"
#include "yuv/colour_matrix.h"
#include "yuv/kernels/grey_weights.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/luma_arithmetic.h"
#include "yuv/kernels/scalar_rows.h"
#include "yuv/pixel_counts.h"

namespace pxl::yuv::kernels {
namespace {

// The steps of a row: start, start + step, ... while a whole step fits,
// the last one moved back so that it ends at `count` when a part of a step
// remains (it converts a few pixels again, to the same bytes, and reads
// and writes nothing a whole step at count - step would not). A row too
// short for one step runs none.
class Steps {
 public:
  Steps(std::ptrdiff_t start, std::ptrdiff_t count, std::ptrdiff_t step) noexcept
      : at_(start), count_(count), step_(step), more_(start + step <= count) {
    reached_ = more_ ? count : start;
  }
  bool more() const noexcept { return more_; }
  std::ptrdiff_t at() const noexcept { return at_; }
  void next() noexcept {
    if (at_ + step_ >= count_) {
      more_ = false;
      return;
    }
    at_ += step_;
    if (at_ + step_ > count_) at_ = count_ - step_;
  }
  // The first index no step reached: count, or start when none ran.
  std::ptrdiff_t reached() const noexcept { return reached_; }

 private:
  std::ptrdiff_t at_, count_, step_;
  bool more_;
  std::ptrdiff_t reached_;
};

template <typename O>
struct SimdRows {
  using V = typename O::V;
  static constexpr int L = O::kLanes;

  // 48 bytes of sixteen 3-byte units per lane (lane k's at p + k *
  // laneBytes) split into the units' first, second and third bytes: byte
  // 3i + c to byte i of register c.
  struct Units {
    V first, second, third;
  };
  PXL_ALWAYS_INLINE static Units splitUnits(const std::uint8_t* p, std::ptrdiff_t laneBytes) {
    Units u;
    O::splitUnits(p, laneBytes, u.first, u.second, u.third);
    return u;
  }

  // Bytes 0 .. 7 or 8 .. 15 of each lane widened to 16-bit lanes.
  PXL_ALWAYS_INLINE static V widenLow(V bytes) { return O::unpackLo8(bytes, O::zero()); }
  PXL_ALWAYS_INLINE static V widenHigh(V bytes) { return O::unpackHi8(bytes, O::zero()); }

  // ---- Greyscale from YUV ---------------------------------------------------

  // Luma bytes in 16-bit lanes to the table's entries, in 16-bit lanes.
  PXL_ALWAYS_INLINE static V luma(V y) {
    const V x = O::subsU16(y, O::set16(kLumaBlack));
    return O::template srli16<kLumaShift>(
        O::add16(O::mullo16(x, O::set16(kLumaMultiplier)), O::set16(kLumaRounding)));
  }
  // Sixteen luma bytes in 8-bit lanes to sixteen entries.
  PXL_ALWAYS_INLINE static V lumaBytes(V y) {
    return O::packus16(luma(widenLow(y)), luma(widenHigh(y)));
  }

  // 16 pixels (32 bytes) per lane.
  static std::ptrdiff_t uyvyToGreyscale(std::ptrdiff_t k, const std::uint8_t* s,
                                        std::int32_t width, std::uint8_t* d) {
    const std::ptrdiff_t pixels = uyvyPixels(width);
    Steps steps(k, pixels, 16 * L);
    for (; steps.more(); steps.next()) {
      const std::ptrdiff_t at = steps.at();
      const std::uint8_t* p = s + 2 * at;
      const V a = O::template srli16<8>(O::load(p, 32));
      const V b = O::template srli16<8>(O::load(p + 16, 32));
      O::store16(d + at, 16, O::packus16(luma(a), luma(b)));
    }
    return steps.reached();
  }

  // 16 three-byte units (32 pixels) per lane; returns the next unit.
  static std::ptrdiff_t uyyvyyToGreyscale(std::ptrdiff_t g, const std::uint8_t* s,
                                          std::int32_t width, std::uint8_t* d) {
    const std::ptrdiff_t units = width / 3;
    Steps steps(g, units, 16 * L);
    for (; steps.more(); steps.next()) {
      const std::ptrdiff_t at = steps.at();
      const Units u = splitUnits(s + 3 * at, 48);
      O::store16(d + 2 * at, 32, lumaBytes(O::unpackLo8(u.second, u.third)));
      O::store16(d + 2 * at + 16, 32, lumaBytes(O::unpackHi8(u.second, u.third)));
    }
    return steps.reached();
  }

  // 16 pixels (48 bytes) per lane.
  static std::ptrdiff_t uyvToGreyscale(std::ptrdiff_t i, const std::uint8_t* s,
                                       std::int32_t width, std::uint8_t* d) {
    const std::ptrdiff_t pixels = threeBytePixels(width);
    Steps steps(i, pixels, 16 * L);
    for (; steps.more(); steps.next())
      O::store16(d + steps.at(), 16, lumaBytes(splitUnits(s + 3 * steps.at(), 48).second));
    return steps.reached();
  }

  // ---- Greyscale from RGB24 -------------------------------------------------

  struct FixedWeights {
    V highRG, highB1, lowRG, lowB1;
    explicit FixedWeights(const GreyWeights& w)
        : highRG(pair(w.redHigh, w.greenHigh)), highB1(pair(w.blueHigh, w.biasHigh)),
          lowRG(pair(w.redLow, w.greenLow)), lowB1(pair(w.blueLow, w.biasLow)) {}
    static V pair(std::int16_t a, std::int16_t b) {
      return O::set32(static_cast<std::int32_t>(static_cast<std::uint32_t>(
          static_cast<std::uint16_t>(a) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(b)) << 16)));
    }
  };

  // Four pixels: 16-bit pairs (R, G) and (B, 1) in 32-bit lanes to the
  // fixed-point sum S - kFixedMargin (the bias carries the margin).
  PXL_ALWAYS_INLINE static V fixedSum(V rg, V b1, const FixedWeights& w) {
    const V high = O::add32(O::madd16(rg, w.highRG), O::madd16(b1, w.highB1));
    const V low = O::add32(O::madd16(rg, w.lowRG), O::madd16(b1, w.lowB1));
    return O::add32(O::template slli32<8>(high), low);
  }

  // 16 pixels (48 bytes) per lane, fixed weights only. Pixels whose two
  // bounds disagree are recomputed in doubles.
  static std::ptrdiff_t rgb24ToGreyscale(std::ptrdiff_t i, const std::uint8_t* s,
                                         std::int32_t width, std::uint8_t* d,
                                         const GreyWeights& weights) {
    const std::ptrdiff_t pixels = threeBytePixels(width);
    const FixedWeights w(weights);
    const V ones = O::set8(1);
    const V margin = O::set32(2 * kFixedMargin);
    Steps steps(i, pixels, 16 * L);
    for (; steps.more(); steps.next()) {
      const std::ptrdiff_t at = steps.at();
      const Units u = splitUnits(s + 3 * at, 48);
      const V rg[2] = {O::unpackLo8(u.first, u.second), O::unpackHi8(u.first, u.second)};
      const V b1[2] = {O::unpackLo8(u.third, ones), O::unpackHi8(u.third, ones)};
      V below[4], above[4];
      for (int h = 0; h < 2; ++h) {
        const V sumLow = fixedSum(widenLow(rg[h]), widenLow(b1[h]), w);
        const V sumHigh = fixedSum(widenHigh(rg[h]), widenHigh(b1[h]), w);
        below[2 * h] = O::template srai32<kFixedBits>(sumLow);
        below[2 * h + 1] = O::template srai32<kFixedBits>(sumHigh);
        above[2 * h] = O::template srai32<kFixedBits>(O::add32(sumLow, margin));
        above[2 * h + 1] = O::template srai32<kFixedBits>(O::add32(sumHigh, margin));
      }
      storeGrey(s, d, at, below, above, weights);
    }
    return steps.reached();
  }

  // Sixteen pixels per lane (lanes 16 pixels apart) from their two bounds,
  // (S - kFixedMargin) >> kFixedBits and (S + kFixedMargin) >> kFixedBits,
  // four pixels a register in pixel order: each limited to a byte, the
  // lower ones stored at d + at, and every pixel whose bounds differ
  // recomputed in doubles.
  PXL_ALWAYS_INLINE static void storeGrey(const std::uint8_t* s, std::uint8_t* d,
                                          std::ptrdiff_t at, const V (&below)[4],
                                          const V (&above)[4], const GreyWeights& weights) {
    const V lo = O::packus16(O::packs32(below[0], below[1]), O::packs32(below[2], below[3]));
    const V hi = O::packus16(O::packs32(above[0], above[1]), O::packs32(above[2], above[3]));
    O::store16(d + at, 16, lo);
    std::uint32_t undecided = ~O::equalBytes(lo, hi) & O::kAllBytes;
    while (undecided != 0) {
      const int j = std::countr_zero(undecided);
      undecided &= undecided - 1;
      d[at + j] = weightedPixel(s + 3 * (at + j), weights);
    }
  }

  // ---- Planes -----------------------------------------------------------------

  // The chroma scales of four consecutive pixels; every four pixels of a
  // block repeat them.
  using LaneScales = std::array<const ChromaCoefficients*, 4>;

  // The matrix sums of sixteen pixels per lane in 32-bit lanes, each
  // channel's shifted sum saturated to a byte by packing. The sums are the
  // scalar formula's 32-bit integers: every coefficient and every chroma
  // value (at most 4 * 255) fits 16 bits, so each product comes out of one
  // multiply-add of 16-bit pairs.
  class PixelBlock {
   public:
    PixelBlock(const ColourMatrix& m, const LaneScales& scales) noexcept {
      const auto lanes = [&scales](auto coefficient, bool onV) {
        alignas(16) std::int16_t c[8] = {};  // the factors lie within +-16531
        for (int p = 0; p < 4; ++p)
          c[2 * p + (onV ? 1 : 0)] = static_cast<std::int16_t>(coefficient(*scales[p]));
        return O::fromLane(_mm_load_si128(reinterpret_cast<const __m128i*>(c)));
      };
      chroma_[0] = lanes([](const ChromaCoefficients& c) { return c.redFromV; }, true);
      chroma_[1] = O::orBits(
          lanes([](const ChromaCoefficients& c) { return c.greenFromU; }, false),
          lanes([](const ChromaCoefficients& c) { return c.greenFromV; }, true));
      chroma_[2] = lanes([](const ChromaCoefficients& c) { return c.blueFromU; }, false);
      luma_ = O::set32(m.luma);  // 16-bit pairs (luma, 0)
      offset_[0] = O::set32(m.redOffset);
      offset_[1] = O::set32(m.greenOffset);
      offset_[2] = O::set32(m.blueOffset);
    }

    // Sixteen pixels per lane in two halves of eight, A then B: lumas in
    // eight 16-bit lanes, chromas of a half's first four pixels in
    // `chromaLow` and of its last four in `chromaHigh`, one 32-bit lane
    // u + (v << 16) per pixel. Returns the red, green and blue bytes, the
    // 16 of each lane in pixel order (A's eight, then B's).
    struct Half {
      V lumas, chromaLow, chromaHigh;
    };
    struct PlaneBytes {
      V plane[3];  // red, green, blue
    };
    PXL_ALWAYS_INLINE PlaneBytes sixteen(const Half& a, const Half& b) const {
      const V lumaPairs[4] = {O::unpackLo16(a.lumas, O::zero()), O::unpackHi16(a.lumas, O::zero()),
                              O::unpackLo16(b.lumas, O::zero()), O::unpackHi16(b.lumas, O::zero())};
      const V chroma[4] = {a.chromaLow, a.chromaHigh, b.chromaLow, b.chromaHigh};
      return fromPairs(lumaPairs, chroma);
    }

    // The same from the sixteen pixels' (luma, 0) and (u, v) 16-bit pairs,
    // one 32-bit lane a pixel, four pixels a register, in pixel order.
    PXL_ALWAYS_INLINE PlaneBytes fromPairs(const V (&lumaPairs)[4], const V (&chroma)[4]) const {
      V lumaTerm[4];
      for (int q = 0; q < 4; ++q) lumaTerm[q] = O::madd16(lumaPairs[q], luma_);
      PlaneBytes bytes;
      for (int c = 0; c < 3; ++c) {
        V shifted[4];
        for (int q = 0; q < 4; ++q)
          shifted[q] = O::template srai32<kFractionBits>(O::add32(
              O::add32(lumaTerm[q], offset_[c]), O::madd16(chroma[q], chroma_[c])));
        bytes.plane[c] = O::packus16(O::packs32(shifted[0], shifted[1]),
                                     O::packs32(shifted[2], shifted[3]));
      }
      return bytes;
    }

   private:
    V chroma_[3];  // per channel: (factor of U, factor of V) per pixel
    V luma_;
    V offset_[3];
  };

  // UYVY: 8 interpolated pairs per lane, pixels 2k + 1 .. 2k + 16, pair
  // then single. A step's half A is groups k .. k + 4L - 1 (4 per lane,
  // lane j's from group k + 4j), half B the 4L groups after them; the
  // halves' bytes go to pixels 2k + 1 + 8j and 2k + 1 + 8L + 8j
  // (storeHalves). A step reads bytes 4k .. 4k + 32L + 3; pair k + 8L - 1 <
  // pairs puts byte 4k + 32L + 4 within the row.
  PXL_ALWAYS_INLINE static typename PixelBlock::Half uyvyHalf(const std::uint8_t* group) {
    const V lowBytes = O::set16(0x00ff);
    const V chroma = O::andBits(O::load(group, 16), lowBytes);    // groups k .. k + 3
    const V next = O::andBits(O::load(group + 4, 16), lowBytes);  // k + 1 .. k + 4
    const V sums = O::add16(chroma, next);
    return {O::template srli16<8>(O::load(group + 2, 16)), O::unpackLo32(sums, next),
            O::unpackHi32(sums, next)};
  }

  static std::ptrdiff_t uyvyPairs(std::ptrdiff_t k, std::ptrdiff_t pairs, const std::uint8_t* s,
                                  const ColourMatrix& m, PlaneRows out) {
    if (k + 8 * L > pairs) return k;
    const PixelBlock block(m, {&m.pair, &m.single, &m.pair, &m.single});
    std::uint8_t* const planes[3] = {out.red, out.green, out.blue};
    Steps steps(k, pairs, 8 * L);
    for (; steps.more(); steps.next()) {
      const std::uint8_t* group = s + 4 * steps.at();
      const auto bytes = block.sixteen(uyvyHalf(group), uyvyHalf(group + 16 * L));
      for (int c = 0; c < 3; ++c)
        O::storeHalves(planes[c] + 2 * steps.at() + 1, bytes.plane[c]);
    }
    return steps.reached();
  }

  // Four UYYVYY groups' chroma (32-bit lanes u + (v << 16)) blended toward
  // the next four groups' chroma, with their 16 lumas: pixels n .. n + 15
  // of each lane's block, lane k's at n + k * laneStride.
  PXL_ALWAYS_INLINE static void blendFour(const PixelBlock& block, PlaneRows out,
                                          std::ptrdiff_t n, V own, V next, V lumas,
                                          std::ptrdiff_t laneStride = 32) {
    const V both = O::add16(own, next);
    const V first = O::add16(both, O::add16(own, own));     // 3:1
    const V second = O::add16(both, both);                  // 2:2
    const V third = O::add16(both, O::add16(next, next));   // 1:3
    // Transposed: each group's four pixels side by side.
    const V a = O::unpackLo32(own, first), b = O::unpackLo32(second, third);
    const V c = O::unpackHi32(own, first), d = O::unpackHi32(second, third);
    const auto bytes = block.sixteen({widenLow(lumas), O::unpackLo64(a, b), O::unpackHi64(a, b)},
                                     {widenHigh(lumas), O::unpackLo64(c, d), O::unpackHi64(c, d)});
    O::store16(out.red + n, laneStride, bytes.plane[0]);
    O::store16(out.green + n, laneStride, bytes.plane[1]);
    O::store16(out.blue + n, laneStride, bytes.plane[2]);
  }

  // Bytes eight UYYVYY groups read: their 48 and the U and V of the group
  // after them, at 48 and 51.
  static constexpr std::ptrdiff_t kEightGroupsBytes = 52;

  // Eight blended UYYVYY groups per lane from `group` on (lane k's from
  // group + 48k): pixels n .. n + 31 of each lane's block.
  PXL_ALWAYS_INLINE static void eightGroups(const PixelBlock& block, PlaneRows out,
                                            std::ptrdiff_t n, const std::uint8_t* group) {
    const Units units = splitUnits(group, 48);    // U or V, then two lumas
    const V own0 = widenLow(units.first);         // groups 0 .. 3
    const V own1 = widenHigh(units.first);        // 4 .. 7
    const V after = O::low32(group + 48, 48, [](const std::uint8_t* p) {
      return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[3]) << 16;
    });
    const V next0 = O::orBits(O::template shiftBytesDown<4>(own0),
                              O::template shiftBytesUp<12>(own1));
    const V next1 = O::orBits(O::template shiftBytesDown<4>(own1),
                              O::template shiftBytesUp<12>(after));
    blendFour(block, out, n, own0, next0, O::unpackLo8(units.second, units.third));
    blendFour(block, out, n + 16, own1, next1, O::unpackHi8(units.second, units.third));
  }

  static std::ptrdiff_t uyyvyyGroups(std::ptrdiff_t k, std::ptrdiff_t blended,
                                     const std::uint8_t* s, const ColourMatrix& m,
                                     PlaneRows out) {
    if (k + 8 * L > blended) return k;
    const PixelBlock block(m, {&m.single, &m.quad, &m.quad, &m.quad});
    Steps steps(k, blended, 8 * L);
    for (; steps.more(); steps.next())
      eightGroups(block, out, 4 * steps.at(), s + 6 * steps.at());
    return steps.reached();
  }

  // The last 1 to 7 blended groups as one more step on a copy of the bytes
  // they read, zeros past the row; only their pixels are kept.
  static std::ptrdiff_t uyyvyyLastGroups(std::ptrdiff_t k, std::ptrdiff_t blended,
                                         const std::uint8_t* s, std::int32_t width,
                                         const ColourMatrix& m, PlaneRows out) {
    static_assert(L == 1, "one block of at most 8 groups");
    if (k >= blended) return k;
    alignas(16) std::uint8_t copy[kEightGroupsBytes] = {};
    const std::ptrdiff_t available = width - 6 * k;
    std::memcpy(copy, s + 6 * k,
                static_cast<std::size_t>(available < kEightGroupsBytes ? available
                                                                       : kEightGroupsBytes));
    alignas(16) std::uint8_t rows[3][32];
    const PixelBlock block(m, {&m.single, &m.quad, &m.quad, &m.quad});
    eightGroups(block, PlaneRows{rows[0], rows[1], rows[2]}, 0, copy);
    const auto kept = static_cast<std::size_t>(4 * (blended - k));
    std::memcpy(out.red + 4 * k, rows[0], kept);
    std::memcpy(out.green + 4 * k, rows[1], kept);
    std::memcpy(out.blue + 4 * k, rows[2], kept);
    return blended;
  }

  // UYV: 16 pixels (48 bytes) per lane.
  static std::ptrdiff_t uyvToPlanes(std::ptrdiff_t i, const std::uint8_t* s, std::int32_t width,
                                    const ColourMatrix& m, PlaneRows out) {
    const std::ptrdiff_t pixels = threeBytePixels(width);
    if (i + 16 * L > pixels) return i;
    const PixelBlock block(m, {&m.single, &m.single, &m.single, &m.single});
    Steps steps(i, pixels, 16 * L);
    for (; steps.more(); steps.next()) {
      const std::ptrdiff_t at = steps.at();
      const Units units = splitUnits(s + 3 * at, 48);  // U, Y, V
      // U and V side by side: 16-bit pairs (u, v), one 32-bit lane a pixel.
      const V chroma0 = O::unpackLo8(units.first, units.third);
      const V chroma1 = O::unpackHi8(units.first, units.third);
      const auto bytes =
          block.sixteen({widenLow(units.second), widenLow(chroma0), widenHigh(chroma0)},
                        {widenHigh(units.second), widenLow(chroma1), widenHigh(chroma1)});
      O::store16(out.red + at, 16, bytes.plane[0]);
      O::store16(out.green + at, 16, bytes.plane[1]);
      O::store16(out.blue + at, 16, bytes.plane[2]);
    }
    return steps.reached();
  }

  // RGB24: 16 pixels (48 bytes) per lane.
  static std::ptrdiff_t rgb24ToPlanes(std::ptrdiff_t i, const std::uint8_t* s,
                                      std::int32_t width, PlaneRows out) {
    const std::ptrdiff_t pixels = threeBytePixels(width);
    Steps steps(i, pixels, 16 * L);
    for (; steps.more(); steps.next()) {
      const std::ptrdiff_t at = steps.at();
      const Units units = splitUnits(s + 3 * at, 48);
      O::store16(out.red + at, 16, units.first);
      O::store16(out.green + at, 16, units.second);
      O::store16(out.blue + at, 16, units.third);
    }
    return steps.reached();
  }
};

}  // namespace
}  // namespace pxl::yuv::kernels
