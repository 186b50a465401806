// The SIMD rows of every YUV and RGB24 kernel, written once over an
// operation set O (pxl::simd::Sse2, Avx2, Neon; src/frame/simd/). Each
// operation works within 16-byte lanes, and lane k of a vector holds its
// own block of the row (block k of a step), so a step of O converts
// O::kLanes blocks side by side.
//
// Every row is a step type: constructed once per row with the row's
// pointers and per-call constants, then called at the first index of each
// step, kStep indices (pixels, units, pairs or groups as the row counts
// them) per call. simd_kernels.h walks a row in these steps by the tail
// rule of src/frame/simd/walk.h, and the scalar reference rows
// (scalar_rows.h) finish what no step covers: rows shorter than a step,
// the indices left below the narrowest step, and the pixels a format
// leaves to its own rules. A step reads no byte at or beyond `width` and
// writes only its own pixels.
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

// A narrower step of W indices made from a planar step S (kStep indices),
// for the end of a row: the bytes the W indices read (a
// constant count) are copied, zeros after them, S runs on the copy into scratch rows, and only
// the W indices' pixels are copied out. An index i of S reads the source
// from BytesPerIndex * i on, S's kStep indices BytesPerIndex * kStep +
// ExtraBytes bytes in all, and writes PixelsPerIndex pixels from
// FirstPixel + PixelsPerIndex * i; S::on(i, source, rows) runs it on
// another source and other rows.
template <typename S, int W, int BytesPerIndex, int ExtraBytes, int PixelsPerIndex,
          int FirstPixel>
struct OnCopy {
  static_assert(W < S::kStep);
  static constexpr int kStep = W;
  static constexpr std::size_t kBytes = std::size_t{BytesPerIndex} * S::kStep + ExtraBytes;
  static constexpr std::size_t kPixels = std::size_t{PixelsPerIndex} * S::kStep + FirstPixel;

  void operator()(std::ptrdiff_t i) const {
    // The W indices read BytesPerIndex * W + ExtraBytes bytes, all within
    // the row (the walk runs a step only where its indices are).
    alignas(16) std::uint8_t source[kBytes] = {};
    std::memcpy(source, step.s + std::ptrdiff_t{BytesPerIndex} * i,
                std::size_t{BytesPerIndex} * W + ExtraBytes);
    alignas(16) std::uint8_t rows[3][kPixels];
    step.on(0, source, PlaneRows{rows[0], rows[1], rows[2]});
    const std::ptrdiff_t at = FirstPixel + std::ptrdiff_t{PixelsPerIndex} * i;
    constexpr std::size_t kept = std::size_t{PixelsPerIndex} * W;
    std::memcpy(step.out.red + at, rows[0] + FirstPixel, kept);
    std::memcpy(step.out.green + at, rows[1] + FirstPixel, kept);
    std::memcpy(step.out.blue + at, rows[2] + FirstPixel, kept);
  }

  const S& step;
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
  // Sixteen luma bytes in 8-bit lanes to sixteen entries: the black level
  // taken off the bytes, once for sixteen, then the multiply-add in 16-bit
  // lanes (at most 239 * 149 + 63, below 2^16) and the shift and limit to
  // 255 in one pack.
  PXL_ALWAYS_INLINE static V lumaBytes(V y) {
    const V x = O::subsU8(y, O::set8(kLumaBlack));
    const V multiplier = O::set16(kLumaMultiplier), rounding = O::set16(kLumaRounding);
    return O::template packusShifted16<kLumaShift>(
        O::add16(O::mullo16(widenLow(x), multiplier), rounding),
        O::add16(O::mullo16(widenHigh(x), multiplier), rounding));
  }

  // A step of a greyscale-from-YUV row: source and destination row.
  struct LumaStep {
    const std::uint8_t* s;
    std::uint8_t* d;
  };

  // UYVY: 16 pixels (32 bytes) per lane, indexed by pixel.
  struct UyvyGrey : LumaStep {
    static constexpr int kStep = 16 * L;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const std::uint8_t* p = this->s + 2 * at;
      const V a = O::template srli16<8>(O::load(p, 32));
      const V b = O::template srli16<8>(O::load(p + 16, 32));
      O::store16(this->d + at, 16, O::packus16(luma(a), luma(b)));
    }
  };

  // UYYVYY: 16 three-byte units (32 pixels) per lane, indexed by unit.
  struct UyyvyyGrey : LumaStep {
    static constexpr int kStep = 16 * L;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const Units u = splitUnits(this->s + 3 * at, 48);
      O::store16(this->d + 2 * at, 32, lumaBytes(O::unpackLo8(u.second, u.third)));
      O::store16(this->d + 2 * at + 16, 32, lumaBytes(O::unpackHi8(u.second, u.third)));
    }
  };

  // UYV: 16 pixels (48 bytes) per lane, indexed by pixel.
  struct UyvGrey : LumaStep {
    static constexpr int kStep = 16 * L;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      O::store16(this->d + at, 16, lumaBytes(splitUnits(this->s + 3 * at, 48).second));
    }
  };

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

  // A step of the RGB24 greyscale row, fixed weights only: 16 pixels (48
  // bytes) per lane, indexed by pixel. Pixels whose two bounds disagree are
  // recomputed in doubles.
  struct Rgb24Grey {
    static constexpr int kStep = 16 * L;
    Rgb24Grey(const std::uint8_t* src, std::uint8_t* dst, const GreyWeights& weights) noexcept
        : s(src), d(dst), weights_(weights), w(weights), ones(O::set8(1)),
          margin(O::set32(2 * kFixedMargin)) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const Units u = splitUnits(s + 3 * at, 48);
      if constexpr (O::kWideningMultiplyAdd) {
        bySamples(u, at);
        return;
      }
      const V rg[2] = {O::unpackLo8(u.first, u.second), O::unpackHi8(u.first, u.second)};
      const V b1[2] = {O::unpackLo8(u.third, ones), O::unpackHi8(u.third, ones)};
      V below[4], above[4];
      PXL_UNROLL_ALL
      for (int h = 0; h < 2; ++h) {
        const V sumLow = fixedSum(widenLow(rg[h]), widenLow(b1[h]), w);
        const V sumHigh = fixedSum(widenHigh(rg[h]), widenHigh(b1[h]), w);
        below[2 * h] = O::template srai32<kFixedBits>(sumLow);
        below[2 * h + 1] = O::template srai32<kFixedBits>(sumHigh);
        above[2 * h] = O::template srai32<kFixedBits>(O::add32(sumLow, margin));
        above[2 * h + 1] = O::template srai32<kFixedBits>(O::add32(sumHigh, margin));
      }
      storeGrey(s, d, at, below, above, weights_);
    }
    // The form for sets whose widening multiply-add is one instruction:
    // per four pixels the high and the low sum each from its bias and one
    // multiply-add per channel, the same 32-bit sums as fixedSum.
    PXL_ALWAYS_INLINE void bySamples(const Units& u, std::ptrdiff_t at) const {
      const V channels[2][3] = {{widenLow(u.first), widenLow(u.second), widenLow(u.third)},
                                {widenHigh(u.first), widenHigh(u.second), widenHigh(u.third)}};
      V below[4], above[4];
      PXL_UNROLL_ALL
      for (int q = 0; q < 4; ++q) {
        const V(&c)[3] = channels[q / 2];
        const bool high = q % 2 != 0;
        const auto mulAdd = [high](V acc, V a, V b) {
          return high ? O::mulAddHigh16(acc, a, b) : O::mulAddLow16(acc, a, b);
        };
        const V upper = mulAdd(mulAdd(mulAdd(biasHigh, c[0], redHigh), c[1], greenHigh), c[2],
                               blueHigh);
        const V lower = mulAdd(mulAdd(mulAdd(biasLow, c[0], redLow), c[1], greenLow), c[2],
                               blueLow);
        const V sum = O::add32(O::template slli32<8>(upper), lower);
        below[q] = O::template srai32<kFixedBits>(sum);
        above[q] = O::template srai32<kFixedBits>(O::add32(sum, margin));
      }
      storeGrey(s, d, at, below, above, weights_);
    }

    const std::uint8_t* s;
    std::uint8_t* d;
    const GreyWeights& weights_;
    FixedWeights w;
    V ones, margin;
    // The weights one a 16-bit lane, the biases one a 32-bit lane.
    V redHigh = O::set16(weights_.redHigh), greenHigh = O::set16(weights_.greenHigh),
      blueHigh = O::set16(weights_.blueHigh), biasHigh = O::set32(weights_.biasHigh);
    V redLow = O::set16(weights_.redLow), greenLow = O::set16(weights_.greenLow),
      blueLow = O::set16(weights_.blueLow), biasLow = O::set32(weights_.biasLow);
  };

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
      // The factors lie within +-16531. Pairs: per channel and pixel p of
      // four, (factor of U, factor of V) in 32-bit lane p. Apart (sets
      // with widening multiply-adds): per factor, pixel p's in 16-bit
      // lanes p and p + 4.
      alignas(16) std::int16_t f[4][8] = {};
      for (int p = 0; p < 4; ++p) {
        const ChromaCoefficients& c = *scales[static_cast<std::size_t>(p)];
        const std::int16_t factors[4] = {
            static_cast<std::int16_t>(c.redFromV), static_cast<std::int16_t>(c.greenFromU),
            static_cast<std::int16_t>(c.greenFromV), static_cast<std::int16_t>(c.blueFromU)};
        if constexpr (O::kWideningMultiplyAdd) {
          for (int k = 0; k < 4; ++k) f[k][p] = f[k][p + 4] = factors[k];
        } else {
          f[0][2 * p + 1] = factors[0];                                // red: (0, v)
          f[1][2 * p] = factors[1], f[1][2 * p + 1] = factors[2];      // green: (u, v)
          f[2][2 * p] = factors[3];                                    // blue: (u, 0)
        }
      }
      const auto vector = [&f](int k) {
        return O::broadcast16(reinterpret_cast<const std::uint8_t*>(f[k]));
      };
      if constexpr (O::kWideningMultiplyAdd) {
        redFromV_ = vector(0);
        greenFromU_ = vector(1);
        greenFromV_ = vector(2);
        blueFromU_ = vector(3);
        lumaFactor_ = O::set16(m.luma);
      } else {
        for (int c = 0; c < 3; ++c) chroma_[c] = vector(c);
        luma_ = O::set32(m.luma);  // 16-bit pairs (luma, 0)
      }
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
      if constexpr (O::kWideningMultiplyAdd) return bySamples(a, b);
      const V lumaPairs[4] = {O::unpackLo16(a.lumas, O::zero()), O::unpackHi16(a.lumas, O::zero()),
                              O::unpackLo16(b.lumas, O::zero()), O::unpackHi16(b.lumas, O::zero())};
      const V chroma[4] = {a.chromaLow, a.chromaHigh, b.chromaLow, b.chromaHigh};
      return fromPairs(lumaPairs, chroma);
    }

    // The same from the sixteen pixels' (luma, 0) and (u, v) 16-bit pairs,
    // one 32-bit lane a pixel, four pixels a register, in pixel order.
    PXL_ALWAYS_INLINE PlaneBytes fromPairs(const V (&lumaPairs)[4], const V (&chroma)[4]) const {
      V lumaTerm[4];
      PXL_UNROLL_ALL
      for (int q = 0; q < 4; ++q) lumaTerm[q] = O::madd16(lumaPairs[q], luma_);
      PlaneBytes bytes;
      PXL_UNROLL_ALL
      for (int c = 0; c < 3; ++c) {
        V shifted[4];
        PXL_UNROLL_ALL
        for (int q = 0; q < 4; ++q)
          shifted[q] = O::template srai32<kFractionBits>(O::add32(
              O::add32(lumaTerm[q], offset_[c]), O::madd16(chroma[q], chroma_[c])));
        bytes.plane[c] = O::packus16(O::packs32(shifted[0], shifted[1]),
                                     O::packs32(shifted[2], shifted[3]));
      }
      return bytes;
    }

   private:
    // The form for sets whose widening multiply-add is one instruction
    // (O::kWideningMultiplyAdd): each half's U and V apart in 16-bit
    // lanes, and per channel and four pixels the offset plus one
    // multiply-add per term, shifted and narrowed with saturation, the
    // same sums as fromPairs.
    PXL_ALWAYS_INLINE PlaneBytes bySamples(const Half& a, const Half& b) const {
      V words[2][3];
      const Half* halves[2] = {&a, &b};
      PXL_UNROLL_ALL
      for (int h = 0; h < 2; ++h) {
        const Half& half = *halves[h];
        const V u = O::evens16(half.chromaLow, half.chromaHigh);
        const V v = O::odds16(half.chromaLow, half.chromaHigh);
        const auto sum = [&](int c, const V* fu, const V* fv) {
          V low = O::mulAddLow16(offset_[c], half.lumas, lumaFactor_);
          V high = O::mulAddHigh16(offset_[c], half.lumas, lumaFactor_);
          if (fu != nullptr) {
            low = O::mulAddLow16(low, u, *fu);
            high = O::mulAddHigh16(high, u, *fu);
          }
          if (fv != nullptr) {
            low = O::mulAddLow16(low, v, *fv);
            high = O::mulAddHigh16(high, v, *fv);
          }
          return O::template packsShifted32<kFractionBits>(low, high);
        };
        words[h][0] = sum(0, nullptr, &redFromV_);
        words[h][1] = sum(1, &greenFromU_, &greenFromV_);
        words[h][2] = sum(2, &blueFromU_, nullptr);
      }
      PlaneBytes bytes;
      PXL_UNROLL_ALL
      for (int c = 0; c < 3; ++c) bytes.plane[c] = O::packus16(words[0][c], words[1][c]);
      return bytes;
    }

    // Only the members of the set's form are set; the others stay zero.
    V chroma_[3]{};  // per channel: (factor of U, factor of V) per pixel
    V luma_{};
    V offset_[3]{};
    // Per pixel, 16-bit lanes: the factors apart, and the luma factor.
    V redFromV_{}, greenFromU_{}, greenFromV_{}, blueFromU_{}, lumaFactor_{};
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

  // The row's source, matrix and plane rows, as every planar step takes them.
  struct PlanesStep {
    const std::uint8_t* s;
    const ColourMatrix& m;
    PlaneRows out;
  };

  // UYVY, indexed by interpolated pair (pixels 2k + 1 and 2k + 2).
  struct UyvyPairs : PlanesStep {
    static constexpr int kStep = 8 * L;
    UyvyPairs(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out}, block(m, {&m.pair, &m.single, &m.pair, &m.single}) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t k) const { on(k, this->s, this->out); }
    // The same on another source and other rows (OnCopy).
    PXL_ALWAYS_INLINE void on(std::ptrdiff_t k, const std::uint8_t* src, PlaneRows rows) const {
      const std::uint8_t* group = src + 4 * k;
      const auto bytes = block.sixteen(uyvyHalf(group), uyvyHalf(group + 16 * L));
      O::storeHalves(rows.red + 2 * k + 1, bytes.plane[0]);
      O::storeHalves(rows.green + 2 * k + 1, bytes.plane[1]);
      O::storeHalves(rows.blue + 2 * k + 1, bytes.plane[2]);
    }
    PixelBlock block;
  };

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

  // Eight blended UYYVYY groups per lane from `group` on (lane k's from
  // group + 48k): pixels n .. n + 31 of each lane's block. Reads the
  // groups' 48 bytes and the U and V of the group after them, at 48 and 51.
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

  // UYYVYY, indexed by blended group (pixels 4k .. 4k + 3).
  struct UyyvyyGroups : PlanesStep {
    static constexpr int kStep = 8 * L;
    UyyvyyGroups(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out}, block(m, {&m.single, &m.quad, &m.quad, &m.quad}) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t k) const { on(k, this->s, this->out); }
    PXL_ALWAYS_INLINE void on(std::ptrdiff_t k, const std::uint8_t* src, PlaneRows rows) const {
      eightGroups(block, rows, 4 * k, src + 6 * k);
    }
    PixelBlock block;
  };

  // UYV: 16 pixels (48 bytes) per lane, indexed by pixel.
  struct UyvPlanes : PlanesStep {
    static constexpr int kStep = 16 * L;
    UyvPlanes(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out}, block(m, {&m.single, &m.single, &m.single, &m.single}) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const PlaneRows& out = this->out;
      const Units units = splitUnits(this->s + 3 * at, 48);  // U, Y, V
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
    PixelBlock block;
  };

  // RGB24: 16 pixels (48 bytes) per lane, indexed by pixel.
  struct Rgb24Planes {
    static constexpr int kStep = 16 * L;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const Units units = splitUnits(s + 3 * at, 48);
      O::store16(out.red + at, 16, units.first);
      O::store16(out.green + at, 16, units.second);
      O::store16(out.blue + at, 16, units.third);
    }
    const std::uint8_t* s;
    PlaneRows out;
  };
};

}  // namespace
}  // namespace pxl::yuv::kernels
