// The AVX2 kernels: every row in 256-bit steps of two 16-byte lanes, each
// lane on its own block of the row, then at most one 128-bit step per
// kernel (VEX-encoded here), finished by the scalar reference rows. This
// file alone is compiled with AVX2 enabled; everything in it except the
// table has internal linkage, so none of its code can be merged into or
// inlined by baseline code. The table is only read after the processor
// record reported AVX2.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include <immintrin.h>

#include "yuv/kernels/kernels.h"
#include "yuv/kernels/ops128.h"
#include "yuv/kernels/simd_kernels.h"

namespace pxl::yuv::kernels {

namespace {

// Byte shuffles that gather byte 3i + c of 48 bytes (three 16-byte
// registers) into byte i: for each output c, one shuffle per input
// register, bytes from elsewhere zeroed (index with the top bit set). Every
// shuffle index of this file is 32 bytes, the same 16 for both lanes.
struct UnitShuffles {
  alignas(32) std::int8_t index[3][3][32];
  constexpr UnitShuffles() : index{} {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 32; ++i) {
          const int source = 3 * (i % 16) + c - 16 * r;
          index[c][r][i] = static_cast<std::int8_t>(source >= 0 && source < 16 ? source : -128);
        }
  }
};
constexpr UnitShuffles kUnitShuffles{};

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
constexpr QuarterShuffles kUyvLumaU(1, -1, 0, -1);   // (Y, U) 16-bit pairs
constexpr QuarterShuffles kUyvLumaV(1, -1, 2, -1);   // (Y, V)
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

struct Ops256 {
  using V = __m256i;
  static constexpr int kLanes = 2;

  PXL_ALWAYS_INLINE static __m128i load128(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // Lane k holds the 16 bytes at p + k * laneBytes.
  PXL_ALWAYS_INLINE static V load(const std::uint8_t* p, std::ptrdiff_t laneBytes) {
    if (laneBytes == 16) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load128(p)), load128(p + laneBytes),
                                   1);
  }
  template <typename Word>
  PXL_ALWAYS_INLINE static V low32(const std::uint8_t* p, std::ptrdiff_t laneBytes, Word word) {
    return _mm256_setr_epi32(static_cast<int>(word(p)), 0, 0, 0,
                             static_cast<int>(word(p + laneBytes)), 0, 0, 0);
  }
  // Bytes 0 .. 7 of lane k to p + 8k, bytes 8 .. 15 to p + 16 + 8k.
  PXL_ALWAYS_INLINE static void storeHalves(std::uint8_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute4x64_epi64(v, 0xD8));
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
  PXL_ALWAYS_INLINE static std::uint32_t equalBytes(V a, V b) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
  }
  static constexpr std::uint32_t kAllBytes = 0xFFFFFFFFu;


  PXL_ALWAYS_INLINE static V gather(V a, V b, V c, int unitByte) {
    const auto mask = [unitByte](int r) {
      return _mm256_load_si256(reinterpret_cast<const __m256i*>(kUnitShuffles.index[unitByte][r]));
    };
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(a, mask(0)), _mm256_shuffle_epi8(b, mask(1))),
        _mm256_shuffle_epi8(c, mask(2)));
  }

  // 48 bytes of sixteen 3-byte units per lane split into the units' first,
  // second and third bytes.
  PXL_ALWAYS_INLINE static void splitUnits(const std::uint8_t* p, std::ptrdiff_t laneBytes,
                                           V& first, V& second, V& third) {
    const V a = load(p, laneBytes), b = load(p + 16, laneBytes), c = load(p + 32, laneBytes);
    first = gather(a, b, c, 0);
    second = gather(a, b, c, 1);
    third = gather(a, b, c, 2);
  }

  PXL_ALWAYS_INLINE static V fromLane(__m128i v) { return _mm256_broadcastsi128_si256(v); }
  PXL_ALWAYS_INLINE static V zero() { return _mm256_setzero_si256(); }
  PXL_ALWAYS_INLINE static V set8(int x) { return _mm256_set1_epi8(static_cast<char>(x)); }
  PXL_ALWAYS_INLINE static V set16(int x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  PXL_ALWAYS_INLINE static V set32(std::int32_t x) { return _mm256_set1_epi32(x); }

  PXL_ALWAYS_INLINE static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
  PXL_ALWAYS_INLINE static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
  PXL_ALWAYS_INLINE static V subsU16(V a, V b) { return _mm256_subs_epu16(a, b); }
  PXL_ALWAYS_INLINE static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
  PXL_ALWAYS_INLINE static V andBits(V a, V b) { return _mm256_and_si256(a, b); }
  PXL_ALWAYS_INLINE static V orBits(V a, V b) { return _mm256_or_si256(a, b); }
  template <int N>
  PXL_ALWAYS_INLINE static V srli16(V a) { return _mm256_srli_epi16(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V slli32(V a) { return _mm256_slli_epi32(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V srai32(V a) { return _mm256_srai_epi32(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V shiftBytesDown(V a) { return _mm256_bsrli_epi128(a, N); }
  template <int N>
  PXL_ALWAYS_INLINE static V shiftBytesUp(V a) { return _mm256_bslli_epi128(a, N); }

  PXL_ALWAYS_INLINE static V unpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
  PXL_ALWAYS_INLINE static V packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
  PXL_ALWAYS_INLINE static V packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
};

// The AVX2 rows: the shared SIMD rows, with UYVY to planes replaced by a
// form that needs byte multiply-adds (SSSE3) and word blends (SSE4.1).
struct Avx2Rows : SimdRows<Ops256> {
  using V = __m256i;

  // Red, green and blue sums of eight pixels per lane, times 8 in 32-bit
  // lanes, for one chroma scale: per channel the luma term, the offset
  // times 8 and a multiply-add of (8u, 8v) pairs.
  struct Scaled {
    V offset[3];  // 8 * offset per channel
    V chroma[3];  // per channel (factor of U, factor of V), 16-bit pairs
    Scaled(const ColourMatrix& m, const ChromaCoefficients& c) noexcept
        : offset{_mm256_set1_epi32(8 * m.redOffset), _mm256_set1_epi32(8 * m.greenOffset),
                 _mm256_set1_epi32(8 * m.blueOffset)},
          chroma{pair(0, c.redFromV), pair(c.greenFromU, c.greenFromV), pair(c.blueFromU, 0)} {}
    static V pair(std::int32_t low, std::int32_t high) {
      return _mm256_set1_epi32(static_cast<std::int32_t>(
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
    }
    PXL_ALWAYS_INLINE V sum(int channel, V lumaTerm, V chroma8) const {
      return _mm256_add_epi32(_mm256_add_epi32(lumaTerm, offset[channel]),
                              _mm256_madd_epi16(chroma8, this->chroma[channel]));
    }
  };

  // Sixteen pixels 2k + 1 .. 2k + 16 from the 32 bytes of groups k ..
  // k + 7 and the 32 bytes 4 further on, lane j on groups k + 4j ..
  // k + 4j + 3. Byte multiply-adds with the weights (0, 8) and (8, 0) take
  // each 2-byte pair to 8 * its luma or 8 * its chroma. In 32-bit lane j
  // of the first load's chroma lies group k + j (U, V), of the second's
  // group k + j + 1: their sum is the chroma of odd pixel 2(k + j) + 1
  // (scale 2), the second alone that of even pixel 2(k + j) + 2 (scale 1).
  // Every sum is 8 times the scalar one, so its top 16 bits are the
  // scalar sum shifted by 13 (it fits 16 bits signed, and 8 times it fits
  // 32); the odd pixels' words and the even pixels' are blended into pixel
  // order and left for a saturating pack.
  PXL_ALWAYS_INLINE static void uyvySixteen(const std::uint8_t* group, const Scaled& pair,
                                            const Scaled& single, V lumaOdd, V lumaEven,
                                            V words[3]) {
    const V takeLuma = _mm256_set1_epi16(0x0800);   // bytes (0, 8)
    const V takeChroma = _mm256_set1_epi16(0x0008); // bytes (8, 0)
    const V here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group));
    const V ahead = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group + 4));
    const V oddLumas = _mm256_madd_epi16(_mm256_maddubs_epi16(here, takeLuma), lumaOdd);
    const V evenLumas = _mm256_madd_epi16(_mm256_maddubs_epi16(ahead, takeLuma), lumaEven);
    const V next = _mm256_maddubs_epi16(ahead, takeChroma);
    const V sums = _mm256_add_epi16(_mm256_maddubs_epi16(here, takeChroma), next);
    for (int c = 0; c < 3; ++c) {
      const V odd = pair.sum(c, oddLumas, sums);
      const V even = single.sum(c, evenLumas, next);
      words[c] = _mm256_blend_epi16(_mm256_srli_epi32(odd, 16), even, 0xAA);
    }
  }

  // 16 interpolated pairs per step, pixels 2k + 1 .. 2k + 32. A step reads
  // bytes 4k .. 4k + 67; pair k + 15 < pairs puts byte 4k + 68 within the
  // row.
  static std::ptrdiff_t uyvyPairs(std::ptrdiff_t k, std::ptrdiff_t pairs, const std::uint8_t* s,
                                  const ColourMatrix& m, PlaneRows out) {
    if (k + 16 > pairs) return k;
    const Scaled pair(m, m.pair), single(m, m.single);
    const V lumaOdd = Scaled::pair(0, m.luma);   // (8y, 8y') -> 8 * luma * y'
    const V lumaEven = Scaled::pair(m.luma, 0);  // -> 8 * luma * y
    std::uint8_t* const planes[3] = {out.red, out.green, out.blue};
    Steps steps(k, pairs, 16);
    for (; steps.more(); steps.next()) {
      const std::uint8_t* group = s + 4 * steps.at();
      V first[3], second[3];
      uyvySixteen(group, pair, single, lumaOdd, lumaEven, first);
      uyvySixteen(group + 32, pair, single, lumaOdd, lumaEven, second);
      for (int c = 0; c < 3; ++c)
        Ops256::storeHalves(planes[c] + 2 * steps.at() + 1,
                            _mm256_packus_epi16(first[c], second[c]));
    }
    return steps.reached();
  }

  // A shuffle index of 32 bytes, the same 16 for both lanes, read where
  // it is used (an operand in memory rather than a register kept or a
  // broadcast per step).
  PXL_ALWAYS_INLINE static V shuffle(const std::int8_t (&index)[32]) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
  }

  // UYV: 32 pixels per step, 16 per lane (lane 1 on the 48 bytes after
  // lane 0's), each quarter of a lane shuffled from one load straight into
  // its (luma, u) and (luma, v) pairs. One multiply-add of a pair gives the
  // luma product with the one chroma product of red (v) or blue (u); green
  // adds its v product from a second one. The sums are the scalar
  // formula's 32-bit integers, only added in another order.
  static std::ptrdiff_t uyvToPlanes(std::ptrdiff_t i, const std::uint8_t* s, std::int32_t width,
                                    const ColourMatrix& m, PlaneRows out) {
    const std::ptrdiff_t pixels = threeBytePixels(width);
    if (i + 32 > pixels) return i;
    const ChromaCoefficients& c = m.single;
    const V redFactors = Scaled::pair(m.luma, c.redFromV);
    const V greenFactors = Scaled::pair(m.luma, c.greenFromU);
    const V greenFromV = Scaled::pair(0, c.greenFromV);
    const V blueFactors = Scaled::pair(m.luma, c.blueFromU);
    const V offset[3] = {_mm256_set1_epi32(m.redOffset), _mm256_set1_epi32(m.greenOffset),
                         _mm256_set1_epi32(m.blueOffset)};
    std::uint8_t* const planes[3] = {out.red, out.green, out.blue};
    Steps steps(i, pixels, 32);
    for (; steps.more(); steps.next()) {
      const std::ptrdiff_t at = steps.at();
      // Per channel the words of quarters 0, 1 and then of 2, 3, packed
      // as soon as both are done, so that few sums are live at once.
      V words[2][3];
      for (int h = 0; h < 2; ++h) {
        V shifted[2][3];
        for (int half = 0; half < 2; ++half) {
          const int q = 2 * h + half;
          const V bytes = Ops256::load(s + 3 * at + kQuarterLoad[q], 48);
          const V lumaU = _mm256_shuffle_epi8(bytes, shuffle(kUyvLumaU.index[q]));
          const V lumaV = _mm256_shuffle_epi8(bytes, shuffle(kUyvLumaV.index[q]));
          const V sums[3] = {
              _mm256_madd_epi16(lumaV, redFactors),
              _mm256_add_epi32(_mm256_madd_epi16(lumaU, greenFactors),
                               _mm256_madd_epi16(lumaV, greenFromV)),
              _mm256_madd_epi16(lumaU, blueFactors)};
          for (int ch = 0; ch < 3; ++ch)
            shifted[half][ch] =
                _mm256_srai_epi32(_mm256_add_epi32(sums[ch], offset[ch]), kFractionBits);
        }
        for (int ch = 0; ch < 3; ++ch)
          words[h][ch] = _mm256_packs_epi32(shifted[0][ch], shifted[1][ch]);
      }
      for (int ch = 0; ch < 3; ++ch)
        Ops256::store16(planes[ch] + at, 16, _mm256_packus_epi16(words[0][ch], words[1][ch]));
    }
    return steps.reached();
  }

  // UYYVYY: 8 blended groups per step (pixels 4k .. 4k + 31). Pixel j of
  // a group takes its chroma as the blend (4 - j) * C + j * C' of the
  // group's samples C and the next group's C' (quad scale), pixel 0 as C
  // alone (single scale). The blend is folded into the factors: one
  // multiply-add of the pairs (U, U') or (V, V') with ((4 - j) * f, j * f)
  // is f times the blended sample, exactly as the scalar product (every
  // such factor fits 16 bits). Each 16-byte load holds two groups and the
  // chroma of the group after them; the four loads of a step are groups
  // (k, k + 1) and (k + 4, k + 5) in one register, (k + 2, k + 3) and
  // (k + 6, k + 7) in another, so that packing leaves the pixels in order.
  // A step reads bytes 6k .. 6k + 51, as the shared rows' step of eight
  // groups does.
  struct UyyvyyFactors {
    V luma, red, greenU, greenV, blue, offset[3];
    UyyvyyFactors(const ColourMatrix& m) noexcept
        : luma(Scaled::pair(m.luma, 0)),
          red(blend(m, &ChromaCoefficients::redFromV)),
          greenU(blend(m, &ChromaCoefficients::greenFromU)),
          greenV(blend(m, &ChromaCoefficients::greenFromV)),
          blue(blend(m, &ChromaCoefficients::blueFromU)),
          offset{_mm256_set1_epi32(m.redOffset), _mm256_set1_epi32(m.greenOffset),
                 _mm256_set1_epi32(m.blueOffset)} {}
    // Per pixel j of a group: (f_single, 0) for j = 0, else
    // ((4 - j) * f_quad, j * f_quad); the quad factors lie within +-4200.
    // Built with vector operations: the kernel runs once per row.
    static V blend(const ColourMatrix& m, std::int32_t ChromaCoefficients::*factor) {
      const V weights = _mm256_setr_epi16(0, 0, 3, 1, 2, 2, 1, 3, 0, 0, 3, 1, 2, 2, 1, 3);
      const V quad = _mm256_mullo_epi16(
          _mm256_set1_epi16(static_cast<short>(m.quad.*factor)), weights);
      const V single = _mm256_set1_epi32(static_cast<std::uint16_t>(m.single.*factor));
      return _mm256_blend_epi16(quad, single, 0x03);
    }
  };

  // The shifted red, green and blue sums of the four pixels of one group
  // per lane, the group at byte 6 * g of each lane's load.
  PXL_ALWAYS_INLINE static void uyyvyyGroup(V bytes, int g, const UyyvyyFactors& f,
                                            V (&shifted)[3]) {
    const V lumaTerm =
        _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, shuffle(kUyyvyy.lumas[g])), f.luma);
    const V u = _mm256_shuffle_epi8(bytes, shuffle(kUyyvyy.u[g]));
    const V v = _mm256_shuffle_epi8(bytes, shuffle(kUyyvyy.v[g]));
    const V sums[3] = {
        _mm256_add_epi32(lumaTerm, _mm256_madd_epi16(v, f.red)),
        _mm256_add_epi32(_mm256_add_epi32(lumaTerm, _mm256_madd_epi16(u, f.greenU)),
                         _mm256_madd_epi16(v, f.greenV)),
        _mm256_add_epi32(lumaTerm, _mm256_madd_epi16(u, f.blue))};
    for (int ch = 0; ch < 3; ++ch)
      shifted[ch] = _mm256_srai_epi32(_mm256_add_epi32(sums[ch], f.offset[ch]), kFractionBits);
  }

  static std::ptrdiff_t uyyvyyGroups(std::ptrdiff_t k, std::ptrdiff_t blended,
                                     const std::uint8_t* s, const ColourMatrix& m,
                                     PlaneRows out) {
    if (k + 8 > blended) return k;
    const UyyvyyFactors f(m);
    std::uint8_t* const planes[3] = {out.red, out.green, out.blue};
    Steps steps(k, blended, 8);
    for (; steps.more(); steps.next()) {
      const std::uint8_t* group = s + 6 * steps.at();
      V words[2][3];  // per register of loads, per channel
      for (int r = 0; r < 2; ++r) {
        const V bytes = Ops256::load(group + 12 * r, 24);
        V first[3], second[3];
        uyyvyyGroup(bytes, 0, f, first);
        uyyvyyGroup(bytes, 1, f, second);
        for (int ch = 0; ch < 3; ++ch) words[r][ch] = _mm256_packs_epi32(first[ch], second[ch]);
      }
      for (int ch = 0; ch < 3; ++ch)
        Ops256::store16(planes[ch] + 4 * steps.at(), 16,
                        _mm256_packus_epi16(words[0][ch], words[1][ch]));
    }
    return steps.reached();
  }

  // RGB24 greyscale with fixed weights, as in SimdRows, 32 pixels per step:
  // each quarter of a lane shuffled from one load straight into its (R, G)
  // and (B, 1) pairs.
  static std::ptrdiff_t rgb24ToGreyscale(std::ptrdiff_t i, const std::uint8_t* s,
                                         std::int32_t width, std::uint8_t* d,
                                         const GreyWeights& weights) {
    const std::ptrdiff_t pixels = threeBytePixels(width);
    const FixedWeights w(weights);
    const V one = _mm256_set1_epi32(1 << 16);
    const V margin = _mm256_set1_epi32(2 * kFixedMargin);
    Steps steps(i, pixels, 32);
    for (; steps.more(); steps.next()) {
      const std::ptrdiff_t at = steps.at();
      V below[4], above[4];
      for (int q = 0; q < 4; ++q) {
        const V bytes = Ops256::load(s + 3 * at + kQuarterLoad[q], 48);
        const V rg = _mm256_shuffle_epi8(bytes, shuffle(kRgbRedGreen.index[q]));
        const V b1 = _mm256_or_si256(_mm256_shuffle_epi8(bytes, shuffle(kRgbBlue.index[q])), one);
        const V sum = fixedSum(rg, b1, w);
        below[q] = _mm256_srai_epi32(sum, kFixedBits);
        above[q] = _mm256_srai_epi32(_mm256_add_epi32(sum, margin), kFixedBits);
      }
      storeGrey(s, d, at, below, above, weights);
    }
    return steps.reached();
  }
};

}  // namespace

const KernelTable avx2Kernels = SimdKernels<Ops256, Ops128, Avx2Rows>::table();

}  // namespace pxl::yuv::kernels

#endif  // PXL_ARCH_X86_64
