// The vector operations of the kernels, SSE2 form (struct Sse2).
//
// Every kernel row of every family is written once over an operation set O
// (this one, Avx2 in avx2.h, Neon in neon.h): the three have the same
// members with the same meanings. A vector O::V is O::kLanes lanes of 16
// bytes, and every operation acts on each 16-byte lane on its own, with
// the meaning of the SSE2 instruction it is named after; loads and stores
// say how lanes map to memory. Lanes are numbered from the low address.
//
// Internal linkage: every kernel file compiles its own copy with its own
// target options, so no copy built for a wider set can stand in for
// baseline code. Only kernel files of the x86-64 sets include this.
#pragma once

#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace pxl::simd {
namespace {

struct Sse2 {
  using V = __m128i;
  static constexpr int kLanes = 1;
  // Whether the set has shuffle8, maddubs16 and blend16 (SSE2 has not).
  static constexpr bool kByteShuffle = false;
  // Whether a byte multiply-add (AVX2's maddubs16) is one instruction; SSE2 has
  // none, so rows take their other form.
  static constexpr bool kByteMultiplyAdd = false;

  // ---- Memory ---------------------------------------------------------------
  // Lane k holds the 16 bytes at p + k * laneBytes.
  PXL_ALWAYS_INLINE static V load(const std::uint8_t* p, std::ptrdiff_t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // Lane k holds the 8 bytes at p + k * laneBytes in its low half, zeros above.
  PXL_ALWAYS_INLINE static V load8(const std::uint8_t* p, std::ptrdiff_t) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  }
  // Lane k holds word(p + k * laneBytes) in its low 32 bits, zeros above.
  template <typename Word>
  PXL_ALWAYS_INLINE static V low32(const std::uint8_t* p, std::ptrdiff_t, Word word) {
    return _mm_cvtsi32_si128(static_cast<int>(word(p)));
  }
  // Every lane holds the 16 bytes at p.
  PXL_ALWAYS_INLINE static V broadcast16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // The 16 bytes of lane k to p + k * laneStride.
  PXL_ALWAYS_INLINE static void store16(std::uint8_t* p, std::ptrdiff_t, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  // The low 8 bytes of lane k to p + k * laneStride.
  PXL_ALWAYS_INLINE static void store8(std::uint8_t* p, std::ptrdiff_t, V v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  }
  // Bytes 0 .. 7 of lane k to p + 8k, bytes 8 .. 15 to p + 8 * (kLanes + k):
  // with one lane, the 16 bytes in order.
  // store16 with a streaming store, which sends the bytes to memory
  // without reading their cache line first or keeping it cached; p (and
  // each lane's address) 16-byte aligned. A call that streams ends with
  // simd::endStreamingStores() (frame/simd/streaming.h).
  static constexpr bool kStreamingStores = true;
  PXL_ALWAYS_INLINE static void stream16(std::uint8_t* p, std::ptrdiff_t, V v) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
  }
  PXL_ALWAYS_INLINE static void storeHalves(std::uint8_t* p, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  // 48 bytes of sixteen 3-byte units per lane (lane k's at p + k *
  // laneBytes) split into the units' first, second and third bytes: byte
  // 3i + c to byte i of `first`, `second`, `third` for c = 0, 1, 2. Four
  // interleaving steps take each byte where it belongs.
  PXL_ALWAYS_INLINE static void splitUnits(const std::uint8_t* p, std::ptrdiff_t laneBytes,
                                           V& first, V& second, V& third) {
    V a = load(p, laneBytes), b = load(p + 16, laneBytes), c = load(p + 32, laneBytes);
    PXL_UNROLL_ALL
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

  // ---- Constants ------------------------------------------------------------
  PXL_ALWAYS_INLINE static V zero() { return _mm_setzero_si128(); }
  PXL_ALWAYS_INLINE static V set8(int x) { return _mm_set1_epi8(static_cast<char>(x)); }
  PXL_ALWAYS_INLINE static V set16(int x) { return _mm_set1_epi16(static_cast<short>(x)); }
  PXL_ALWAYS_INLINE static V set32(std::int32_t x) { return _mm_set1_epi32(x); }

  // ---- Comparisons ----------------------------------------------------------
  PXL_ALWAYS_INLINE static V cmpeq8(V a, V b) { return _mm_cmpeq_epi8(a, b); }
  PXL_ALWAYS_INLINE static V cmpeq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  // Bit 16k + j set when byte j of lane k of a equals that of b.
  PXL_ALWAYS_INLINE static std::uint32_t equalBytes(V a, V b) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
  }
  static constexpr std::uint32_t kAllBytes = 0xFFFFu;

  // ---- Arithmetic (wrapping unless named saturating) ------------------------
  PXL_ALWAYS_INLINE static V add8(V a, V b) { return _mm_add_epi8(a, b); }
  PXL_ALWAYS_INLINE static V add16(V a, V b) { return _mm_add_epi16(a, b); }
  PXL_ALWAYS_INLINE static V add32(V a, V b) { return _mm_add_epi32(a, b); }
  PXL_ALWAYS_INLINE static V sub8(V a, V b) { return _mm_sub_epi8(a, b); }
  PXL_ALWAYS_INLINE static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  PXL_ALWAYS_INLINE static V sub32(V a, V b) { return _mm_sub_epi32(a, b); }
  PXL_ALWAYS_INLINE static V addsU8(V a, V b) { return _mm_adds_epu8(a, b); }
  PXL_ALWAYS_INLINE static V subsU8(V a, V b) { return _mm_subs_epu8(a, b); }
  PXL_ALWAYS_INLINE static V addsU16(V a, V b) { return _mm_adds_epu16(a, b); }
  PXL_ALWAYS_INLINE static V subsU16(V a, V b) { return _mm_subs_epu16(a, b); }
  // (a + b + 1) >> 1 without overflow, unsigned.
  PXL_ALWAYS_INLINE static V avgU8(V a, V b) { return _mm_avg_epu8(a, b); }
  PXL_ALWAYS_INLINE static V avgU16(V a, V b) { return _mm_avg_epu16(a, b); }
  PXL_ALWAYS_INLINE static V minU8(V a, V b) { return _mm_min_epu8(a, b); }
  PXL_ALWAYS_INLINE static V maxU8(V a, V b) { return _mm_max_epu8(a, b); }
  // a - (a -sat b) is min(a, b) for unsigned 16-bit elements.
  PXL_ALWAYS_INLINE static V minU16(V a, V b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
  // Low 16 bits of the products; high 16 bits of the unsigned products.
  PXL_ALWAYS_INLINE static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V mulhiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
  // Per 32-bit lane: a0 * b0 + a1 * b1 of its signed 16-bit halves.
  PXL_ALWAYS_INLINE static V madd16(V a, V b) { return _mm_madd_epi16(a, b); }
  // 16-bit products of the unsigned bytes 0 .. 7 (Lo) or 8 .. 15 (Hi) of
  // each lane of a and b.
  PXL_ALWAYS_INLINE static V mulWidenLoU8(V a, V b) {
    const V z = _mm_setzero_si128();
    return _mm_mullo_epi16(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z));
  }
  PXL_ALWAYS_INLINE static V mulWidenHiU8(V a, V b) {
    const V z = _mm_setzero_si128();
    return _mm_mullo_epi16(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z));
  }

  // ---- Bits -----------------------------------------------------------------
  PXL_ALWAYS_INLINE static V andBits(V a, V b) { return _mm_and_si128(a, b); }
  PXL_ALWAYS_INLINE static V orBits(V a, V b) { return _mm_or_si128(a, b); }
  PXL_ALWAYS_INLINE static V xorBits(V a, V b) { return _mm_xor_si128(a, b); }
  // ~a & b.
  PXL_ALWAYS_INLINE static V andNotBits(V a, V b) { return _mm_andnot_si128(a, b); }
  // Byte j from ifSet where byte j of mask is 0xFF, from otherwise where it
  // is 0 (every mask byte is one of the two).
  PXL_ALWAYS_INLINE static V selectBytes(V mask, V ifSet, V otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
  }
  // Shifts by a constant; a logical shift by the element width or more gives
  // zeros, an arithmetic one copies the sign.
  template <int N> PXL_ALWAYS_INLINE static V srli16(V a) { return _mm_srli_epi16(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srli32(V a) { return _mm_srli_epi32(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srli64(V a) { return _mm_srli_epi64(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V slli16(V a) { return _mm_slli_epi16(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V slli32(V a) { return _mm_slli_epi32(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V slli64(V a) { return _mm_slli_epi64(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srai16(V a) { return _mm_srai_epi16(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V srai32(V a) { return _mm_srai_epi32(a, N); }
  // Each lane's bytes moved N places toward byte 0 (Down) or 15 (Up), zeros in.
  template <int N> PXL_ALWAYS_INLINE static V shiftBytesDown(V a) { return _mm_srli_si128(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V shiftBytesUp(V a) { return _mm_slli_si128(a, N); }
  // Each lane: bytes N .. N + 15 of the 32 bytes lo, hi (lo's first), 0 < N < 16.
  template <int N> PXL_ALWAYS_INLINE static V alignBytes(V hi, V lo) {
    static_assert(N > 0 && N < 16);
    return _mm_or_si128(_mm_srli_si128(lo, N), _mm_slli_si128(hi, 16 - N));
  }
  // Lane k: lane N + k of a's lanes followed by b's, 0 <= N <= kLanes (with
  // one lane, a or b).
  template <int N> PXL_ALWAYS_INLINE static V alignLanes(V a, V b) {
    static_assert(N == 0 || N == 1);
    if constexpr (N == 0) return a;
    else return b;
  }

  // Bytes shifted left by N < 8 (zeros in), and bytes of b shifted right
  // by N < 8 with the top N bits of the bytes of a above them:
  // (b >> N) | (a & ~(0xFF >> N)).
  template <int N> PXL_ALWAYS_INLINE static V slli8(V a) {
    static_assert(N > 0 && N < 8);
    return _mm_and_si128(_mm_slli_epi16(a, N), _mm_set1_epi8(static_cast<char>(0xFF << N & 0xFF)));
  }
  template <int N> PXL_ALWAYS_INLINE static V insertShiftedRight8(V a, V b) {
    static_assert(N > 0 && N < 8);
    const V low = _mm_set1_epi8(static_cast<char>(0xFF >> N));
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(b, N), low), _mm_andnot_si128(low, a));
  }

  // The vector's 16 * kLanes bytes as one row, lane 0 first, moved N
  // places toward its end (Up) or its start (Down), zeros in; with one
  // lane, shiftBytesUp and shiftBytesDown.
  template <int N> PXL_ALWAYS_INLINE static V shiftRowUp(V a) { return _mm_slli_si128(a, N); }
  template <int N> PXL_ALWAYS_INLINE static V shiftRowDown(V a) { return _mm_srli_si128(a, N); }

  // ---- Widening multiply-adds ------------------------------------------------
  // Whether mulAddLow16/mulAddHigh16 are single instructions (they are not
  // here: a row keeps its multiply-adds of 16-bit pairs).
  static constexpr bool kWideningMultiplyAdd = false;
  // Per lane: 32-bit element i of acc plus the product of the signed 16-bit
  // elements i of a and b, for i = 0 .. 3 (Low) or 4 .. 7 (High).
  PXL_ALWAYS_INLINE static V mulAddLow16(V acc, V a, V b) {
    return _mm_add_epi32(acc, _mm_unpacklo_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epi16(a, b)));
  }
  PXL_ALWAYS_INLINE static V mulAddHigh16(V acc, V a, V b) {
    return _mm_add_epi32(acc, _mm_unpackhi_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epi16(a, b)));
  }
  // Per lane: the even (0, 2, 4, 6) or odd 16-bit elements of a, then those
  // of b.
  PXL_ALWAYS_INLINE static V evens16(V a, V b) {
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
  }
  PXL_ALWAYS_INLINE static V odds16(V a, V b) {
    return _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
  }
  // packs32(srai32<N>(a), srai32<N>(b)).
  template <int N>
  PXL_ALWAYS_INLINE static V packsShifted32(V a, V b) {
    return _mm_packs_epi32(_mm_srai_epi32(a, N), _mm_srai_epi32(b, N));
  }

  // ---- Interleaving and packing ---------------------------------------------
  PXL_ALWAYS_INLINE static V unpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
  // Signed saturation to the narrower signed type / to unsigned bytes; a's
  // elements first, then b's.
  PXL_ALWAYS_INLINE static V packs16(V a, V b) { return _mm_packs_epi16(a, b); }
  PXL_ALWAYS_INLINE static V packs32(V a, V b) { return _mm_packs_epi32(a, b); }
  PXL_ALWAYS_INLINE static V packus16(V a, V b) { return _mm_packus_epi16(a, b); }
  // ---- Selecting and interleaved stores --------------------------------------
  // The even bytes of a and the odd bytes of b.
  PXL_ALWAYS_INLINE static V blendOddBytes(V a, V b) {
    return selectBytes(_mm_set1_epi16(static_cast<short>(0xFF00)), b, a);
  }
  // Byte j of lane k of a and b to p[32k + 2j] and p[32k + 2j + 1]: the
  // 16 * kLanes byte pairs in order.
  PXL_ALWAYS_INLINE static void storeInterleaved2(std::uint8_t* p, V a, V b) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_unpackhi_epi8(a, b));
  }
  // Byte j of lane k of a, b, c and d to p[64k + 4j] .. p[64k + 4j + 3].
  PXL_ALWAYS_INLINE static void storeInterleaved4(std::uint8_t* p, V a, V b, V c, V d) {
    const V abLo = _mm_unpacklo_epi8(a, b), cdLo = _mm_unpacklo_epi8(c, d);
    const V abHi = _mm_unpackhi_epi8(a, b), cdHi = _mm_unpackhi_epi8(c, d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi16(abLo, cdLo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_unpackhi_epi16(abLo, cdLo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm_unpacklo_epi16(abHi, cdHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48), _mm_unpackhi_epi16(abHi, cdHi));
  }

  // packus16(srli16<N>(a), srli16<N>(b)).
  template <int N>
  PXL_ALWAYS_INLINE static V packusShifted16(V a, V b) {
    return _mm_packus_epi16(_mm_srli_epi16(a, N), _mm_srli_epi16(b, N));
  }

  // ---- 16-bit samples ---------------------------------------------------------
  // Unsigned 16-bit maximum: (a -sat b) + b.
  PXL_ALWAYS_INLINE static V maxU16(V a, V b) { return _mm_add_epi16(_mm_subs_epu16(a, b), b); }
  // A shift count set once and used by many shifts: srl16 and sll16 shift
  // every 16-bit element by n (0 .. 16; 16 gives zeros).
  using Count = __m128i;
  PXL_ALWAYS_INLINE static Count count(int n) { return _mm_cvtsi32_si128(n); }
  PXL_ALWAYS_INLINE static V srl16(V a, Count n) { return _mm_srl_epi16(a, n); }
  PXL_ALWAYS_INLINE static V sll16(V a, Count n) { return _mm_sll_epi16(a, n); }
  // Byte j of lane k of a, b and c to p[48k + 3j] .. p[48k + 3j + 2]: the
  // bytes interleaved as units of four (the fourth zero), each pair of
  // units in 64 bits closed up to 6 bytes, each pair of those to 12, and
  // the four 12-byte runs joined into 48 bytes.
  PXL_ALWAYS_INLINE static void storeInterleaved3(std::uint8_t* p, V a, V b, V c) {
    const V z = _mm_setzero_si128();
    const V abLo = _mm_unpacklo_epi8(a, b), abHi = _mm_unpackhi_epi8(a, b);
    const V cLo = _mm_unpacklo_epi8(c, z), cHi = _mm_unpackhi_epi8(c, z);
    const V low32 = _mm_set_epi32(0, -1, 0, -1);
    const auto close = [low32](V units) {
      // 3-byte units at bytes 0, 4 (and 8, 12) to bytes 0, 3 (8, 11).
      const V six = _mm_or_si128(_mm_and_si128(units, low32),
                                 _mm_srli_epi64(_mm_andnot_si128(low32, units), 8));
      return closeHalves(six);
    };
    storeRuns12(p, close(_mm_unpacklo_epi16(abLo, cLo)), close(_mm_unpackhi_epi16(abLo, cLo)),
                close(_mm_unpacklo_epi16(abHi, cHi)), close(_mm_unpackhi_epi16(abHi, cHi)));
  }
  // 16-bit element j of lane k of a, b and c to the words at p[48k + 6j],
  // p[48k + 6j + 2] and p[48k + 6j + 4]: units of four words (the fourth
  // zero), each closed up as above.
  PXL_ALWAYS_INLINE static void storeInterleaved3x16(std::uint8_t* p, V a, V b, V c) {
    const V z = _mm_setzero_si128();
    const V abLo = _mm_unpacklo_epi16(a, b), abHi = _mm_unpackhi_epi16(a, b);
    const V cLo = _mm_unpacklo_epi16(c, z), cHi = _mm_unpackhi_epi16(c, z);
    storeRuns12(p, closeHalves(_mm_unpacklo_epi32(abLo, cLo)),
                closeHalves(_mm_unpackhi_epi32(abLo, cLo)),
                closeHalves(_mm_unpacklo_epi32(abHi, cHi)),
                closeHalves(_mm_unpackhi_epi32(abHi, cHi)));
  }

 private:
  // Bytes 0 .. 5 and 8 .. 13 to bytes 0 .. 11, zeros above.
  PXL_ALWAYS_INLINE static V closeHalves(V v) {
    const V low64 = _mm_set_epi32(0, 0, -1, -1);
    return _mm_or_si128(_mm_and_si128(v, low64), _mm_srli_si128(_mm_andnot_si128(low64, v), 2));
  }
  // Bytes 0 .. 11 of r0, r1, r2, r3 (zeros above) as 48 bytes at p.
  PXL_ALWAYS_INLINE static void storeRuns12(std::uint8_t* p, V r0, V r1, V r2, V r3) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(r0, _mm_slli_si128(r1, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16),
                     _mm_or_si128(_mm_srli_si128(r1, 4), _mm_slli_si128(r2, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32),
                     _mm_or_si128(_mm_srli_si128(r2, 8), _mm_slli_si128(r3, 4)));
  }
};

}  // namespace
}  // namespace pxl::simd

#endif  // PXL_ARCH_X86_64
