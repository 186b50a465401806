// 128-bit kernel steps (SSE2 instructions only), 8 or 16 columns each.
//
// The SSE2 kernels are made of these steps; the AVX2 steps fall back to
// them for the narrower final steps of a row. Everything here has internal
// linkage, so each kernel file compiles its own copy with its own target
// flags and no AVX2-compiled copy can ever stand in for the baseline one.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "bayer/kernels/pair.h"

namespace pxl::bayer::kernels {
namespace {

struct Steps128 {
  static constexpr int widest = 16;

  template <int N>
  static __m128i load(Row p) {
    static_assert(N == 8 || N == 16);
    if constexpr (N == 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    else return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  template <int N>
  static void store(std::uint8_t* p, __m128i v) {
    static_assert(N == 8 || N == 16);
    if constexpr (N == 8) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    else _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }

  // N bytes of a row from column i, or their rounded mean with the bytes
  // `width` further on when the row is a slot pair.
  template <int N>
  static __m128i colour(Row row, std::int32_t width, std::int32_t i, bool paired) {
    const __m128i v = load<N>(row + i);
    return paired ? _mm_avg_epu8(v, load<N>(row + width + i)) : v;
  }

  // N bytes of a blended green from column i.
  template <int N>
  static __m128i green(const GreenRows& g, std::int32_t i) {
    const __m128i outer = _mm_avg_epu8(load<N>(g.outerA + i), load<N>(g.outerB + i));
    return _mm_avg_epu8(load<N>(g.middle + i), outer);
  }

  // ---- splitMosaicRow ----------------------------------------------------
  // v holds the samples of columns starting at an even column, a the mean
  // of each column's left and right neighbours. E keeps the even-column
  // samples and fills the odd columns from a; O the other way round.
  template <int N>
  static void storeSplit(std::uint8_t* evenDst, std::uint8_t* oddDst, __m128i v, __m128i a) {
    const __m128i evenLanes = _mm_set1_epi16(0x00FF);
    store<N>(evenDst, _mm_or_si128(_mm_and_si128(v, evenLanes), _mm_andnot_si128(evenLanes, a)));
    store<N>(oddDst, _mm_or_si128(_mm_and_si128(a, evenLanes), _mm_andnot_si128(evenLanes, v)));
  }

  // Columns i .. i + N - 1, all with both neighbours inside the row
  // (i >= 8 and i + N <= width - 8).
  template <int N>
  static void split(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src, std::int32_t i) {
    const __m128i a = _mm_avg_epu8(load<N>(src + i - 1), load<N>(src + i + 1));
    storeSplit<N>(evenDst + i, oddDst + i, load<N>(src + i), a);
  }

  // Columns 0 .. 7. Column 0 has no left neighbour: its gap copies s[1],
  // which is the mean of s[1] with itself.
  static void splitFirstGroup(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src) {
    const __m128i v = load<8>(src);
    const __m128i right = load<8>(src + 1);
    const __m128i lane0 = _mm_cvtsi32_si128(0xFF);
    const __m128i left = _mm_or_si128(_mm_slli_si128(v, 1), _mm_and_si128(right, lane0));
    storeSplit<8>(evenDst, oddDst, v, _mm_avg_epu8(left, right));
  }

  // Columns width - 8 .. width - 1. The last column has no right
  // neighbour: its gap copies s[width - 2].
  static void splitLastGroup(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src,
                             std::int32_t width) {
    const std::int32_t g = width - 8;
    const __m128i v = load<8>(src + g);
    const __m128i left = load<8>(src + g - 1);
    const __m128i lane7 = _mm_set_epi64x(0, static_cast<long long>(0xFF00000000000000ull));
    const __m128i right = _mm_or_si128(_mm_srli_si128(v, 1), _mm_and_si128(left, lane7));
    storeSplit<8>(evenDst + g, oddDst + g, v, _mm_avg_epu8(left, right));
  }

  // ---- blends and averages -------------------------------------------------
  template <int N>
  static void blend(Row outerA, Row outerB, Row middle, std::uint8_t* dst, std::int32_t i) {
    const __m128i outer = _mm_avg_epu8(load<N>(outerA + i), load<N>(outerB + i));
    store<N>(dst + i, _mm_avg_epu8(load<N>(middle + i), outer));
  }

  template <int N>
  static void average(Row a, Row b, std::uint8_t* out, std::int32_t i) {
    store<N>(out + i, _mm_avg_epu8(load<N>(a + i), load<N>(b + i)));
  }

  // ---- greyscale -------------------------------------------------------------
  // Eight 16-bit lanes of (WR * r + WG * g + WB * b) >> 8. For valid
  // weights every product and sum fits 16 bits, so the wrapping multiply
  // and the saturating adds are exact.
  static __m128i greyLanes(__m128i b, __m128i g, __m128i r, const Weights& w) {
    const __m128i rg =
        _mm_adds_epu16(_mm_mullo_epi16(r, _mm_set1_epi16(static_cast<short>(w.red))),
                       _mm_mullo_epi16(g, _mm_set1_epi16(static_cast<short>(w.green))));
    const __m128i bw = _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(w.blue)));
    return _mm_srli_epi16(_mm_adds_epu16(rg, bw), 8);
  }

  template <Pair P, int N>
  static void grey(const GreySources<P>& s, std::uint8_t* dst, const Weights& w, std::int32_t i) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = colour<N>(s.blue(), s.width, i, P == Pair::Blue);
    const __m128i g = green<N>(s.green, i);
    const __m128i r = colour<N>(s.red(), s.width, i, P == Pair::Red);
    const __m128i lo = greyLanes(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(g, zero),
                                 _mm_unpacklo_epi8(r, zero), w);
    if constexpr (N == 8) {
      store<8>(dst + i, _mm_packus_epi16(lo, lo));
    } else {
      const __m128i hi = greyLanes(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(g, zero),
                                   _mm_unpackhi_epi8(r, zero), w);
      store<16>(dst + i, _mm_packus_epi16(lo, hi));
    }
  }

  // ---- packed pels -------------------------------------------------------------
  // Pels i .. i + N - 1 as 16-bit 5-6-5 words: red masked to its top five
  // bits is the high byte, blue shifted right by 3 the low byte, and green's
  // top six bits, widened to 16 bits and shifted left by 3, are OR-ed in.
  template <Pair P, int N>
  static void pack16(const PackSources<P>& s, std::uint8_t* out, std::int32_t i) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i r = _mm_and_si128(colour<N>(s.red, s.width, i, P == Pair::Red),
                                    _mm_set1_epi8(static_cast<char>(0xF8)));
    const __m128i g = _mm_and_si128(green<N>(s.green, i), _mm_set1_epi8(static_cast<char>(0xFC)));
    const __m128i b = _mm_and_si128(
        _mm_srli_epi16(colour<N>(s.blue, s.width, i, P == Pair::Blue), 3), _mm_set1_epi8(0x1F));
    std::uint8_t* o = out + 2 * static_cast<std::ptrdiff_t>(i);  // 64-bit: rows beyond 2 GiB
    store<16>(o, _mm_or_si128(_mm_unpacklo_epi8(b, r), _mm_slli_epi16(_mm_unpacklo_epi8(g, zero), 3)));
    if constexpr (N == 16)
      store<16>(o + 16,
                _mm_or_si128(_mm_unpackhi_epi8(b, r), _mm_slli_epi16(_mm_unpackhi_epi8(g, zero), 3)));
  }

  // Pels i .. i + N - 1 as the bytes B, G, R, 0: blue interleaved with
  // green, red with zero, then the two word sequences interleaved.
  template <Pair P, int N>
  static void pack32(const PackSources<P>& s, std::uint8_t* out, std::int32_t i) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i r = colour<N>(s.red, s.width, i, P == Pair::Red);
    const __m128i g = green<N>(s.green, i);
    const __m128i b = colour<N>(s.blue, s.width, i, P == Pair::Blue);
    std::uint8_t* o = out + 4 * static_cast<std::ptrdiff_t>(i);  // 64-bit: rows beyond 2 GiB
    const __m128i bgLo = _mm_unpacklo_epi8(b, g), r0Lo = _mm_unpacklo_epi8(r, zero);
    store<16>(o, _mm_unpacklo_epi16(bgLo, r0Lo));
    store<16>(o + 16, _mm_unpackhi_epi16(bgLo, r0Lo));
    if constexpr (N == 16) {
      const __m128i bgHi = _mm_unpackhi_epi8(b, g), r0Hi = _mm_unpackhi_epi8(r, zero);
      store<16>(o + 32, _mm_unpacklo_epi16(bgHi, r0Hi));
      store<16>(o + 48, _mm_unpackhi_epi16(bgHi, r0Hi));
    }
  }
};

}  // namespace
}  // namespace pxl::bayer::kernels
