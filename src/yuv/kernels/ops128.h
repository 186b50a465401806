// 128-bit integer vector operations (SSE2) under the names the shared SIMD
// rows use (simd_rows.h). A vector has one lane of 16 bytes; the 256-bit
// set (avx2.cpp) has two, each working on its own block of the row, so the
// same row code runs on both. Internal linkage, like the rows.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "frame/compiler.h"

namespace pxl::yuv::kernels {
namespace {

struct Ops128 {
  using V = __m128i;
  static constexpr int kLanes = 1;

  // Lane k holds the 16 bytes at p + k * laneBytes.
  PXL_ALWAYS_INLINE static V load(const std::uint8_t* p, std::ptrdiff_t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // Lane k holds word(p + k * laneBytes) in its low 32 bits, zeros above.
  template <typename Word>
  PXL_ALWAYS_INLINE static V low32(const std::uint8_t* p, std::ptrdiff_t, Word word) {
    return _mm_cvtsi32_si128(static_cast<int>(word(p)));
  }
  // Bytes 0 .. 7 of lane k to p + 8k, bytes 8 .. 15 to p + 8 * (kLanes + k):
  // with one lane, the 16 bytes in order.
  PXL_ALWAYS_INLINE static void storeHalves(std::uint8_t* p, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  // The 16 bytes of lane k to p + k * laneStride.
  PXL_ALWAYS_INLINE static void store16(std::uint8_t* p, std::ptrdiff_t, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  // Bit j set when byte j of a equals byte j of b.
  PXL_ALWAYS_INLINE static std::uint32_t equalBytes(V a, V b) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
  }
  static constexpr std::uint32_t kAllBytes = 0xFFFFu;

  // 48 bytes of sixteen 3-byte units split into the units' first, second
  // and third bytes: four interleaving steps take byte 3i + c to byte i of
  // register c.
  PXL_ALWAYS_INLINE static void splitUnits(const std::uint8_t* p, std::ptrdiff_t laneBytes,
                                           V& first, V& second, V& third) {
    V a = load(p, laneBytes), b = load(p + 16, laneBytes), c = load(p + 32, laneBytes);
    for (int step = 0; step < 4; ++step) {
      // The byte halves (0, 3), (1, 4), (2, 5) of a, b, c interleaved.
      const V na = _mm_unpacklo_epi8(a, _mm_unpackhi_epi64(b, b));
      const V nb = _mm_unpacklo_epi8(_mm_unpackhi_epi64(a, a), c);
      const V nc = _mm_unpacklo_epi8(b, _mm_unpackhi_epi64(c, c));
      a = na;
      b = nb;
      c = nc;
    }
    first = a;
    second = b;
    third = c;
  }

  PXL_ALWAYS_INLINE static V fromLane(__m128i v) { return v; }
  PXL_ALWAYS_INLINE static V zero() { return _mm_setzero_si128(); }
  PXL_ALWAYS_INLINE static V set8(int x) { return _mm_set1_epi8(static_cast<char>(x)); }
  PXL_ALWAYS_INLINE static V set16(int x) { return _mm_set1_epi16(static_cast<short>(x)); }
  PXL_ALWAYS_INLINE static V set32(std::int32_t x) { return _mm_set1_epi32(x); }

  PXL_ALWAYS_INLINE static V add16(V a, V b) { return _mm_add_epi16(a, b); }
  PXL_ALWAYS_INLINE static V add32(V a, V b) { return _mm_add_epi32(a, b); }
  PXL_ALWAYS_INLINE static V subsU16(V a, V b) { return _mm_subs_epu16(a, b); }
  PXL_ALWAYS_INLINE static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V madd16(V a, V b) { return _mm_madd_epi16(a, b); }
  PXL_ALWAYS_INLINE static V andBits(V a, V b) { return _mm_and_si128(a, b); }
  PXL_ALWAYS_INLINE static V orBits(V a, V b) { return _mm_or_si128(a, b); }
  template <int N>
  PXL_ALWAYS_INLINE static V srli16(V a) { return _mm_srli_epi16(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V slli32(V a) { return _mm_slli_epi32(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V srai32(V a) { return _mm_srai_epi32(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V shiftBytesDown(V a) { return _mm_srli_si128(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V shiftBytesUp(V a) { return _mm_slli_si128(a, N); }

  PXL_ALWAYS_INLINE static V unpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
  PXL_ALWAYS_INLINE static V packs32(V a, V b) { return _mm_packs_epi32(a, b); }
  PXL_ALWAYS_INLINE static V packus16(V a, V b) { return _mm_packus_epi16(a, b); }
};

}  // namespace
}  // namespace pxl::yuv::kernels
