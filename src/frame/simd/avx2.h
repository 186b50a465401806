// The vector operations of the kernels, AVX2 form (struct Avx2): the
// members of Sse2 (sse2.h) with the same meanings, on two 16-byte lanes
// (AVX2's in-lane semantics), plus the byte shuffles (kByteShuffle).
//
// Internal linkage; only kernel files compiled for AVX2 include this.
#pragma once

#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace pxl::simd {
namespace {

// Byte shuffles that gather byte 3i + c of 48 bytes (three 16-byte
// registers) into byte i: for each output c, one shuffle per input
// register, bytes from elsewhere zeroed (index with the top bit set). Every
// index is 32 bytes, the same 16 for both lanes.
struct Avx2UnitShuffles {
  alignas(32) std::int8_t index[3][3][32];
  constexpr Avx2UnitShuffles() : index{} {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 32; ++i) {
          const int source = 3 * (i % 16) + c - 16 * r;
          index[c][r][i] = static_cast<std::int8_t>(source >= 0 && source < 16 ? source : -128);
        }
  }
};
constexpr Avx2UnitShuffles kAvx2UnitShuffles{};

// The inverse shuffles, for the interleaved stores of three sources: byte
// m of output register i (bytes 16i .. 16i + 15 of each lane's 48) from
// source c, for units of one byte (Bytes 1) or one 16-bit word (Bytes 2);
// bytes of the other sources zeroed.
template <int Bytes>
struct Avx2InterleaveShuffles {
  alignas(32) std::int8_t index[3][3][32];
  constexpr Avx2InterleaveShuffles() : index{} {
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 32; ++m) {
          const int at = 16 * i + m % 16, element = at / Bytes;
          const bool mine = element % 3 == c;
          index[i][c][m] =
              static_cast<std::int8_t>(mine ? Bytes * (element / 3) + at % Bytes : -128);
        }
  }
};
constexpr Avx2InterleaveShuffles<1> kAvx2Interleave8{};
constexpr Avx2InterleaveShuffles<2> kAvx2Interleave16{};

struct Avx2 {
  using V = __m256i;
  static constexpr int kLanes = 2;
  static constexpr bool kByteShuffle = true;
  // Whether maddubs16 is one instruction (rows prefer it where it is).
  static constexpr bool kByteMultiplyAdd = true;

  // ---- Memory ---------------------------------------------------------------
  PXL_ALWAYS_INLINE static __m128i load128(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  PXL_ALWAYS_INLINE static V load(const std::uint8_t* p, std::ptrdiff_t laneBytes) {
    if (laneBytes == 16) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load128(p)), load128(p + laneBytes),
                                   1);
  }
  PXL_ALWAYS_INLINE static V load8(const std::uint8_t* p, std::ptrdiff_t laneBytes) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + laneBytes));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  template <typename Word>
  PXL_ALWAYS_INLINE static V low32(const std::uint8_t* p, std::ptrdiff_t laneBytes, Word word) {
    return _mm256_setr_epi32(static_cast<int>(word(p)), 0, 0, 0,
                             static_cast<int>(word(p + laneBytes)), 0, 0, 0);
  }
  PXL_ALWAYS_INLINE static V broadcast16(const std::uint8_t* p) {
    return _mm256_broadcastsi128_si256(load128(p));
  }
  PXL_ALWAYS_INLINE static void store16(std::uint8_t* p, std::ptrdiff_t laneStride, V v) {
    if (laneStride == 16) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + laneStride),
                       _mm256_extracti128_si256(v, 1));
    }
  }
  PXL_ALWAYS_INLINE static void store8(std::uint8_t* p, std::ptrdiff_t laneStride, V v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + laneStride), _mm256_extracti128_si256(v, 1));
  }
  // Bytes 0 .. 7 of lane k to p + 8k, bytes 8 .. 15 to p + 16 + 8k.
  // store16 with streaming stores, 16 bytes each (p and p + laneStride
  // 16-byte aligned), as in Sse2.
  static constexpr bool kStreamingStores = true;
  PXL_ALWAYS_INLINE static void stream16(std::uint8_t* p, std::ptrdiff_t laneStride, V v) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + laneStride), _mm256_extracti128_si256(v, 1));
  }
  PXL_ALWAYS_INLINE static void storeHalves(std::uint8_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute4x64_epi64(v, 0xD8));
  }
  PXL_ALWAYS_INLINE static void splitUnits(const std::uint8_t* p, std::ptrdiff_t laneBytes,
                                           V& first, V& second, V& third) {
    const V a = load(p, laneBytes), b = load(p + 16, laneBytes), c = load(p + 32, laneBytes);
    first = gatherUnitByte(a, b, c, 0);
    second = gatherUnitByte(a, b, c, 1);
    third = gatherUnitByte(a, b, c, 2);
  }

  // ---- Constants ------------------------------------------------------------
  PXL_ALWAYS_INLINE static V zero() { return _mm256_setzero_si256(); }
  PXL_ALWAYS_INLINE static V set8(int x) { return _mm256_set1_epi8(static_cast<char>(x)); }
  PXL_ALWAYS_INLINE static V set16(int x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  PXL_ALWAYS_INLINE static V set32(std::int32_t x) { return _mm256_set1_epi32(x); }

  // ---- Comparisons ----------------------------------------------------------
  PXL_ALWAYS_INLINE static V cmpeq8(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
  PXL_ALWAYS_INLINE static V cmpeq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  PXL_ALWAYS_INLINE static std::uint32_t equalBytes(V a, V b) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
  }
  static constexpr std::uint32_t kAllBytes = 0xFFFFFFFFu;

  // ---- Arithmetic -----------------------------------------------------------
  PXL_ALWAYS_INLINE static V add8(V a, V b) { return _mm256_add_epi8(a, b); }
  PXL_ALWAYS_INLINE static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
  PXL_ALWAYS_INLINE static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
  PXL_ALWAYS_INLINE static V sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
  PXL_ALWAYS_INLINE static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  PXL_ALWAYS_INLINE static V sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
  PXL_ALWAYS_INLINE static V addsU8(V a, V b) { return _mm256_adds_epu8(a, b); }
  PXL_ALWAYS_INLINE static V subsU8(V a, V b) { return _mm256_subs_epu8(a, b); }
  PXL_ALWAYS_INLINE static V addsU16(V a, V b) { return _mm256_adds_epu16(a, b); }
  PXL_ALWAYS_INLINE static V subsU16(V a, V b) { return _mm256_subs_epu16(a, b); }
  PXL_ALWAYS_INLINE static V avgU8(V a, V b) { return _mm256_avg_epu8(a, b); }
  PXL_ALWAYS_INLINE static V avgU16(V a, V b) { return _mm256_avg_epu16(a, b); }
  PXL_ALWAYS_INLINE static V minU8(V a, V b) { return _mm256_min_epu8(a, b); }
  PXL_ALWAYS_INLINE static V maxU8(V a, V b) { return _mm256_max_epu8(a, b); }
  PXL_ALWAYS_INLINE static V minU16(V a, V b) { return _mm256_min_epu16(a, b); }
  PXL_ALWAYS_INLINE static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V mulhiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  PXL_ALWAYS_INLINE static V madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
  PXL_ALWAYS_INLINE static V mulWidenLoU8(V a, V b) {
    const V z = _mm256_setzero_si256();
    return _mm256_mullo_epi16(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z));
  }
  PXL_ALWAYS_INLINE static V mulWidenHiU8(V a, V b) {
    const V z = _mm256_setzero_si256();
    return _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z));
  }

  // ---- Bits -----------------------------------------------------------------
  PXL_ALWAYS_INLINE static V andBits(V a, V b) { return _mm256_and_si256(a, b); }
  PXL_ALWAYS_INLINE static V orBits(V a, V b) { return _mm256_or_si256(a, b); }
  PXL_ALWAYS_INLINE static V xorBits(V a, V b) { return _mm256_xor_si256(a, b); }
  PXL_ALWAYS_INLINE static V andNotBits(V a, V b) { return _mm256_andnot_si256(a, b); }
  // The mask's bytes are 0 or 0xFF, so their top bits decide.
  PXL_ALWAYS_INLINE static V selectBytes(V mask, V ifSet, V otherwise) {
    return _mm256_blendv_epi8(otherwise, ifSet, mask);
  }
  template <int N> PXL_ALWAYS_INLINE static V srli16(V a) { return _mm256_srli_epi16(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srli32(V a) { return _mm256_srli_epi32(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srli64(V a) { return _mm256_srli_epi64(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V slli16(V a) { return _mm256_slli_epi16(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V slli32(V a) { return _mm256_slli_epi32(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V slli64(V a) { return _mm256_slli_epi64(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srai16(V a) { return _mm256_srai_epi16(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srai32(V a) { return _mm256_srai_epi32(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V shiftBytesDown(V a) { return _mm256_bsrli_epi128(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V shiftBytesUp(V a) { return _mm256_bslli_epi128(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V alignBytes(V hi, V lo) {
    static_assert(N > 0 && N < 16);
    return _mm256_alignr_epi8(hi, lo, N);
  }
  // The one operation that moves bytes between lanes.
  template <int N> PXL_ALWAYS_INLINE static V alignLanes(V a, V b) {
    static_assert(N >= 0 && N <= 2);
    if constexpr (N == 0) return a;
    else if constexpr (N == 1) return _mm256_permute2x128_si256(a, b, 0x21);
    else return b;
  }

  template <int N> PXL_ALWAYS_INLINE static V slli8(V a) {
    static_assert(N > 0 && N < 8);
    return _mm256_and_si256(_mm256_slli_epi16(a, N),
                            _mm256_set1_epi8(static_cast<char>(0xFF << N & 0xFF)));
  }
  template <int N> PXL_ALWAYS_INLINE static V insertShiftedRight8(V a, V b) {
    static_assert(N > 0 && N < 8);
    const V low = _mm256_set1_epi8(static_cast<char>(0xFF >> N));
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(b, N), low),
                           _mm256_andnot_si256(low, a));
  }

  // The vector's 16 * kLanes bytes as one row, lane 0 first, moved N < 16
  // places toward its end (Up) or its start (Down), zeros in: each lane
  // aligned against its neighbour lane (zero beyond the ends).
  template <int N> PXL_ALWAYS_INLINE static V shiftRowUp(V a) {
    static_assert(N > 0 && N < 16);
    return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(a, a, 0x08), 16 - N);
  }
  template <int N> PXL_ALWAYS_INLINE static V shiftRowDown(V a) {
    static_assert(N > 0 && N < 16);
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(a, a, 0x81), a, N);
  }

  // ---- Widening multiply-adds ------------------------------------------------
  static constexpr bool kWideningMultiplyAdd = false;
  PXL_ALWAYS_INLINE static V mulAddLow16(V acc, V a, V b) {
    return _mm256_add_epi32(acc, _mm256_unpacklo_epi16(_mm256_mullo_epi16(a, b),
                                                       _mm256_mulhi_epi16(a, b)));
  }
  PXL_ALWAYS_INLINE static V mulAddHigh16(V acc, V a, V b) {
    return _mm256_add_epi32(acc, _mm256_unpackhi_epi16(_mm256_mullo_epi16(a, b),
                                                       _mm256_mulhi_epi16(a, b)));
  }
  PXL_ALWAYS_INLINE static V evens16(V a, V b) {
    return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16),
                              _mm256_srai_epi32(_mm256_slli_epi32(b, 16), 16));
  }
  PXL_ALWAYS_INLINE static V odds16(V a, V b) {
    return _mm256_packs_epi32(_mm256_srai_epi32(a, 16), _mm256_srai_epi32(b, 16));
  }
  template <int N>
  PXL_ALWAYS_INLINE static V packsShifted32(V a, V b) {
    return _mm256_packs_epi32(_mm256_srai_epi32(a, N), _mm256_srai_epi32(b, N));
  }

  // ---- Interleaving and packing ---------------------------------------------
  PXL_ALWAYS_INLINE static V unpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
  PXL_ALWAYS_INLINE static V packs16(V a, V b) { return _mm256_packs_epi16(a, b); }
  PXL_ALWAYS_INLINE static V packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
  PXL_ALWAYS_INLINE static V packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
  // ---- Selecting and interleaved stores --------------------------------------
  PXL_ALWAYS_INLINE static V blendOddBytes(V a, V b) {
    return _mm256_blendv_epi8(a, b, _mm256_set1_epi16(static_cast<short>(0xFF00)));
  }
  // Byte j of lane k of a and b to p[32k + 2j] and p[32k + 2j + 1]: the
  // in-lane unpacks leave lane 0's pairs 0-7 and lane 1's 0-7 in one
  // register, the 128-bit permutes put them back in order.
  PXL_ALWAYS_INLINE static void storeInterleaved2(std::uint8_t* p, V a, V b) {
    const V lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32),
                        _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  // Byte j of lane k of a, b, c and d to p[64k + 4j] .. p[64k + 4j + 3].
  PXL_ALWAYS_INLINE static void storeInterleaved4(std::uint8_t* p, V a, V b, V c, V d) {
    const V abLo = _mm256_unpacklo_epi8(a, b), cdLo = _mm256_unpacklo_epi8(c, d);
    const V abHi = _mm256_unpackhi_epi8(a, b), cdHi = _mm256_unpackhi_epi8(c, d);
    // Quads 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27, 12-15 | 28-31.
    const V q0 = _mm256_unpacklo_epi16(abLo, cdLo), q1 = _mm256_unpackhi_epi16(abLo, cdLo);
    const V q2 = _mm256_unpacklo_epi16(abHi, cdHi), q3 = _mm256_unpackhi_epi16(abHi, cdHi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute2x128_si256(q0, q1, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32),
                        _mm256_permute2x128_si256(q2, q3, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64),
                        _mm256_permute2x128_si256(q0, q1, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 96),
                        _mm256_permute2x128_si256(q2, q3, 0x31));
  }

  template <int N>
  PXL_ALWAYS_INLINE static V packusShifted16(V a, V b) {
    return _mm256_packus_epi16(_mm256_srli_epi16(a, N), _mm256_srli_epi16(b, N));
  }

  // ---- Byte shuffles (kByteShuffle) -----------------------------------------
  // The 32-byte index at p (16 bytes per lane, read in place: an operand
  // in memory rather than a register kept or a broadcast per step).
  PXL_ALWAYS_INLINE static V shuffleIndex(const std::int8_t (&index)[32]) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
  }
  // Byte j of each lane: 0 where byte j of the index has its top bit set,
  // else byte (index & 15) of the same lane of a.
  PXL_ALWAYS_INLINE static V shuffle8(V a, V index) { return _mm256_shuffle_epi8(a, index); }
  // Per 16-bit lane: a0 * b0 + a1 * b1 of unsigned bytes a and signed bytes
  // b, saturated to 16 bits signed.
  PXL_ALWAYS_INLINE static V maddubs16(V a, V b) { return _mm256_maddubs_epi16(a, b); }
  // 16-bit element j of each lane from b where bit j of Mask is set, else a.
  template <int Mask>
  PXL_ALWAYS_INLINE static V blend16(V a, V b) { return _mm256_blend_epi16(a, b, Mask); }


  // ---- 16-bit samples ---------------------------------------------------------
  PXL_ALWAYS_INLINE static V maxU16(V a, V b) { return _mm256_max_epu16(a, b); }
  using Count = __m128i;
  PXL_ALWAYS_INLINE static Count count(int n) { return _mm_cvtsi32_si128(n); }
  PXL_ALWAYS_INLINE static V srl16(V a, Count n) { return _mm256_srl_epi16(a, n); }
  PXL_ALWAYS_INLINE static V sll16(V a, Count n) { return _mm256_sll_epi16(a, n); }
  // Byte j of lane k of a, b and c to p[48k + 3j] .. p[48k + 3j + 2]: three
  // shuffles per 16 output bytes, then the lanes' runs put in order.
  PXL_ALWAYS_INLINE static void storeInterleaved3(std::uint8_t* p, V a, V b, V c) {
    storeInterleaved3Of(p, a, b, c, kAvx2Interleave8.index);
  }
  // 16-bit element j of lane k of a, b and c to the words at p[48k + 6j],
  // p[48k + 6j + 2] and p[48k + 6j + 4].
  PXL_ALWAYS_INLINE static void storeInterleaved3x16(std::uint8_t* p, V a, V b, V c) {
    storeInterleaved3Of(p, a, b, c, kAvx2Interleave16.index);
  }
 private:
  PXL_ALWAYS_INLINE static void storeInterleaved3Of(std::uint8_t* p, V a, V b, V c,
                                                   const std::int8_t (&index)[3][3][32]) {
    V out[3];
    for (int i = 0; i < 3; ++i)
      out[i] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, shuffleIndex(index[i][0])),
                                               _mm256_shuffle_epi8(b, shuffleIndex(index[i][1]))),
                               _mm256_shuffle_epi8(c, shuffleIndex(index[i][2])));
    // Lane 0's runs 0, 1, 2, then lane 1's.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute2x128_si256(out[0], out[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32),
                        _mm256_permute2x128_si256(out[2], out[0], 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64),
                        _mm256_permute2x128_si256(out[1], out[2], 0x31));
  }
  PXL_ALWAYS_INLINE static V gatherUnitByte(V a, V b, V c, int unitByte) {
    const auto& index = kAvx2UnitShuffles.index[unitByte];
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, shuffleIndex(index[0])),
                                           _mm256_shuffle_epi8(b, shuffleIndex(index[1]))),
                           _mm256_shuffle_epi8(c, shuffleIndex(index[2])));
  }
};

}  // namespace
}  // namespace pxl::simd

#endif  // PXL_ARCH_X86_64
