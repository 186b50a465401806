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
// register, bytes from elsewhere zeroed (index with the top bit set).
struct UnitShuffles {
  alignas(16) std::int8_t index[3][3][16];
  constexpr UnitShuffles() : index{} {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 16; ++i) {
          const int source = 3 * i + c - 16 * r;
          index[c][r][i] = static_cast<std::int8_t>(source >= 0 && source < 16 ? source : -128);
        }
  }
};
constexpr UnitShuffles kUnitShuffles{};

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
      return fromLane(_mm_load_si128(
          reinterpret_cast<const __m128i*>(kUnitShuffles.index[unitByte][r])));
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

}  // namespace

const KernelTable avx2Kernels = SimdKernels<Ops256, Ops128>::table();

}  // namespace pxl::yuv::kernels

#endif  // PXL_ARCH_X86_64
