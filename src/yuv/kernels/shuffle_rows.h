// Faster forms of four YUV and RGB24 rows for operation sets with byte
// shuffles (O::kByteShuffle: Avx2, Neon): each replaces the SimdRows step
// of the same name and gives its bytes. Byte shuffles take the pixels of a
// 3-byte or packed format straight to the 16-bit pairs a multiply-add
// needs, where the shared rows split and widen them.
//
// Every shuffle index here is 32 bytes, the same 16 for each lane (a set
// of one lane reads the first 16).
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/compiler.h"
#include "yuv/colour_matrix.h"
#include "yuv/kernels/grey_weights.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/simd_rows.h"

namespace pxl::yuv::kernels {
namespace {

// Byte shuffles for rows of 3-byte pixels (UYV, RGB24): quarter q of a
// lane's 16 pixels, pixels 4q .. 4q + 3, is loaded from byte kQuarterLoad[q]
// of the lane's 48 bytes and shuffled into one 32-bit lane per pixel. The
// last quarter loads 4 bytes early, so that no load passes the 48 bytes.
constexpr int kQuarterLoad[4] = {0, 12, 24, 32};

// Per quarter, the shuffle putting bytes `pattern` of each pixel (0, 1, 2;
// -1 for a zero) into the four bytes of its 32-bit lane.
struct QuarterShuffles {
  alignas(32) std::int8_t index[4][32];
  constexpr QuarterShuffles(int b0, int b1, int b2, int b3) : index{} {
    const int pattern[4] = {b0, b1, b2, b3};
    for (int q = 0; q < 4; ++q)
      for (int p = 0; p < 4; ++p)
        for (int b = 0; b < 4; ++b) {
          const int pixel = 12 * q - kQuarterLoad[q] + 3 * p;  // its first byte in the load
          index[q][4 * p + b] = index[q][16 + 4 * p + b] =
              static_cast<std::int8_t>(pattern[b] < 0 ? -1 : pixel + pattern[b]);
        }
  }
};
constexpr QuarterShuffles kUyvLumaU(1, -1, 0, -1);    // (Y, U) 16-bit pairs
constexpr QuarterShuffles kUyvLumaV(1, -1, 2, -1);    // (Y, V)
constexpr QuarterShuffles kRgbRedGreen(0, -1, 1, -1); // (R, G)
constexpr QuarterShuffles kRgbBlue(2, -1, -1, -1);    // (B, 0)

// Byte shuffles for one UYYVYY group of a 16-byte load (two groups and
// the U and V of the group after them): for the group at byte `at` (0 or
// 6), one 32-bit lane per pixel j of the group holding its luma as the
// 16-bit pair (Y_j, 0), the U samples of the group and the next one as
// (U, U'), and likewise (V, V').
struct UyyvyyShuffles {
  alignas(32) std::int8_t lumas[2][32], u[2][32], v[2][32];
  constexpr UyyvyyShuffles() : lumas{}, u{}, v{} {
    constexpr int kLumaByte[4] = {1, 2, 4, 5};
    for (int g = 0; g < 2; ++g)
      for (int i = 0; i < 32; ++i) {
        const int at = 6 * g, j = (i % 16) / 4, b = i % 4;
        const auto pick = [b](int first, int second) {
          return static_cast<std::int8_t>(b == 0 ? first : b == 2 ? second : -1);
        };
        lumas[g][i] = pick(at + kLumaByte[j], -1);
        u[g][i] = pick(at, at + 6);
        v[g][i] = pick(at + 3, at + 9);
      }
  }
};
constexpr UyyvyyShuffles kUyyvyy{};

template <typename O>
struct ShuffleRows : SimdRows<O> {
  static_assert(O::kByteShuffle, "the set has byte shuffles");
  using V = typename O::V;
  static constexpr int L = O::kLanes;
  using Base = SimdRows<O>;
  using typename Base::FixedWeights;
  using typename Base::PlanesStep;

  // Two 16-bit factors (low, high) in every 32-bit lane.
  static V pair(std::int32_t low, std::int32_t high) {
    return O::set32(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
  }
  PXL_ALWAYS_INLINE static V index(const std::int8_t (&bytes)[32]) {
    return O::shuffleIndex(bytes);
  }

  // ---- UYVY ---------------------------------------------------------------

  // Red, green and blue sums of eight pixels per lane, times 8 in 32-bit
  // lanes, for one chroma scale: per channel the luma term, the offset
  // times 8 and a multiply-add of (8u, 8v) pairs.
  struct Scaled {
    V offset[3];  // 8 * offset per channel
    V chroma[3];  // per channel (factor of U, factor of V), 16-bit pairs
    Scaled(const ColourMatrix& m, const ChromaCoefficients& c) noexcept
        : offset{O::set32(8 * m.redOffset), O::set32(8 * m.greenOffset),
                 O::set32(8 * m.blueOffset)},
          chroma{pair(0, c.redFromV), pair(c.greenFromU, c.greenFromV), pair(c.blueFromU, 0)} {}
    PXL_ALWAYS_INLINE V sum(int channel, V lumaTerm, V chroma8) const {
      return O::add32(O::add32(lumaTerm, offset[channel]), O::madd16(chroma8, chroma[channel]));
    }
  };

  // Eight pixels per lane, 2k + 1 + 8j .. 2k + 8 + 8j for lane j, from the
  // 16 bytes of groups k + 4j .. k + 4j + 3 and the 16 bytes 4 further on.
  // Byte multiply-adds with the weights (0, 8) and (8, 0) take each 2-byte
  // pair to 8 * its luma or 8 * its chroma. In 32-bit lane i of the first
  // load's chroma lies group k + i (U, V), of the second's group k + i + 1:
  // their sum is the chroma of odd pixel 2(k + i) + 1 (scale 2), the second
  // alone that of even pixel 2(k + i) + 2 (scale 1). Every sum is 8 times
  // the scalar one, so its top 16 bits are the scalar sum shifted by 13 (it
  // fits 16 bits signed, and 8 times it fits 32); the odd pixels' words and
  // the even pixels' are blended into pixel order and left for a
  // saturating pack.
  struct UyvyPairs : PlanesStep {
    static constexpr int kStep = 8 * L;
    UyvyPairs(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out}, pairScale(m, m.pair), singleScale(m, m.single),
          lumaOdd(pair(0, m.luma)), lumaEven(pair(m.luma, 0)) {}

    PXL_ALWAYS_INLINE void eight(const std::uint8_t* group, V words[3]) const {
      const V takeLuma = O::set16(0x0800);    // bytes (0, 8)
      const V takeChroma = O::set16(0x0008);  // bytes (8, 0)
      const V here = O::load(group, 16);
      const V ahead = O::load(group + 4, 16);
      const V oddLumas = O::madd16(O::maddubs16(here, takeLuma), lumaOdd);
      const V evenLumas = O::madd16(O::maddubs16(ahead, takeLuma), lumaEven);
      const V next = O::maddubs16(ahead, takeChroma);
      const V sums = O::add16(O::maddubs16(here, takeChroma), next);
      PXL_UNROLL_ALL
      for (int c = 0; c < 3; ++c) {
        const V odd = pairScale.sum(c, oddLumas, sums);
        const V even = singleScale.sum(c, evenLumas, next);
        words[c] = O::template blend16<0xAA>(O::template srli32<16>(odd), even);
      }
    }

    // Pixels 2k + 1 .. 2k + 16L. A step reads bytes 4k .. 4k + 32L + 3;
    // pair k + 8L - 1 < pairs puts byte 4k + 32L + 4 within the row.
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t k) const { on(k, this->s, this->out); }
    // The same on another source and other rows (OnCopy).
    PXL_ALWAYS_INLINE void on(std::ptrdiff_t k, const std::uint8_t* src, PlaneRows rows) const {
      const std::uint8_t* group = src + 4 * k;
      V first[3], second[3];
      eight(group, first);
      eight(group + 16 * L, second);
      O::storeHalves(rows.red + 2 * k + 1, O::packus16(first[0], second[0]));
      O::storeHalves(rows.green + 2 * k + 1, O::packus16(first[1], second[1]));
      O::storeHalves(rows.blue + 2 * k + 1, O::packus16(first[2], second[2]));
    }

    Scaled pairScale, singleScale;
    V lumaOdd;   // (8y, 8y') -> 8 * luma * y'
    V lumaEven;  // -> 8 * luma * y
  };

  // ---- UYV ------------------------------------------------------------------

  // 16 pixels per lane (lane 1 on the 48 bytes after lane 0's), each
  // quarter of a lane shuffled from one load straight into its (luma, u)
  // and (luma, v) pairs. One multiply-add of a pair gives the luma product
  // with the one chroma product of red (v) or blue (u); green adds its v
  // product from a second one. The sums are the scalar formula's 32-bit
  // integers, only added in another order.
  struct UyvPlanes : PlanesStep {
    static constexpr int kStep = 16 * L;
    UyvPlanes(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out},
          redFactors(pair(m.luma, m.single.redFromV)),
          greenFactors(pair(m.luma, m.single.greenFromU)),
          greenFromV(pair(0, m.single.greenFromV)),
          blueFactors(pair(m.luma, m.single.blueFromU)),
          offset{O::set32(m.redOffset), O::set32(m.greenOffset), O::set32(m.blueOffset)} {}

    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      // Per channel the words of quarters 0, 1 and then of 2, 3, packed
      // as soon as both are done, so that few sums are live at once.
      V words[2][3];
      PXL_UNROLL_ALL
      for (int h = 0; h < 2; ++h) {
        V shifted[2][3];
        PXL_UNROLL_ALL
        for (int half = 0; half < 2; ++half) {
          const int q = 2 * h + half;
          const V bytes = O::load(this->s + 3 * at + kQuarterLoad[q], 48);
          const V lumaU = O::shuffle8(bytes, index(kUyvLumaU.index[q]));
          const V lumaV = O::shuffle8(bytes, index(kUyvLumaV.index[q]));
          const V sums[3] = {
              O::madd16(lumaV, redFactors),
              O::add32(O::madd16(lumaU, greenFactors), O::madd16(lumaV, greenFromV)),
              O::madd16(lumaU, blueFactors)};
          PXL_UNROLL_ALL
          for (int ch = 0; ch < 3; ++ch)
            shifted[half][ch] =
                O::template srai32<kFractionBits>(O::add32(sums[ch], offset[ch]));
        }
        PXL_UNROLL_ALL
        for (int ch = 0; ch < 3; ++ch)
          words[h][ch] = O::packs32(shifted[0][ch], shifted[1][ch]);
      }
      O::store16(this->out.red + at, 16, O::packus16(words[0][0], words[1][0]));
      O::store16(this->out.green + at, 16, O::packus16(words[0][1], words[1][1]));
      O::store16(this->out.blue + at, 16, O::packus16(words[0][2], words[1][2]));
    }

    V redFactors, greenFactors, greenFromV, blueFactors, offset[3];
  };

  // ---- UYYVYY -------------------------------------------------------------

  // 4 blended groups per lane (pixels 4k .. 4k + 16L - 1). Pixel j of a
  // group takes its chroma as the blend (4 - j) * C + j * C' of the group's
  // samples C and the next group's C' (quad scale), pixel 0 as C alone
  // (single scale). The blend is folded into the factors: one multiply-add
  // of the pairs (U, U') or (V, V') with ((4 - j) * f, j * f) is f times
  // the blended sample, exactly as the scalar product (every such factor
  // fits 16 bits). Each 16-byte load holds two groups and the chroma of the
  // group after them; lane j's two loads are groups (k + 4j, k + 4j + 1)
  // and (k + 4j + 2, k + 4j + 3), so that packing leaves the pixels in
  // order. A step reads bytes 6k .. 6k + 24L + 3, as the shared rows' step
  // over as many groups does.
  struct UyyvyyGroups : PlanesStep {
    static constexpr int kStep = 4 * L;
    UyyvyyGroups(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out},
          luma(pair(m.luma, 0)),
          red(blend(m, &ChromaCoefficients::redFromV)),
          greenU(blend(m, &ChromaCoefficients::greenFromU)),
          greenV(blend(m, &ChromaCoefficients::greenFromV)),
          blue(blend(m, &ChromaCoefficients::blueFromU)),
          offset{O::set32(m.redOffset), O::set32(m.greenOffset), O::set32(m.blueOffset)} {}

    // Per pixel j of a group: (f_single, 0) for j = 0, else
    // ((4 - j) * f_quad, j * f_quad); the quad factors lie within +-4200.
    static V blend(const ColourMatrix& m, std::int32_t ChromaCoefficients::*factor) {
      alignas(16) static constexpr std::int16_t kWeights[8] = {0, 0, 3, 1, 2, 2, 1, 3};
      const V quad = O::mullo16(O::set16(m.quad.*factor),
                                O::broadcast16(reinterpret_cast<const std::uint8_t*>(kWeights)));
      const V single = O::set32(static_cast<std::uint16_t>(m.single.*factor));
      return O::template blend16<0x03>(quad, single);
    }

    // The shifted red, green and blue sums of the four pixels of one group
    // per lane, the group at byte 6 * g of each lane's load.
    PXL_ALWAYS_INLINE void group(V bytes, int g, V (&shifted)[3]) const {
      const V lumaTerm = O::madd16(O::shuffle8(bytes, index(kUyyvyy.lumas[g])), luma);
      const V u = O::shuffle8(bytes, index(kUyyvyy.u[g]));
      const V v = O::shuffle8(bytes, index(kUyyvyy.v[g]));
      const V sums[3] = {O::add32(lumaTerm, O::madd16(v, red)),
                         O::add32(O::add32(lumaTerm, O::madd16(u, greenU)), O::madd16(v, greenV)),
                         O::add32(lumaTerm, O::madd16(u, blue))};
      PXL_UNROLL_ALL
      for (int ch = 0; ch < 3; ++ch)
        shifted[ch] = O::template srai32<kFractionBits>(O::add32(sums[ch], offset[ch]));
    }

    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t k) const { on(k, this->s, this->out); }
    PXL_ALWAYS_INLINE void on(std::ptrdiff_t k, const std::uint8_t* src, PlaneRows rows) const {
      const std::uint8_t* at = src + 6 * k;
      V words[2][3];  // per register of loads, per channel
      PXL_UNROLL_ALL
      for (int r = 0; r < 2; ++r) {
        const V bytes = O::load(at + 12 * r, 24);
        V first[3], second[3];
        group(bytes, 0, first);
        group(bytes, 1, second);
        PXL_UNROLL_ALL
        for (int ch = 0; ch < 3; ++ch) words[r][ch] = O::packs32(first[ch], second[ch]);
      }
      O::store16(rows.red + 4 * k, 16, O::packus16(words[0][0], words[1][0]));
      O::store16(rows.green + 4 * k, 16, O::packus16(words[0][1], words[1][1]));
      O::store16(rows.blue + 4 * k, 16, O::packus16(words[0][2], words[1][2]));
    }

    V luma, red, greenU, greenV, blue, offset[3];
  };

  // ---- RGB24 greyscale --------------------------------------------------------

  // Fixed weights, as in SimdRows, 16 pixels per lane: each quarter of a
  // lane shuffled from one load straight into its (R, G) and (B, 1) pairs.
  struct Rgb24Grey {
    static constexpr int kStep = 16 * L;
    Rgb24Grey(const std::uint8_t* src, std::uint8_t* dst, const GreyWeights& weights) noexcept
        : s(src), d(dst), weights_(weights), w(weights), one(O::set32(1 << 16)),
          margin(O::set32(2 * kFixedMargin)) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      V below[4], above[4];
      PXL_UNROLL_ALL
      for (int q = 0; q < 4; ++q) {
        const V bytes = O::load(s + 3 * at + kQuarterLoad[q], 48);
        const V rg = O::shuffle8(bytes, index(kRgbRedGreen.index[q]));
        const V b1 = O::orBits(O::shuffle8(bytes, index(kRgbBlue.index[q])), one);
        const V sum = Base::fixedSum(rg, b1, w);
        below[q] = O::template srai32<kFixedBits>(sum);
        above[q] = O::template srai32<kFixedBits>(O::add32(sum, margin));
      }
      Base::storeGrey(s, d, at, below, above, weights_);
    }
    const std::uint8_t* s;
    std::uint8_t* d;
    const GreyWeights& weights_;
    FixedWeights w;
    V one, margin;
  };
};

}  // namespace
}  // namespace pxl::yuv::kernels
