// The 128-bit vector steps of the white-balance row loop (vector_row.h):
// SSE2, which every x86-64 processor has. The AVX2 kernel file uses them
// too, VEX-encoded, for rows too narrow for its 256-bit steps. Internal
// linkage; x86-64 builds only.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "frame/compiler.h"

namespace pxl::whitebalance::kernels {
namespace {

struct Steps128 {
  using Reg = __m128i;
  static constexpr std::int32_t kLanes = 16;

  static Reg load(const std::uint8_t* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void store(std::uint8_t* p, Reg v) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  static Reg zero() noexcept { return _mm_setzero_si128(); }
  static Reg set1_16(short v) noexcept { return _mm_set1_epi16(v); }
  static Reg set1_32(std::uint32_t v) noexcept { return _mm_set1_epi32(static_cast<int>(v)); }
  static Reg avg(Reg a, Reg b) noexcept { return _mm_avg_epu8(a, b); }

  // min(255, (G * x) >> 8) per byte, G by column parity: (x << 8) * F >> 16
  // in 16-bit lanes, packed with signed saturation. With Limit the lanes
  // are first limited to 255, as products of gain factors from 32768 on
  // can pass 32767.
  template <bool Limit>
  PXL_ALWAYS_INLINE static Reg balance(Reg x, Reg gains) noexcept {
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, x), gains);
    __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, x), gains);
    if constexpr (Limit) {
      const __m128i limit = _mm_set1_epi16(255);
      low = _mm_sub_epi16(low, _mm_subs_epu16(low, limit));
      high = _mm_sub_epi16(high, _mm_subs_epu16(high, limit));
    }
    return _mm_packus_epi16(low, high);
  }

  static Reg select(Reg mask, Reg ifSet, Reg otherwise) noexcept {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
  }

  // The lanes two neighbouring vectors a, b lend each other: a's last lane
  // (moved to lane 0) and b's first lane (moved to lane 15).
  struct Link {
    Reg lastOfBefore;
    Reg firstOfAfter;
  };
  static Link link(Reg a, Reg b) noexcept {
    return {_mm_srli_si128(a, 15), _mm_slli_si128(b, 15)};
  }
  // The link in front of column 0: its left neighbour mirrors column 1.
  static Link mirrorLink(Reg x) noexcept {
    return {_mm_srli_si128(_mm_slli_si128(x, 14), 15), _mm_setzero_si128()};
  }

  // Lane k of `here` with lane k - 1 and k + 1, across the links to the
  // vectors before and after.
  static Reg leftOf(const Link& before, Reg here) noexcept {
    return _mm_or_si128(_mm_slli_si128(here, 1), before.lastOfBefore);
  }
  static Reg rightOf(Reg here, const Link& after) noexcept {
    return _mm_or_si128(_mm_srli_si128(here, 1), after.firstOfAfter);
  }

  // (W_R * r + W_G * g + W_B * b) >> 8 where every weight is at least 0
  // and the three sum to at most 257: the sum fits 16 bits unsigned, the
  // low 16 bits of each product are the product, and the shifted sum is at
  // most 255.
  PXL_ALWAYS_INLINE static Reg intensity16(Reg r, Reg g, Reg b, const Reg (&w)[3]) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const auto eight = [&](__m128i rr, __m128i gg, __m128i bb) {
      const __m128i sum = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(rr, w[0]), _mm_mullo_epi16(gg, w[1])),
          _mm_mullo_epi16(bb, w[2]));
      return _mm_srli_epi16(sum, 8);
    };
    return _mm_packus_epi16(
        eight(_mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(g, zero), _mm_unpacklo_epi8(b, zero)),
        eight(_mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(g, zero), _mm_unpackhi_epi8(b, zero)));
  }

  // clamp((W_R * r + W_G * g + W_B * b) >> 8, 0, 255) with 16-bit weights
  // given as pairs (W_R, W_G) and (W_B, 0): W_R * r + W_G * g and W_B * b
  // from 16-bit pairs, exact in 32 bits (each term below 2^23 in
  // magnitude); packing saturates to 16 bits and then to 0 .. 255, which
  // is the clamp.
  PXL_ALWAYS_INLINE static Reg intensity32(Reg r, Reg g, Reg b, Reg weightsRG,
                                         Reg weightB) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rg0 = _mm_unpacklo_epi8(r, g), rg1 = _mm_unpackhi_epi8(r, g);
    const __m128i b0 = _mm_unpacklo_epi8(b, zero), b1 = _mm_unpackhi_epi8(b, zero);
    const auto four = [&](__m128i rg, __m128i bb) {
      const __m128i sum =
          _mm_add_epi32(_mm_madd_epi16(rg, weightsRG), _mm_madd_epi16(bb, weightB));
      return _mm_srai_epi32(sum, 8);
    };
    const __m128i low =
        _mm_packs_epi32(four(_mm_unpacklo_epi8(rg0, zero), _mm_unpacklo_epi16(b0, zero)),
                        four(_mm_unpackhi_epi8(rg0, zero), _mm_unpackhi_epi16(b0, zero)));
    const __m128i high =
        _mm_packs_epi32(four(_mm_unpacklo_epi8(rg1, zero), _mm_unpacklo_epi16(b1, zero)),
                        four(_mm_unpackhi_epi8(rg1, zero), _mm_unpackhi_epi16(b1, zero)));
    return _mm_packus_epi16(low, high);
  }
};

}  // namespace
}  // namespace pxl::whitebalance::kernels
