// The AVX2 white-balance row kernel: 32 columns per step on rows of 64
// columns or more, the 128-bit steps (VEX-encoded here) on rows of 32 to
// 63 columns and the scalar row code below that. This file alone is
// compiled with AVX2 enabled; everything in it except the table has
// internal linkage, so none of its code can be merged into or inlined by
// baseline code. The table is only read after the processor record
// reported AVX2.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#include <immintrin.h>

#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"
#include "whitebalance/kernels/steps128.h"
#include "whitebalance/kernels/vector_row.h"

namespace pxl::whitebalance::kernels {

namespace {

// Unpacking and packing work within 128-bit lanes, so every step that
// widens and narrows again gives the bytes back in their own order; only
// the neighbour shifts cross the lanes.
struct Steps256 {
  using Reg = __m256i;
  static constexpr std::int32_t kLanes = 32;

  static Reg load(const std::uint8_t* p) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void store(std::uint8_t* p, Reg v) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static Reg zero() noexcept { return _mm256_setzero_si256(); }
  static Reg set1_16(short v) noexcept { return _mm256_set1_epi16(v); }
  static Reg set1_32(std::uint32_t v) noexcept { return _mm256_set1_epi32(static_cast<int>(v)); }
  static Reg avg(Reg a, Reg b) noexcept { return _mm256_avg_epu8(a, b); }

  // As Steps128::balance, 32 lanes.
  template <bool Limit>
  PXL_ALWAYS_INLINE static Reg balance(Reg x, Reg gains) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, x), gains);
    __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, x), gains);
    if constexpr (Limit) {
      const __m256i limit = _mm256_set1_epi16(255);
      low = _mm256_min_epu16(low, limit);
      high = _mm256_min_epu16(high, limit);
    }
    return _mm256_packus_epi16(low, high);
  }

  // The mask has every bit of a byte set or clear.
  static Reg select(Reg mask, Reg ifSet, Reg otherwise) noexcept {
    return _mm256_blendv_epi8(otherwise, ifSet, mask);
  }

  // The link of two neighbouring vectors a, b is [a.high, b.low]: the
  // 16 lanes in front of b's halves, which byte alignment with b (or with
  // a, for the lanes after a's halves) needs; it is formed once for both.
  using Link = __m256i;
  static Link link(Reg a, Reg b) noexcept { return _mm256_permute2x128_si256(a, b, 0x21); }
  // The link in front of column 0: [lane 1 of x at lane 15, x.low], so
  // column 0's left neighbour mirrors column 1.
  static Link mirrorLink(Reg x) noexcept {
    return _mm256_permute2x128_si256(_mm256_slli_si256(x, 14), x, 0x20);
  }

  // Lane k of `here` with lane k - 1 and k + 1, across the links to the
  // vectors before ([before.high, here.low]) and after ([here.high,
  // after.low]).
  static Reg leftOf(Link before, Reg here) noexcept {
    return _mm256_alignr_epi8(here, before, 15);
  }
  static Reg rightOf(Reg here, Link after) noexcept {
    return _mm256_alignr_epi8(after, here, 1);
  }

  // As Steps128::intensity16, 32 lanes.
  PXL_ALWAYS_INLINE static Reg intensity16(Reg r, Reg g, Reg b, const Reg (&w)[3]) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    const auto sixteen = [&](__m256i rr, __m256i gg, __m256i bb) {
      const __m256i sum = _mm256_add_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(rr, w[0]), _mm256_mullo_epi16(gg, w[1])),
          _mm256_mullo_epi16(bb, w[2]));
      return _mm256_srli_epi16(sum, 8);
    };
    return _mm256_packus_epi16(sixteen(_mm256_unpacklo_epi8(r, zero),
                                       _mm256_unpacklo_epi8(g, zero),
                                       _mm256_unpacklo_epi8(b, zero)),
                               sixteen(_mm256_unpackhi_epi8(r, zero),
                                       _mm256_unpackhi_epi8(g, zero),
                                       _mm256_unpackhi_epi8(b, zero)));
  }

  // As Steps128::intensity32, 32 lanes.
  PXL_ALWAYS_INLINE static Reg intensity32(Reg r, Reg g, Reg b, Reg weightsRG,
                                         Reg weightB) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rg0 = _mm256_unpacklo_epi8(r, g), rg1 = _mm256_unpackhi_epi8(r, g);
    const __m256i b0 = _mm256_unpacklo_epi8(b, zero), b1 = _mm256_unpackhi_epi8(b, zero);
    const auto eight = [&](__m256i rg, __m256i bb) {
      const __m256i sum =
          _mm256_add_epi32(_mm256_madd_epi16(rg, weightsRG), _mm256_madd_epi16(bb, weightB));
      return _mm256_srai_epi32(sum, 8);
    };
    const __m256i low = _mm256_packs_epi32(
        eight(_mm256_unpacklo_epi8(rg0, zero), _mm256_unpacklo_epi16(b0, zero)),
        eight(_mm256_unpackhi_epi8(rg0, zero), _mm256_unpackhi_epi16(b0, zero)));
    const __m256i high = _mm256_packs_epi32(
        eight(_mm256_unpacklo_epi8(rg1, zero), _mm256_unpacklo_epi16(b1, zero)),
        eight(_mm256_unpackhi_epi8(rg1, zero), _mm256_unpackhi_epi16(b1, zero)));
    return _mm256_packus_epi16(low, high);
  }
};

constexpr auto kNarrowRow = &vectorBalancedRow<Steps128, &scalarBalancedRow>;

}  // namespace

// Rows of 32 to 63 columns run the 128-bit steps, narrower ones the scalar
// row code.
const KernelTable avx2Kernels = {&vectorBalancedRow<Steps256, kNarrowRow>,
                                 kVectorRowWidth<Steps128>};

}  // namespace pxl::whitebalance::kernels
#endif
