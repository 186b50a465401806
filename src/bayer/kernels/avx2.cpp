// The AVX2 row kernels: 32 columns per step, finished with the 16- and
// 8-column SSE steps (VEX-encoded here). This file alone is compiled with
// AVX2 enabled; everything in it except the table has internal linkage, so
// none of its code can be merged into or inlined by baseline code. The
// table is only read after the CPU record reported AVX2.
#include <immintrin.h>

#include "bayer/kernels/kernel_set.h"
#include "bayer/kernels/kernels.h"
#include "bayer/kernels/steps128.h"
#include "bayer/kernels/table_of.h"

namespace pxl::bayer::kernels {

namespace {

struct Steps256 : Steps128 {
  static constexpr int widest = 32;

  static __m256i load32(Row p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store32(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static __m256i green32(const GreenRows& g, std::int32_t i) {
    const __m256i outer = _mm256_avg_epu8(load32(g.outerA + i), load32(g.outerB + i));
    return _mm256_avg_epu8(load32(g.middle + i), outer);
  }
  static __m256i colour32(Row row, std::int32_t width, std::int32_t i, bool paired) {
    const __m256i v = load32(row + i);
    return paired ? _mm256_avg_epu8(v, load32(row + width + i)) : v;
  }

  template <int N>
  static void split(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::split<N>(evenDst, oddDst, src, i);
    } else {
      const __m256i v = load32(src + i);
      const __m256i a = _mm256_avg_epu8(load32(src + i - 1), load32(src + i + 1));
      const __m256i oddLanes = _mm256_set1_epi16(static_cast<short>(0xFF00));
      store32(evenDst + i, _mm256_blendv_epi8(v, a, oddLanes));
      store32(oddDst + i, _mm256_blendv_epi8(a, v, oddLanes));
    }
  }

  template <int N>
  static void blend(Row outerA, Row outerB, Row middle, std::uint8_t* dst, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::blend<N>(outerA, outerB, middle, dst, i);
    } else {
      const __m256i outer = _mm256_avg_epu8(load32(outerA + i), load32(outerB + i));
      store32(dst + i, _mm256_avg_epu8(load32(middle + i), outer));
    }
  }

  template <int N>
  static void average(Row a, Row b, std::uint8_t* out, std::int32_t i) {
    if constexpr (N != 32) Steps128::average<N>(a, b, out, i);
    else store32(out + i, _mm256_avg_epu8(load32(a + i), load32(b + i)));
  }

  static __m256i greyLanes(__m256i b, __m256i g, __m256i r, const Weights& w) {
    const __m256i rg =
        _mm256_adds_epu16(_mm256_mullo_epi16(r, _mm256_set1_epi16(static_cast<short>(w.red))),
                          _mm256_mullo_epi16(g, _mm256_set1_epi16(static_cast<short>(w.green))));
    const __m256i bw = _mm256_mullo_epi16(b, _mm256_set1_epi16(static_cast<short>(w.blue)));
    return _mm256_srli_epi16(_mm256_adds_epu16(rg, bw), 8);
  }

  // WR * r + WB * b in one multiply-add of byte pairs (r, b) with the
  // weights as signed bytes: exact when WR and WB are at most 127 and
  // WR + WB at most 128, as for the usual luma weights, since then the sum
  // is at most 128 * 255 and the instruction's signed saturation never
  // acts. WG * g is added in 16 bits, where the whole sum (at most
  // 257 * 255) fits.
  static bool redBluePairFits(const Weights& w) {
    return w.red <= 127 && w.blue <= 127 && w.red + w.blue <= 128;
  }
  static __m256i greyLanesPaired(__m256i rb, __m256i g, __m256i redBlueWeights,
                                 __m256i greenWeight) {
    const __m256i sum =
        _mm256_add_epi16(_mm256_maddubs_epi16(rb, redBlueWeights), _mm256_mullo_epi16(g, greenWeight));
    return _mm256_srli_epi16(sum, 8);
  }

  // Unpacking and packing both work within 128-bit lanes, so the bytes
  // come back in their original order.
  template <Pair P, int N>
  static void grey(const GreySources<P>& s, std::uint8_t* dst, const Weights& w, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::grey<P, N>(s, dst, w, i);
    } else {
      const __m256i zero = _mm256_setzero_si256();
      const __m256i b = colour32(s.blue(), s.width, i, P == Pair::Blue);
      const __m256i g = green32(s.green, i);
      const __m256i r = colour32(s.red(), s.width, i, P == Pair::Red);
      const __m256i gLo = _mm256_unpacklo_epi8(g, zero), gHi = _mm256_unpackhi_epi8(g, zero);
      __m256i lo, hi;
      if (redBluePairFits(w)) {
        const __m256i rbWeights = _mm256_set1_epi16(static_cast<short>(w.red | (w.blue << 8)));
        const __m256i gWeight = _mm256_set1_epi16(static_cast<short>(w.green));
        lo = greyLanesPaired(_mm256_unpacklo_epi8(r, b), gLo, rbWeights, gWeight);
        hi = greyLanesPaired(_mm256_unpackhi_epi8(r, b), gHi, rbWeights, gWeight);
      } else {
        lo = greyLanes(_mm256_unpacklo_epi8(b, zero), gLo, _mm256_unpacklo_epi8(r, zero), w);
        hi = greyLanes(_mm256_unpackhi_epi8(b, zero), gHi, _mm256_unpackhi_epi8(r, zero), w);
      }
      store32(dst + i, _mm256_packus_epi16(lo, hi));
    }
  }

  // The in-lane unpacks leave pels 0-7 and 16-23 in one register and 8-15
  // and 24-31 in the other; the 128-bit permutes restore pel order.
  template <Pair P, int N>
  static void pack16(const PackSources<P>& s, std::uint8_t* out, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::pack16<P, N>(s, out, i);
    } else {
      const __m256i zero = _mm256_setzero_si256();
      const __m256i r = _mm256_and_si256(colour32(s.red, s.width, i, P == Pair::Red),
                                         _mm256_set1_epi8(static_cast<char>(0xF8)));
      const __m256i g =
          _mm256_and_si256(green32(s.green, i), _mm256_set1_epi8(static_cast<char>(0xFC)));
      const __m256i b =
          _mm256_and_si256(_mm256_srli_epi16(colour32(s.blue, s.width, i, P == Pair::Blue), 3),
                           _mm256_set1_epi8(0x1F));
      const __m256i lo = _mm256_or_si256(_mm256_unpacklo_epi8(b, r),
                                         _mm256_slli_epi16(_mm256_unpacklo_epi8(g, zero), 3));
      const __m256i hi = _mm256_or_si256(_mm256_unpackhi_epi8(b, r),
                                         _mm256_slli_epi16(_mm256_unpackhi_epi8(g, zero), 3));
      std::uint8_t* o = out + 2 * static_cast<std::ptrdiff_t>(i);  // 64-bit
      store32(o, _mm256_permute2x128_si256(lo, hi, 0x20));
      store32(o + 32, _mm256_permute2x128_si256(lo, hi, 0x31));
    }
  }

  template <Pair P, int N>
  static void pack32(const PackSources<P>& s, std::uint8_t* out, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::pack32<P, N>(s, out, i);
    } else {
      const __m256i zero = _mm256_setzero_si256();
      const __m256i r = colour32(s.red, s.width, i, P == Pair::Red);
      const __m256i g = green32(s.green, i);
      const __m256i b = colour32(s.blue, s.width, i, P == Pair::Blue);
      const __m256i bgLo = _mm256_unpacklo_epi8(b, g), r0Lo = _mm256_unpacklo_epi8(r, zero);
      const __m256i bgHi = _mm256_unpackhi_epi8(b, g), r0Hi = _mm256_unpackhi_epi8(r, zero);
      // Pels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27, 12-15 | 28-31.
      const __m256i q0 = _mm256_unpacklo_epi16(bgLo, r0Lo), q1 = _mm256_unpackhi_epi16(bgLo, r0Lo);
      const __m256i q2 = _mm256_unpacklo_epi16(bgHi, r0Hi), q3 = _mm256_unpackhi_epi16(bgHi, r0Hi);
      std::uint8_t* o = out + 4 * static_cast<std::ptrdiff_t>(i);  // 64-bit
      store32(o, _mm256_permute2x128_si256(q0, q1, 0x20));
      store32(o + 32, _mm256_permute2x128_si256(q2, q3, 0x20));
      store32(o + 64, _mm256_permute2x128_si256(q0, q1, 0x31));
      store32(o + 96, _mm256_permute2x128_si256(q2, q3, 0x31));
    }
  }
};

}  // namespace

extern const KernelTable avx2Kernels;
const KernelTable avx2Kernels = tableOf<KernelSet<Steps256>>();

}  // namespace pxl::bayer::kernels
