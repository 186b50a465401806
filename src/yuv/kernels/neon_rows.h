// Faster forms of the YUV and RGB24 rows for sets with structure loads
// (O::kStructureLoads: Neon): StructureRows<O> is SimdRows<O> with these
// steps in place of the generic ones. A structure load separates the
// samples of 3- and 4-byte units (and of 3-word units) in one
// instruction, so no step spends byte shuffles on it, and a structure
// store interleaves the pixels a step computes apart. The arithmetic is
// the one of the generic rows, in widening multiplies:
//
// - luma: (max(y, 16) - 16) * 149 + 63 in 16-bit lanes from one widening
//   multiply of bytes, then shifted by 7 and limited to 255 in one
//   narrowing;
// - planes: the chroma widened to 16 bits times 8 and the luma times 4,
//   so that each 32-bit sum 8 * (luma * Y + chroma terms + offset), the
//   luma product taken once by a doubling multiply, has the channel's
//   value sum >> 13 in its upper 16 bits, which one add-and-narrow takes
//   out (8 * 1020 and the sums stay far inside 16 and 32 bits); the value
//   is then saturated to a byte as the clamp table does;
// - RGB24 greyscale: the same fixed-point bounds as the generic row, the
//   products of the weights' upper parts and of their low bytes each in
//   32-bit lanes, combined by one shift-and-add, and a step's pixels
//   tested at once for any the bounds leave undecided.
//
// Steps keep the generic rows' widths and index units, and read and write
// exactly what those do.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "frame/compiler.h"
#include "yuv/colour_matrix.h"
#include "yuv/kernels/grey_weights.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/luma_arithmetic.h"
#include "yuv/kernels/simd_rows.h"

namespace pxl::yuv::kernels {
namespace {

template <typename O>
struct StructureRows : SimdRows<O> {
  static_assert(O::kStructureLoads && O::kLanes == 1);
  // 16-bit words of the loads below hold their lower byte first.
  static_assert(std::endian::native == std::endian::little);
  using V = typename O::V;
  using Base = SimdRows<O>;
  using typename Base::LumaStep;
  using typename Base::PlanesStep;
  using typename Base::Units;

  // ---- Greyscale from YUV ---------------------------------------------------

  // Sixteen luma bytes to sixteen table entries, with x = max(y, 16) - 16:
  // (x * 149 + 63) >> 7 is x + ((x * 21 + 63) >> 7), since 128 * x adds
  // whole multiples of 128, and (x * 21 + 63) >> 7 is (x * 42 + 126) >> 8,
  // the upper byte of a sum below 2^16 (42 * 239 + 126), which one
  // add-and-narrow takes from the widened product; the saturating add
  // limits the entry to 255.
  static constexpr int kLumaExcess = kLumaMultiplier - (1 << kLumaShift);
  static_assert(kLumaShift <= 8 && kLumaExcess >= 0 && kLumaBlack < 256);
  static constexpr int kExcessFactor = kLumaExcess << (8 - kLumaShift);
  static constexpr int kExcessRounding = kLumaRounding << (8 - kLumaShift);
  static_assert(kExcessFactor < 256 && kExcessFactor * (255 - kLumaBlack) + kExcessRounding < 65536);
  PXL_ALWAYS_INLINE static V lumaBytes(V y) {
    const V x = O::subsU8(y, O::set8(kLumaBlack));
    const V factor = O::set8(kExcessFactor), rounding = O::set16(kExcessRounding);
    return O::addsU8(x, O::addHighBytes16(O::mulWidenLoU8(x, factor),
                                          O::mulWidenHiU8(x, factor), rounding));
  }

  // UYVY: 16 * Blocks pixels (32 bytes a block), indexed by pixel. The
  // lumas are the upper bytes of the 16-bit words, taken by plain loads
  // (two blocks to one four-register load) and one narrowing a block (a
  // 2-byte structure load would do it too, but plain loads can be
  // addressed from the step's index, where a structure load in a loop
  // advances its own pointer and waits for it).
  template <int Blocks>
  struct UyvyGreyBlocks : LumaStep {
    static_assert(Blocks == 1 || Blocks == 2 || Blocks == 4);
    static constexpr int kStep = 16 * Blocks;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const std::uint8_t* p = this->s + 2 * at;
      V words[(Blocks + 1) / 2][4], luma[4];  // two blocks of words to a row
      if constexpr (Blocks == 1) {
        words[0][0] = O::load(p, 32);
        words[0][1] = O::load(p + 16, 32);
      } else {
        PXL_UNROLL_ALL
        for (int b = 0; b < Blocks / 2; ++b) O::loadFour(p + 64 * b, words[b]);
      }
      PXL_UNROLL_ALL
      for (int b = 0; b < Blocks; ++b) {
        const V* block = &words[b / 2][2 * (b % 2)];
        luma[b] = lumaBytes(O::template packusShifted16<8>(block[0], block[1]));
      }
      if constexpr (Blocks == 4) {
        O::storeFour(this->d + at, luma);
      } else {
        PXL_UNROLL_ALL
        for (int b = 0; b < Blocks; ++b) O::store16(this->d + at + 16 * b, 16, luma[b]);
      }
    }
  };
  using UyvyGrey = UyvyGreyBlocks<1>;

  // UYYVYY: 16 three-byte units (32 pixels), indexed by unit.
  struct UyyvyyGrey : LumaStep {
    static constexpr int kStep = 16;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const Units u = Base::splitUnits(this->s + 3 * at, 48);
      O::storeInterleaved2(this->d + 2 * at, lumaBytes(u.second), lumaBytes(u.third));
    }
  };

  // UYV: 16 pixels (48 bytes), indexed by pixel.
  struct UyvGrey : LumaStep {
    static constexpr int kStep = 16;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      O::store16(this->d + at, 16, lumaBytes(Base::splitUnits(this->s + 3 * at, 48).second));
    }
  };

  // ---- Greyscale from RGB24 -------------------------------------------------

  // The bias 2^20 - kFixedMargin has no low byte, so the lower bound's sum
  // S - kFixedMargin is 256 * (upper products + biasHigh) + low products,
  // and (S - kFixedMargin) >> 8 is the upper sum plus (low products >> 8).
  static_assert(((std::int32_t{1} << (kFixedBits - 1)) - kFixedMargin) % 256 == 0);
  static_assert(2 * kFixedMargin == 4 * 256 && kFixedBits == 8 + 13);

  // A step of the RGB24 greyscale row, fixed weights only: 16 pixels (48
  // bytes), indexed by pixel. T = (S - kFixedMargin) >> 8 gives the lower
  // bound T >> 13 and the upper (T + 4) >> 13; they differ only where
  // (T + 4) mod 2^13 < 4, and a step with such a pixel decides its pixels
  // as the generic row does (the doubles for those whose bytes differ).
  struct Rgb24Grey {
    static constexpr int kStep = 16;
    Rgb24Grey(const std::uint8_t* src, std::uint8_t* dst, const GreyWeights& weights) noexcept
        : s(src), d(dst), weights_(weights) {}

    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const Units u = Base::splitUnits(s + 3 * at, 48);
      const V samples[3] = {u.first, u.second, u.third};
      V bound[4];
      PXL_UNROLL_ALL
      for (int h = 0; h < 2; ++h) {
        V wide[3];  // the samples in 16-bit lanes
        PXL_UNROLL_ALL
        for (int c = 0; c < 3; ++c)
          wide[c] = h == 0 ? O::template widenLowShifted8<0>(samples[c])
                           : O::template widenHighShifted8<0>(samples[c]);
        PXL_UNROLL_ALL
        for (int q = 0; q < 2; ++q) {
          const bool top = q != 0;
          const auto mulAdd = [top](V acc, V a, V b) {
            return top ? O::mulAddHigh16(acc, a, b) : O::mulAddLow16(acc, a, b);
          };
          const auto mulAddU = [top](V acc, V a, V b) {
            return top ? O::mulAddHighU16(acc, a, b) : O::mulAddLowU16(acc, a, b);
          };
          const V upper = mulAdd(mulAdd(mulAdd(biasHigh, wide[0], highWeight[0]), wide[1],
                                        highWeight[1]),
                                 wide[2], highWeight[2]);
          // The low products, at most 3 * 255 * 255.
          const V first = top ? O::mulHighU16(wide[0], lowWeight[0])
                              : O::mulLowU16(wide[0], lowWeight[0]);
          const V lowSum = mulAddU(mulAddU(first, wide[1], lowWeight[1]), wide[2], lowWeight[2]);
          bound[2 * h + q] = O::template addShiftedRight32<8>(upper, lowSum);
        }
      }
      // Undecided where T mod 2^13 >= 2^13 - 4, that is where bits 2 .. 12
      // of T are all set.
      const V fraction = O::set32(0x1FFC);
      const V open = O::minU32(
          O::minU32(O::andNotBits(bound[0], fraction), O::andNotBits(bound[1], fraction)),
          O::minU32(O::andNotBits(bound[2], fraction), O::andNotBits(bound[3], fraction)));
      const V lower =
          O::packus16(O::template packsShifted32<13>(bound[0], bound[1]),
                      O::template packsShifted32<13>(bound[2], bound[3]));
      if (!O::anyZero32(open)) [[likely]] {
        O::store16(d + at, 16, lower);
        return;
      }
      const V four = O::set32(4);
      V below[4], above[4];
      PXL_UNROLL_ALL
      for (int q = 0; q < 4; ++q) {
        below[q] = O::template srai32<13>(bound[q]);
        above[q] = O::template srai32<13>(O::add32(bound[q], four));
      }
      Base::storeGrey(s, d, at, below, above, weights_);
    }

    const std::uint8_t* s;
    std::uint8_t* d;
    const GreyWeights& weights_;
    // Per channel the weight's low byte and upper part (16-bit lanes); the
    // bias's upper part in 32-bit lanes.
    V lowWeight[3] = {O::set16(weights_.redLow), O::set16(weights_.greenLow),
                      O::set16(weights_.blueLow)};
    V highWeight[3] = {O::set16(weights_.redHigh), O::set16(weights_.greenHigh),
                       O::set16(weights_.blueHigh)};
    V biasHigh = O::set32(weights_.biasHigh);
  };

  // ---- Planes -----------------------------------------------------------------

  // Eight pixels of one chroma scale: 16-bit lanes of 4 * Y, 8 * U and
  // 8 * V (U and V single samples, sums or blends at the scale of `c`) to
  // the channels' shifted sums, signed 16-bit lanes, not yet saturated.
  struct Channels {
    V red, green, blue;
  };
  class Matrix {
   public:
    explicit Matrix(const ColourMatrix& m) noexcept
        : luma_(O::set16(m.luma)),
          offset_{times8(m.redOffset), times8(m.greenOffset), times8(m.blueOffset)} {}

    struct Scale {
      V redFromV, greenFromU, greenFromV, blueFromU;
    };
    // Every factor lies within +-16531, a 16-bit lane.
    static Scale scale(const ChromaCoefficients& c) noexcept {
      return {O::set16(c.redFromV), O::set16(c.greenFromU), O::set16(c.greenFromV),
              O::set16(c.blueFromU)};
    }

    PXL_ALWAYS_INLINE Channels eight(const Scale& c, V y, V u, V v) const {
      // The luma products once for the three channels (the doubling
      // multiply takes y at 4 * Y), the offsets the start of the chroma
      // sums.
      const V lumaLow = O::mulDoubledLow16(y, luma_), lumaHigh = O::mulDoubledHigh16(y, luma_);
      const auto channel = [&](V low, V high) {
        return O::addHighHalves32(lumaLow, low, lumaHigh, high);
      };
      return {channel(O::mulAddLow16(offset_[0], v, c.redFromV),
                      O::mulAddHigh16(offset_[0], v, c.redFromV)),
              channel(O::mulAddLow16(O::mulAddLow16(offset_[1], u, c.greenFromU), v, c.greenFromV),
                      O::mulAddHigh16(O::mulAddHigh16(offset_[1], u, c.greenFromU), v,
                                      c.greenFromV)),
              channel(O::mulAddLow16(offset_[2], u, c.blueFromU),
                      O::mulAddHigh16(offset_[2], u, c.blueFromU))};
    }

   private:
    static V times8(std::int32_t offset) noexcept {
      return O::set32(static_cast<std::int32_t>(std::int64_t{offset} * 8));
    }
    V luma_;
    V offset_[3];
  };

  // Bytes 0 .. 7 or 8 .. 15 widened to 16-bit lanes, times 8 (chroma) or
  // times 4 (luma).
  PXL_ALWAYS_INLINE static V low8x(V bytes) { return O::template widenLowShifted8<3>(bytes); }
  PXL_ALWAYS_INLINE static V high8x(V bytes) { return O::template widenHighShifted8<3>(bytes); }
  PXL_ALWAYS_INLINE static V low4x(V bytes) { return O::template widenLowShifted8<2>(bytes); }
  PXL_ALWAYS_INLINE static V high4x(V bytes) { return O::template widenHighShifted8<2>(bytes); }

  // UYVY, indexed by interpolated pair (pixels 2k + 1 and 2k + 2): eight
  // pairs from groups k .. k + 8, bytes 4k .. 4k + 35. Group j's Y1 takes
  // the sums of its and the next group's chroma, the next group's Y0 that
  // group's chroma alone.
  struct UyvyPairs : PlanesStep {
    static constexpr int kStep = 8;
    UyvyPairs(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out}, matrix(m), pair(Matrix::scale(m.pair)),
          single(Matrix::scale(m.single)) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t k) const { on(k, this->s, this->out); }
    // The same on another source and other rows (OnCopy).
    PXL_ALWAYS_INLINE void on(std::ptrdiff_t k, const std::uint8_t* src, PlaneRows rows) const {
      V own[4], next[4];  // U, Y0, V, Y1 of groups k + j and k + j + 1
      O::loadQuads8(src + 4 * k, own);
      O::loadQuads8(src + 4 * k + 4, next);
      const V nextU = low8x(next[0]), nextV = low8x(next[2]);
      // The even pixels first: clang then schedules the step in fewer
      // cycles (llvm-mca).
      const Channels even = matrix.eight(single, low4x(next[1]), nextU, nextV);
      const Channels odd = matrix.eight(pair, low4x(own[3]), O::add16(low8x(own[0]), nextU),
                                        O::add16(low8x(own[2]), nextV));
      const std::ptrdiff_t n = 2 * k + 1;
      O::storeHalvesPaired(rows.red + n, O::packus16(odd.red, even.red));
      O::storeHalvesPaired(rows.green + n, O::packus16(odd.green, even.green));
      O::storeHalvesPaired(rows.blue + n, O::packus16(odd.blue, even.blue));
    }
    Matrix matrix;
    typename Matrix::Scale pair, single;
  };

  // UYYVYY, indexed by blended group (pixels 4k .. 4k + 3): eight groups,
  // their 48 bytes and the U and V of the group after them (bytes 48 and
  // 51). Pixel j of a group takes its chroma blended j : 4 - j toward the
  // next group's (pixel 0 its own, at scale 1).
  struct UyyvyyGroups : PlanesStep {
    static constexpr int kStep = 8;
    UyyvyyGroups(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out}, matrix(m), quad(Matrix::scale(m.quad)),
          single(Matrix::scale(m.single)) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t k) const { on(k, this->s, this->out); }
    PXL_ALWAYS_INLINE void on(std::ptrdiff_t k, const std::uint8_t* src, PlaneRows rows) const {
      const std::uint8_t* group = src + 6 * k;
      V word[3];  // U | Y0 << 8, Y1 | V << 8, Y2 | Y3 << 8
      O::loadWordTriples(group, word);
      // A word's lower or upper byte times 8 (chroma) or 4 (luma).
      const V chromaMask = O::set16(0xFF << 3), lumaMask = O::set16(0xFF << 2);
      const auto lower = [&](V w) { return O::andBits(O::template slli16<3>(w), chromaMask); };
      const auto upper = [&](V w) { return O::andBits(O::template srli16<5>(w), chromaMask); };
      const auto lowerLuma = [&](V w) { return O::andBits(O::template slli16<2>(w), lumaMask); };
      const auto upperLuma = [&](V w) { return O::andBits(O::template srli16<6>(w), lumaMask); };
      const V u = lower(word[0]), v = upper(word[1]);
      const V nextU = O::template lanesFrom16<1>(u, O::set16(group[48] << 3));
      const V nextV = O::template lanesFrom16<1>(v, O::set16(group[51] << 3));
      const V sumU = O::add16(u, nextU), sumV = O::add16(v, nextV);
      const Channels p0 = matrix.eight(single, upperLuma(word[0]), u, v);
      const Channels p1 = matrix.eight(quad, lowerLuma(word[1]), O::add16(sumU, O::add16(u, u)),
                                       O::add16(sumV, O::add16(v, v)));
      const Channels p2 = matrix.eight(quad, lowerLuma(word[2]), O::add16(sumU, sumU),
                                       O::add16(sumV, sumV));
      const Channels p3 =
          matrix.eight(quad, upperLuma(word[2]), O::add16(sumU, O::add16(nextU, nextU)),
                       O::add16(sumV, O::add16(nextV, nextV)));
      const std::ptrdiff_t n = 4 * k;
      O::storeHalvesQuadded(rows.red + n, O::packus16(p0.red, p1.red),
                            O::packus16(p2.red, p3.red));
      O::storeHalvesQuadded(rows.green + n, O::packus16(p0.green, p1.green),
                            O::packus16(p2.green, p3.green));
      O::storeHalvesQuadded(rows.blue + n, O::packus16(p0.blue, p1.blue),
                            O::packus16(p2.blue, p3.blue));
    }
    Matrix matrix;
    typename Matrix::Scale quad, single;
  };

  // UYV: 16 pixels (48 bytes), indexed by pixel.
  struct UyvPlanes : PlanesStep {
    static constexpr int kStep = 16;
    UyvPlanes(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out) noexcept
        : PlanesStep{s, m, out}, matrix(m), single(Matrix::scale(m.single)) {}
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t at) const {
      const Units units = Base::splitUnits(this->s + 3 * at, 48);  // U, Y, V
      const Channels a =
          matrix.eight(single, low4x(units.second), low8x(units.first), low8x(units.third));
      const Channels b =
          matrix.eight(single, high4x(units.second), high8x(units.first), high8x(units.third));
      O::store16(this->out.red + at, 16, O::packus16(a.red, b.red));
      O::store16(this->out.green + at, 16, O::packus16(a.green, b.green));
      O::store16(this->out.blue + at, 16, O::packus16(a.blue, b.blue));
    }
    Matrix matrix;
    typename Matrix::Scale single;
  };
};

// The wide steps of a set with structure loads: StructureRows<O> with the
// UYVY greyscale row in steps of 64 pixels (and 32, for rows of 32 to 63),
// whose four-register loads and store carry four blocks in three
// instructions, and, given a two-lane form Pairs of the set (Neon2), the
// RGB24 planar row of the shared rows over it: 32 pixels a step, two
// de-interleaving loads and three two-register stores, where one load a
// turn waits for the pointer it advances (measured with llvm-mca:
// 0.44 cycles a pixel against 0.63).
template <typename O, typename Pairs = O>
struct WideStructureRows : StructureRows<O> {
  using UyvyGrey = typename StructureRows<O>::template UyvyGreyBlocks<4>;
  using UyvyGreyHalf = typename StructureRows<O>::template UyvyGreyBlocks<2>;
  using Rgb24Planes = typename SimdRows<Pairs>::Rgb24Planes;
};

}  // namespace
}  // namespace pxl::yuv::kernels
