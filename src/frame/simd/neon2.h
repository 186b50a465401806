// The vector operations of the kernels, two-register Advanced SIMD form
// (struct Neon2): the members of Neon (neon.h) on two 16-byte lanes, each
// lane one register, with AVX2's lane meanings (avx2.h): every operation
// acts on each lane on its own, the loads and stores map lanes to memory
// as Avx2's do, and alignLanes, shiftRowUp and shiftRowDown move bytes
// between the two. Rows over it take 32 columns a step, half the loop
// turns, and move a pair of registers to or from memory in one ld1/st1
// where the lanes are adjacent. It pays where a turn waits for the
// pointer a structure load advances (the RGB24 planar row's wide steps);
// elsewhere the doubled registers gain nothing or spill (docs/kernels.md).
// The structure-load members of Neon (kStructureLoads) are not here: rows
// that want them take Neon.
//
// Internal linkage; only kernel files of the arm64 sets include this.
#pragma once

#include "frame/compiler.h"

#if PXL_ARCH_ARM64

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "frame/simd/neon.h"

namespace pxl::simd {
namespace {

struct Neon2 {
 private:
  using N = Neon;
  using R = uint8x16_t;

 public:
  // Lane k is register lane[k].
  struct V {
    R lane[2];
  };
  static constexpr int kLanes = 2;
  static constexpr bool kByteShuffle = N::kByteShuffle;
  static constexpr bool kByteMultiplyAdd = N::kByteMultiplyAdd;
  static constexpr bool kWideningMultiplyAdd = N::kWideningMultiplyAdd;

  // ---- Memory ---------------------------------------------------------------
  PXL_ALWAYS_INLINE static V load(const std::uint8_t* p, std::ptrdiff_t laneBytes) {
    if (laneBytes == 16) {
      const uint8x16x2_t two = vld1q_u8_x2(p);
      return {{two.val[0], two.val[1]}};
    }
    return {{vld1q_u8(p), vld1q_u8(p + laneBytes)}};
  }
  PXL_ALWAYS_INLINE static V load8(const std::uint8_t* p, std::ptrdiff_t laneBytes) {
    return {{N::load8(p, 0), N::load8(p + laneBytes, 0)}};
  }
  template <typename Word>
  PXL_ALWAYS_INLINE static V low32(const std::uint8_t* p, std::ptrdiff_t laneBytes, Word word) {
    return {{N::low32(p, 0, word), N::low32(p + laneBytes, 0, word)}};
  }
  PXL_ALWAYS_INLINE static V broadcast16(const std::uint8_t* p) {
    const R v = vld1q_u8(p);
    return {{v, v}};
  }
  PXL_ALWAYS_INLINE static void store16(std::uint8_t* p, std::ptrdiff_t laneStride, V v) {
    if (laneStride == 16) {
      const uint8x16x2_t two{{v.lane[0], v.lane[1]}};
      vst1q_u8_x2(p, two);
    } else {
      vst1q_u8(p, v.lane[0]);
      vst1q_u8(p + laneStride, v.lane[1]);
    }
  }
  PXL_ALWAYS_INLINE static void store8(std::uint8_t* p, std::ptrdiff_t laneStride, V v) {
    N::store8(p, 0, v.lane[0]);
    N::store8(p + laneStride, 0, v.lane[1]);
  }
  static constexpr bool kStreamingStores = false;
  PXL_ALWAYS_INLINE static void stream16(std::uint8_t* p, std::ptrdiff_t laneStride, V v) {
    store16(p, laneStride, v);
  }
  // Bytes 0 .. 7 of lane k to p + 8k, bytes 8 .. 15 to p + 16 + 8k.
  PXL_ALWAYS_INLINE static void storeHalves(std::uint8_t* p, V v) {
    store16(p, 16, {{N::unpackLo64(v.lane[0], v.lane[1]), N::unpackHi64(v.lane[0], v.lane[1])}});
  }
  PXL_ALWAYS_INLINE static void splitUnits(const std::uint8_t* p, std::ptrdiff_t laneBytes,
                                           V& first, V& second, V& third) {
    N::splitUnits(p, 0, first.lane[0], second.lane[0], third.lane[0]);
    N::splitUnits(p + laneBytes, 0, first.lane[1], second.lane[1], third.lane[1]);
  }

  // ---- Constants ------------------------------------------------------------
  PXL_ALWAYS_INLINE static V zero() { return both(N::zero()); }
  PXL_ALWAYS_INLINE static V set8(int x) { return both(N::set8(x)); }
  PXL_ALWAYS_INLINE static V set16(int x) { return both(N::set16(x)); }
  PXL_ALWAYS_INLINE static V set32(std::int32_t x) { return both(N::set32(x)); }

  // ---- Comparisons ----------------------------------------------------------
  // Lane 0's bits below lane 1's, as Avx2's.
  PXL_ALWAYS_INLINE static std::uint32_t equalBytes(V a, V b) {
    return N::equalBytes(a.lane[0], b.lane[0]) | N::equalBytes(a.lane[1], b.lane[1]) << 16;
  }
  static constexpr std::uint32_t kAllBytes = 0xFFFFFFFFu;

// Each operation of one, two or three vectors, lane by lane with Neon's.
#define PXL_NEON2_EACH1(name) \
  PXL_ALWAYS_INLINE static V name(V a) { return {{N::name(a.lane[0]), N::name(a.lane[1])}}; }
#define PXL_NEON2_EACH2(name)                                                   \
  PXL_ALWAYS_INLINE static V name(V a, V b) {                                   \
    return {{N::name(a.lane[0], b.lane[0]), N::name(a.lane[1], b.lane[1])}};    \
  }
#define PXL_NEON2_EACH3(name)                                                   \
  PXL_ALWAYS_INLINE static V name(V a, V b, V c) {                              \
    return {{N::name(a.lane[0], b.lane[0], c.lane[0]),                          \
             N::name(a.lane[1], b.lane[1], c.lane[1])}};                        \
  }
#define PXL_NEON2_EACH1_T(name)                                                 \
  template <int K> PXL_ALWAYS_INLINE static V name(V a) {                       \
    return {{N::template name<K>(a.lane[0]), N::template name<K>(a.lane[1])}};  \
  }
#define PXL_NEON2_EACH2_T(name)                                                 \
  template <int K> PXL_ALWAYS_INLINE static V name(V a, V b) {                  \
    return {{N::template name<K>(a.lane[0], b.lane[0]),                         \
             N::template name<K>(a.lane[1], b.lane[1])}};                       \
  }

  PXL_NEON2_EACH2(cmpeq8)
  PXL_NEON2_EACH2(cmpeq16)

  // ---- Arithmetic -----------------------------------------------------------
  PXL_NEON2_EACH2(add8)
  PXL_NEON2_EACH2(add16)
  PXL_NEON2_EACH2(add32)
  PXL_NEON2_EACH2(sub8)
  PXL_NEON2_EACH2(sub16)
  PXL_NEON2_EACH2(sub32)
  PXL_NEON2_EACH2(addsU8)
  PXL_NEON2_EACH2(subsU8)
  PXL_NEON2_EACH2(addsU16)
  PXL_NEON2_EACH2(subsU16)
  PXL_NEON2_EACH2(avgU8)
  PXL_NEON2_EACH2(avgU16)
  PXL_NEON2_EACH2(minU8)
  PXL_NEON2_EACH2(maxU8)
  PXL_NEON2_EACH2(minU16)
  PXL_NEON2_EACH2(maxU16)
  PXL_NEON2_EACH2(mullo16)
  PXL_NEON2_EACH2(mulhiU16)
  PXL_NEON2_EACH2(madd16)
  PXL_NEON2_EACH2(mulWidenLoU8)
  PXL_NEON2_EACH2(mulWidenHiU8)

  // ---- Bits -----------------------------------------------------------------
  PXL_NEON2_EACH2(andBits)
  PXL_NEON2_EACH2(orBits)
  PXL_NEON2_EACH2(xorBits)
  PXL_NEON2_EACH2(andNotBits)
  PXL_NEON2_EACH3(selectBytes)
  PXL_NEON2_EACH1_T(srli16)
  PXL_NEON2_EACH1_T(srli32)
  PXL_NEON2_EACH1_T(srli64)
  PXL_NEON2_EACH1_T(slli16)
  PXL_NEON2_EACH1_T(slli32)
  PXL_NEON2_EACH1_T(slli64)
  PXL_NEON2_EACH1_T(srai16)
  PXL_NEON2_EACH1_T(srai32)
  PXL_NEON2_EACH1_T(shiftBytesDown)
  PXL_NEON2_EACH1_T(shiftBytesUp)
  PXL_NEON2_EACH1_T(slli8)
  PXL_NEON2_EACH2_T(insertShiftedRight8)
  PXL_NEON2_EACH2_T(alignBytes)

  // The one operation that moves bytes between lanes: lanes K and K + 1
  // of the four (a's two, then b's).
  template <int K> PXL_ALWAYS_INLINE static V alignLanes(V a, V b) {
    static_assert(K >= 0 && K <= 2);
    if constexpr (K == 0) return a;
    else if constexpr (K == 1) return {{a.lane[1], b.lane[0]}};
    else return b;
  }
  // The 32 bytes as one row, lane 0 first, moved K < 16 places toward its
  // end (Up) or its start (Down), zeros in.
  template <int K> PXL_ALWAYS_INLINE static V shiftRowUp(V a) {
    static_assert(K > 0 && K < 16);
    return {{vextq_u8(vdupq_n_u8(0), a.lane[0], 16 - K), vextq_u8(a.lane[0], a.lane[1], 16 - K)}};
  }
  template <int K> PXL_ALWAYS_INLINE static V shiftRowDown(V a) {
    static_assert(K > 0 && K < 16);
    return {{vextq_u8(a.lane[0], a.lane[1], K), vextq_u8(a.lane[1], vdupq_n_u8(0), K)}};
  }

  // ---- Widening multiply-adds ------------------------------------------------
  PXL_NEON2_EACH3(mulAddLow16)
  PXL_NEON2_EACH3(mulAddHigh16)
  PXL_NEON2_EACH2(evens16)
  PXL_NEON2_EACH2(odds16)
  PXL_NEON2_EACH2_T(packsShifted32)

  // ---- Interleaving and packing ---------------------------------------------
  PXL_NEON2_EACH2(unpackLo8)
  PXL_NEON2_EACH2(unpackHi8)
  PXL_NEON2_EACH2(unpackLo16)
  PXL_NEON2_EACH2(unpackHi16)
  PXL_NEON2_EACH2(unpackLo32)
  PXL_NEON2_EACH2(unpackHi32)
  PXL_NEON2_EACH2(unpackLo64)
  PXL_NEON2_EACH2(unpackHi64)
  PXL_NEON2_EACH2(packs16)
  PXL_NEON2_EACH2(packs32)
  PXL_NEON2_EACH2(packus16)
  PXL_NEON2_EACH2_T(packusShifted16)

  // ---- Selecting and interleaved stores --------------------------------------
  PXL_NEON2_EACH2(blendOddBytes)
  // Lane k's bytes to p + 32k (two sources), p + 48k (three), p + 64k
  // (four), as Avx2's: one structure store per lane.
  PXL_ALWAYS_INLINE static void storeInterleaved2(std::uint8_t* p, V a, V b) {
    N::storeInterleaved2(p, a.lane[0], b.lane[0]);
    N::storeInterleaved2(p + 32, a.lane[1], b.lane[1]);
  }
  PXL_ALWAYS_INLINE static void storeInterleaved3(std::uint8_t* p, V a, V b, V c) {
    N::storeInterleaved3(p, a.lane[0], b.lane[0], c.lane[0]);
    N::storeInterleaved3(p + 48, a.lane[1], b.lane[1], c.lane[1]);
  }
  PXL_ALWAYS_INLINE static void storeInterleaved3x16(std::uint8_t* p, V a, V b, V c) {
    N::storeInterleaved3x16(p, a.lane[0], b.lane[0], c.lane[0]);
    N::storeInterleaved3x16(p + 48, a.lane[1], b.lane[1], c.lane[1]);
  }
  PXL_ALWAYS_INLINE static void storeInterleaved4(std::uint8_t* p, V a, V b, V c, V d) {
    N::storeInterleaved4(p, a.lane[0], b.lane[0], c.lane[0], d.lane[0]);
    N::storeInterleaved4(p + 64, a.lane[1], b.lane[1], c.lane[1], d.lane[1]);
  }

  // ---- Advanced SIMD only ---------------------------------------------------
  PXL_NEON2_EACH2(evenBytesOf)
  PXL_NEON2_EACH2(oddBytesOf)

  // ---- Byte shuffles (kByteShuffle) -----------------------------------------
  // Lane k's index is bytes 16k .. 16k + 15 of the 32, as Avx2's.
  PXL_ALWAYS_INLINE static V shuffleIndex(const std::int8_t (&index)[32]) {
    return {{vreinterpretq_u8_s8(vld1q_s8(index)), vreinterpretq_u8_s8(vld1q_s8(index + 16))}};
  }
  PXL_NEON2_EACH2(shuffle8)
  PXL_NEON2_EACH2(maddubs16)
  PXL_NEON2_EACH2_T(blend16)

  // ---- 16-bit samples ---------------------------------------------------------
  using Count = N::Count;
  PXL_ALWAYS_INLINE static Count count(int n) { return N::count(n); }
  PXL_ALWAYS_INLINE static V srl16(V a, Count n) {
    return {{N::srl16(a.lane[0], n), N::srl16(a.lane[1], n)}};
  }
  PXL_ALWAYS_INLINE static V sll16(V a, Count n) {
    return {{N::sll16(a.lane[0], n), N::sll16(a.lane[1], n)}};
  }

#undef PXL_NEON2_EACH1
#undef PXL_NEON2_EACH2
#undef PXL_NEON2_EACH3
#undef PXL_NEON2_EACH1_T
#undef PXL_NEON2_EACH2_T

 private:
  PXL_ALWAYS_INLINE static V both(R v) { return {{v, v}}; }
};

}  // namespace
}  // namespace pxl::simd

#endif  // PXL_ARCH_ARM64
