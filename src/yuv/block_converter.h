// Eight pixels at a time with SSE2 (part of the x86-64 baseline): the
// matrix sums of the three channels in vector registers, then each
// channel's shifted sum saturated by the clamp table, the index taken
// straight from its vector lane. Each byte is what PixelConverter::store
// gives for the pixel.
//
// The sums are the same 32-bit integers: every coefficient and every chroma
// value (at most 4 * 255) fits 16 bits, so each product comes out of one
// multiply-add of 16-bit pairs. Adding 128 * 8192 to the offsets turns the
// shifted sum q into q + 128, and limiting that to 0 .. 511 is the scalar
// clamp of q to -128 .. 383 followed by + 128.
#pragma once

#include "frame/compiler.h"
#if PXL_ARCH_X86_64

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "yuv/colour_matrix.h"
#include "yuv/planar_rows.h"

namespace pxl::yuv {

// The chroma scales of four consecutive pixels; every eight pixels of a
// step repeat them.
using LaneScales = std::array<const ChromaCoefficients*, 4>;

class BlockConverter {
 public:
  BlockConverter(const PixelConverter& converter, const LaneScales& scales) noexcept
      : table_(converter.clampTable()) {
    const ColourMatrix& m = converter.matrix();
    const auto lanes = [&scales](auto coefficient, bool onV) {
      alignas(16) std::int16_t c[8] = {};  // the factors lie within +-16531
      for (int p = 0; p < 4; ++p)
        c[2 * p + (onV ? 1 : 0)] = static_cast<std::int16_t>(coefficient(*scales[p]));
      return _mm_load_si128(reinterpret_cast<const __m128i*>(c));
    };
    chroma_[0] = lanes([](const ChromaCoefficients& c) { return c.redFromV; }, true);
    chroma_[1] = _mm_or_si128(
        lanes([](const ChromaCoefficients& c) { return c.greenFromU; }, false),
        lanes([](const ChromaCoefficients& c) { return c.greenFromV; }, true));
    chroma_[2] = lanes([](const ChromaCoefficients& c) { return c.blueFromU; }, false);
    luma_ = _mm_set1_epi32(m.luma);  // 16-bit pairs (luma, 0)
    constexpr std::int32_t kCentre = 128 << kFractionBits;
    offset_[0] = _mm_set1_epi32(m.redOffset + kCentre);
    offset_[1] = _mm_set1_epi32(m.greenOffset + kCentre);
    offset_[2] = _mm_set1_epi32(m.blueOffset + kCentre);
  }

  // Converts `steps` steps of `PixelsPerStep` pixels (a multiple of 8) into
  // pixels first, first + 1, ... of the plane rows. step(j, put) hands the
  // pixels of step j, eight at a time, to put(offset, lumas, chromaLow,
  // chromaHigh): lumas of pixels offset .. offset + 7 of the step in eight
  // 16-bit lanes, chromas of the first four in `chromaLow` and of the last
  // four in `chromaHigh`, one 32-bit lane u + (v << 16) per pixel.
  template <std::ptrdiff_t PixelsPerStep, typename Step>
  void convert(std::ptrdiff_t steps, std::ptrdiff_t first, PlaneRows out,
               const Step& step) const noexcept {
    static_assert(PixelsPerStep % 8 == 0);
    for (std::ptrdiff_t j = 0; j < steps; ++j) step(j, Put{*this, out, first + j * PixelsPerStep});
  }

 private:
  // The `put` of one step: pixels from `base` on.
  struct Put {
    const BlockConverter& converter;
    PlaneRows out;
    std::ptrdiff_t base;
    PXL_ALWAYS_INLINE void operator()(std::ptrdiff_t offset, __m128i lumas,
                                           __m128i chromaLow,
                                           __m128i chromaHigh) const noexcept {
      converter.store(out, base + offset, lumas, chromaLow, chromaHigh);
    }
  };

  // Pixels n .. n + 7.
  PXL_ALWAYS_INLINE void store(PlaneRows out, std::ptrdiff_t n, __m128i lumas,
                                    __m128i chromaLow, __m128i chromaHigh) const noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lumaLow = _mm_madd_epi16(_mm_unpacklo_epi16(lumas, zero), luma_);
    const __m128i lumaHigh = _mm_madd_epi16(_mm_unpackhi_epi16(lumas, zero), luma_);
    lookUp(out.red + n, indices(0, lumaLow, lumaHigh, chromaLow, chromaHigh));
    lookUp(out.green + n, indices(1, lumaLow, lumaHigh, chromaLow, chromaHigh));
    lookUp(out.blue + n, indices(2, lumaLow, lumaHigh, chromaLow, chromaHigh));
  }

  // Channel c's indices q + 128, limited to 0 .. 511, in eight 16-bit lanes.
  PXL_ALWAYS_INLINE __m128i indices(int c, __m128i lumaLow, __m128i lumaHigh,
                                         __m128i chromaLow, __m128i chromaHigh) const noexcept {
    const __m128i low = _mm_add_epi32(_mm_add_epi32(lumaLow, offset_[c]),
                                      _mm_madd_epi16(chromaLow, chroma_[c]));
    const __m128i high = _mm_add_epi32(_mm_add_epi32(lumaHigh, offset_[c]),
                                       _mm_madd_epi16(chromaHigh, chroma_[c]));
    const __m128i q = _mm_packs_epi32(_mm_srai_epi32(low, kFractionBits),
                                      _mm_srai_epi32(high, kFractionBits));
    return _mm_min_epi16(_mm_max_epi16(q, _mm_setzero_si128()), _mm_set1_epi16(511));
  }

  // Eight table entries, each index taken straight from its lane.
  PXL_ALWAYS_INLINE void lookUp(std::uint8_t* out, __m128i index) const noexcept {
    const std::uint8_t* const t = table_;
    out[0] = t[_mm_extract_epi16(index, 0)];
    out[1] = t[_mm_extract_epi16(index, 1)];
    out[2] = t[_mm_extract_epi16(index, 2)];
    out[3] = t[_mm_extract_epi16(index, 3)];
    out[4] = t[_mm_extract_epi16(index, 4)];
    out[5] = t[_mm_extract_epi16(index, 5)];
    out[6] = t[_mm_extract_epi16(index, 6)];
    out[7] = t[_mm_extract_epi16(index, 7)];
  }

  __m128i chroma_[3];  // per channel: (factor of U, factor of V) per pixel
  __m128i luma_;
  __m128i offset_[3];
  const std::uint8_t* table_;
};

}  // namespace pxl::yuv

#endif  // PXL_ARCH_X86_64
