// The vector operations of the kernels, Advanced SIMD form (struct Neon):
// the members of Sse2 (sse2.h) with exactly SSE2's meaning on one 16-byte
// lane, each in the shortest exact sequence of arm64 instructions, plus the
// byte shuffles (kByteShuffle) with AVX2's meaning on one lane.
//
// Internal linkage; only kernel files of the arm64 sets include this.
#pragma once

#include "frame/compiler.h"

#if PXL_ARCH_ARM64

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

namespace pxl::simd {
namespace {

struct Neon {
  using V = uint8x16_t;
  static constexpr int kLanes = 1;
  static constexpr bool kByteShuffle = true;
  // Whether maddubs16 is one instruction (rows prefer it where it is).
  static constexpr bool kByteMultiplyAdd = false;

  // ---- Memory ---------------------------------------------------------------
  PXL_ALWAYS_INLINE static V load(const std::uint8_t* p, std::ptrdiff_t) { return vld1q_u8(p); }
  PXL_ALWAYS_INLINE static V load8(const std::uint8_t* p, std::ptrdiff_t) {
    return vcombine_u8(vld1_u8(p), vdup_n_u8(0));
  }
  template <typename Word>
  PXL_ALWAYS_INLINE static V low32(const std::uint8_t* p, std::ptrdiff_t, Word word) {
    return vreinterpretq_u8_u32(
        vsetq_lane_u32(static_cast<std::uint32_t>(word(p)), vdupq_n_u32(0), 0));
  }
  PXL_ALWAYS_INLINE static V broadcast16(const std::uint8_t* p) { return vld1q_u8(p); }
  PXL_ALWAYS_INLINE static void store16(std::uint8_t* p, std::ptrdiff_t, V v) { vst1q_u8(p, v); }
  PXL_ALWAYS_INLINE static void store8(std::uint8_t* p, std::ptrdiff_t, V v) {
    vst1_u8(p, vget_low_u8(v));
  }
  // No streaming stores here (kStreamingStores false): stream16 is store16.
  static constexpr bool kStreamingStores = false;
  PXL_ALWAYS_INLINE static void stream16(std::uint8_t* p, std::ptrdiff_t, V v) { vst1q_u8(p, v); }
  PXL_ALWAYS_INLINE static void storeHalves(std::uint8_t* p, V v) { vst1q_u8(p, v); }
  // One de-interleaving load.
  PXL_ALWAYS_INLINE static void splitUnits(const std::uint8_t* p, std::ptrdiff_t, V& first,
                                           V& second, V& third) {
    const uint8x16x3_t units = vld3q_u8(p);
    first = units.val[0];
    second = units.val[1];
    third = units.val[2];
  }

  // ---- Constants ------------------------------------------------------------
  PXL_ALWAYS_INLINE static V zero() { return vdupq_n_u8(0); }
  PXL_ALWAYS_INLINE static V set8(int x) { return vdupq_n_u8(static_cast<std::uint8_t>(x)); }
  PXL_ALWAYS_INLINE static V set16(int x) {
    return vreinterpretq_u8_u16(vdupq_n_u16(static_cast<std::uint16_t>(x)));
  }
  PXL_ALWAYS_INLINE static V set32(std::int32_t x) { return vreinterpretq_u8_s32(vdupq_n_s32(x)); }

  // ---- Comparisons ----------------------------------------------------------
  PXL_ALWAYS_INLINE static V cmpeq8(V a, V b) { return vceqq_u8(a, b); }
  PXL_ALWAYS_INLINE static V cmpeq16(V a, V b) { return u8(vceqq_u16(u16(a), u16(b))); }
  // Each equal byte's bit weight 2^(j mod 8), summed per half.
  PXL_ALWAYS_INLINE static std::uint32_t equalBytes(V a, V b) {
    alignas(16) static constexpr std::uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                           1, 2, 4, 8, 16, 32, 64, 128};
    const V bits = vandq_u8(vceqq_u8(a, b), vld1q_u8(kBits));
    return static_cast<std::uint32_t>(vaddv_u8(vget_low_u8(bits))) |
           static_cast<std::uint32_t>(vaddv_u8(vget_high_u8(bits))) << 8;
  }
  static constexpr std::uint32_t kAllBytes = 0xFFFFu;

  // ---- Arithmetic -----------------------------------------------------------
  PXL_ALWAYS_INLINE static V add8(V a, V b) { return vaddq_u8(a, b); }
  PXL_ALWAYS_INLINE static V add16(V a, V b) { return u8(vaddq_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V add32(V a, V b) { return u8(vaddq_u32(u32(a), u32(b))); }
  PXL_ALWAYS_INLINE static V sub8(V a, V b) { return vsubq_u8(a, b); }
  PXL_ALWAYS_INLINE static V sub16(V a, V b) { return u8(vsubq_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V sub32(V a, V b) { return u8(vsubq_u32(u32(a), u32(b))); }
  PXL_ALWAYS_INLINE static V addsU8(V a, V b) { return vqaddq_u8(a, b); }
  PXL_ALWAYS_INLINE static V subsU8(V a, V b) { return vqsubq_u8(a, b); }
  PXL_ALWAYS_INLINE static V addsU16(V a, V b) { return u8(vqaddq_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V subsU16(V a, V b) { return u8(vqsubq_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V avgU8(V a, V b) { return vrhaddq_u8(a, b); }
  PXL_ALWAYS_INLINE static V avgU16(V a, V b) { return u8(vrhaddq_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V minU8(V a, V b) { return vminq_u8(a, b); }
  PXL_ALWAYS_INLINE static V maxU8(V a, V b) { return vmaxq_u8(a, b); }
  PXL_ALWAYS_INLINE static V minU16(V a, V b) { return u8(vminq_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V mullo16(V a, V b) { return u8(vmulq_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V mulhiU16(V a, V b) {
    const uint32x4_t low = vmull_u16(vget_low_u16(u16(a)), vget_low_u16(u16(b)));
    const uint32x4_t high = vmull_high_u16(u16(a), u16(b));
    return u8(vuzp2q_u16(vreinterpretq_u16_u32(low), vreinterpretq_u16_u32(high)));
  }
  // The products widened, then adjacent ones added (wrapping, as SSE2 does
  // for the one sum that overflows, -32768 * -32768 twice).
  PXL_ALWAYS_INLINE static V madd16(V a, V b) {
    const int32x4_t low = vmull_s16(vget_low_s16(s16(a)), vget_low_s16(s16(b)));
    const int32x4_t high = vmull_high_s16(s16(a), s16(b));
    return vreinterpretq_u8_s32(vpaddq_s32(low, high));
  }
  PXL_ALWAYS_INLINE static V mulWidenLoU8(V a, V b) {
    return u8(vmull_u8(vget_low_u8(a), vget_low_u8(b)));
  }
  PXL_ALWAYS_INLINE static V mulWidenHiU8(V a, V b) { return u8(vmull_high_u8(a, b)); }

  // ---- Bits -----------------------------------------------------------------
  PXL_ALWAYS_INLINE static V andBits(V a, V b) { return vandq_u8(a, b); }
  PXL_ALWAYS_INLINE static V orBits(V a, V b) { return vorrq_u8(a, b); }
  PXL_ALWAYS_INLINE static V xorBits(V a, V b) { return veorq_u8(a, b); }
  PXL_ALWAYS_INLINE static V andNotBits(V a, V b) { return vbicq_u8(b, a); }
  PXL_ALWAYS_INLINE static V selectBytes(V mask, V ifSet, V otherwise) {
    return vbslq_u8(mask, ifSet, otherwise);
  }
  template <int N> PXL_ALWAYS_INLINE static V srli16(V a) {
    if constexpr (N == 0) return a;
    else if constexpr (N >= 16) return zero();
    else return u8(vshrq_n_u16(u16(a), N));
  }
  template <int N> PXL_ALWAYS_INLINE static V srli32(V a) {
    if constexpr (N == 0) return a;
    else if constexpr (N >= 32) return zero();
    else return u8(vshrq_n_u32(u32(a), N));
  }
  template <int N> PXL_ALWAYS_INLINE static V srli64(V a) {
    if constexpr (N == 0) return a;
    else if constexpr (N >= 64) return zero();
    else return vreinterpretq_u8_u64(vshrq_n_u64(vreinterpretq_u64_u8(a), N));
  }
  template <int N> PXL_ALWAYS_INLINE static V slli16(V a) {
    if constexpr (N >= 16) return zero();
    else return u8(vshlq_n_u16(u16(a), N));
  }
  template <int N> PXL_ALWAYS_INLINE static V slli32(V a) {
    if constexpr (N >= 32) return zero();
    else return u8(vshlq_n_u32(u32(a), N));
  }
  template <int N> PXL_ALWAYS_INLINE static V slli64(V a) {
    if constexpr (N >= 64) return zero();
    else return vreinterpretq_u8_u64(vshlq_n_u64(vreinterpretq_u64_u8(a), N));
  }
  template <int N> PXL_ALWAYS_INLINE static V srai16(V a) {
    if constexpr (N == 0) return a;
    else return vreinterpretq_u8_s16(vshrq_n_s16(s16(a), N > 15 ? 15 : N));
  }
  template <int N> PXL_ALWAYS_INLINE static V srai32(V a) {
    if constexpr (N == 0) return a;
    else return vreinterpretq_u8_s32(vshrq_n_s32(vreinterpretq_s32_u8(a), N > 31 ? 31 : N));
  }
  template <int N> PXL_ALWAYS_INLINE static V shiftBytesDown(V a) {
    if constexpr (N == 0) return a;
    else if constexpr (N >= 16) return zero();
    else return vextq_u8(a, zero(), N);
  }
  template <int N> PXL_ALWAYS_INLINE static V shiftBytesUp(V a) {
    if constexpr (N == 0) return a;
    else if constexpr (N >= 16) return zero();
    else return vextq_u8(zero(), a, 16 - N);
  }

  template <int N> PXL_ALWAYS_INLINE static V slli8(V a) {
    static_assert(N > 0 && N < 8);
    return vshlq_n_u8(a, N);
  }
  // One shift-right-and-insert.
  template <int N> PXL_ALWAYS_INLINE static V insertShiftedRight8(V a, V b) {
    static_assert(N > 0 && N < 8);
    return vsriq_n_u8(a, b, N);
  }

  // The vector's 16 * kLanes bytes as one row, lane 0 first, moved N
  // places toward its end (Up) or its start (Down), zeros in; with one
  // lane, shiftBytesUp and shiftBytesDown.
  template <int N> PXL_ALWAYS_INLINE static V shiftRowUp(V a) { return shiftBytesUp<N>(a); }
  template <int N> PXL_ALWAYS_INLINE static V shiftRowDown(V a) { return shiftBytesDown<N>(a); }

  template <int N> PXL_ALWAYS_INLINE static V alignBytes(V hi, V lo) {
    static_assert(N > 0 && N < 16);
    return vextq_u8(lo, hi, N);
  }
  template <int N> PXL_ALWAYS_INLINE static V alignLanes(V a, V b) {
    static_assert(N == 0 || N == 1);
    if constexpr (N == 0) return a;
    else return b;
  }

  // ---- Widening multiply-adds ------------------------------------------------
  // One multiply-accumulate-long each (vmlal_s16, vmlal_high_s16): rows
  // prefer them to multiply-adds of 16-bit pairs, which take three.
  static constexpr bool kWideningMultiplyAdd = true;
  PXL_ALWAYS_INLINE static V mulAddLow16(V acc, V a, V b) {
    return vreinterpretq_u8_s32(
        vmlal_s16(vreinterpretq_s32_u8(acc), vget_low_s16(s16(a)), vget_low_s16(s16(b))));
  }
  PXL_ALWAYS_INLINE static V mulAddHigh16(V acc, V a, V b) {
    return vreinterpretq_u8_s32(vmlal_high_s16(vreinterpretq_s32_u8(acc), s16(a), s16(b)));
  }
  PXL_ALWAYS_INLINE static V evens16(V a, V b) { return u8(vuzp1q_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V odds16(V a, V b) { return u8(vuzp2q_u16(u16(a), u16(b))); }
  // Saturating shifts right and narrowing (vqshrn_n_s32, vqshrn_high_n_s32);
  // a shift of 0 or more than 16 is no single instruction and goes the
  // long way.
  template <int N>
  PXL_ALWAYS_INLINE static V packsShifted32(V a, V b) {
    if constexpr (N >= 1 && N <= 16) {
      return vreinterpretq_u8_s16(vqshrn_high_n_s32(vqshrn_n_s32(vreinterpretq_s32_u8(a), N),
                                                    vreinterpretq_s32_u8(b), N));
    } else {
      return packs32(srai32<N>(a), srai32<N>(b));
    }
  }

  // ---- Interleaving and packing ---------------------------------------------
  PXL_ALWAYS_INLINE static V unpackLo8(V a, V b) { return vzip1q_u8(a, b); }
  PXL_ALWAYS_INLINE static V unpackHi8(V a, V b) { return vzip2q_u8(a, b); }
  PXL_ALWAYS_INLINE static V unpackLo16(V a, V b) { return u8(vzip1q_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V unpackHi16(V a, V b) { return u8(vzip2q_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V unpackLo32(V a, V b) { return u8(vzip1q_u32(u32(a), u32(b))); }
  PXL_ALWAYS_INLINE static V unpackHi32(V a, V b) { return u8(vzip2q_u32(u32(a), u32(b))); }
  PXL_ALWAYS_INLINE static V unpackLo64(V a, V b) {
    return vreinterpretq_u8_u64(vzip1q_u64(vreinterpretq_u64_u8(a), vreinterpretq_u64_u8(b)));
  }
  PXL_ALWAYS_INLINE static V unpackHi64(V a, V b) {
    return vreinterpretq_u8_u64(vzip2q_u64(vreinterpretq_u64_u8(a), vreinterpretq_u64_u8(b)));
  }
  PXL_ALWAYS_INLINE static V packs16(V a, V b) {
    return vreinterpretq_u8_s8(vcombine_s8(vqmovn_s16(s16(a)), vqmovn_s16(s16(b))));
  }
  PXL_ALWAYS_INLINE static V packs32(V a, V b) {
    return vreinterpretq_u8_s16(vcombine_s16(vqmovn_s32(vreinterpretq_s32_u8(a)),
                                             vqmovn_s32(vreinterpretq_s32_u8(b))));
  }
  PXL_ALWAYS_INLINE static V packus16(V a, V b) {
    return vcombine_u8(vqmovun_s16(s16(a)), vqmovun_s16(s16(b)));
  }
  // ---- Selecting and interleaved stores --------------------------------------
  // b's odd bytes shifted down, then inserted above a's even bytes (a
  // select by a constant mask, or a transpose, becomes a table look-up).
  PXL_ALWAYS_INLINE static V blendOddBytes(V a, V b) {
    return u8(vsliq_n_u16(u16(a), vshrq_n_u16(u16(b), 8), 8));
  }
  // Byte j of a and b to p[2j] and p[2j + 1].
  PXL_ALWAYS_INLINE static void storeInterleaved2(std::uint8_t* p, V a, V b) {
    const uint8x16x2_t pairs = {{a, b}};
    vst2q_u8(p, pairs);
  }
  // Byte j of a, b, c and d to p[4j] .. p[4j + 3].
  PXL_ALWAYS_INLINE static void storeInterleaved4(std::uint8_t* p, V a, V b, V c, V d) {
    const uint8x16x4_t quads = {{a, b, c, d}};
    vst4q_u8(p, quads);
  }

  // One unsigned saturating shift-narrow per input (vqshrn_n_u16): after a
  // logical shift of 1 to 8 the lanes are below 2^15, where the signed
  // saturation of packus16 and the unsigned one agree.
  template <int N>
  PXL_ALWAYS_INLINE static V packusShifted16(V a, V b) {
    if constexpr (N == 8) {
      // The upper bytes themselves: nothing to saturate, and the plain
      // narrowing shift issues on either vector pipe.
      return vshrn_high_n_u16(vshrn_n_u16(u16(a), 8), u16(b), 8);
    } else if constexpr (N >= 1 && N <= 8) {
      return vqshrn_high_n_u16(vqshrn_n_u16(u16(a), N), u16(b), N);
    } else {
      return packus16(srli16<N>(a), srli16<N>(b));
    }
  }

  // ---- Advanced SIMD only ---------------------------------------------------
  // Operations SSE2 has no one instruction for: structure loads and stores
  // that de-interleave or interleave units of bytes or 16-bit words, and
  // multiplies and narrowings that widen or halve the lanes they act on.
  // Rows written for Neon alone (kStructureLoads) use them; they are not
  // members of the other sets.
  static constexpr bool kStructureLoads = true;
  // 32 bytes of eight 4-byte units: byte 4i + c to byte i of register c
  // (bytes 8 .. 15 of each register zero).
  PXL_ALWAYS_INLINE static void loadQuads8(const std::uint8_t* p, V (&unit)[4]) {
    const uint8x8x4_t units = vld4_u8(p);
    const uint8x8_t none = vdup_n_u8(0);
    unit[0] = vcombine_u8(units.val[0], none);
    unit[1] = vcombine_u8(units.val[1], none);
    unit[2] = vcombine_u8(units.val[2], none);
    unit[3] = vcombine_u8(units.val[3], none);
  }
  // 48 bytes of eight units of three 16-bit words: word 3i + c to 16-bit
  // lane i of register c.
  PXL_ALWAYS_INLINE static void loadWordTriples(const std::uint8_t* p, V (&word)[3]) {
    const uint16x8x3_t units = vld3q_u16(reinterpret_cast<const std::uint16_t*>(p));
    word[0] = u8(units.val[0]);
    word[1] = u8(units.val[1]);
    word[2] = u8(units.val[2]);
  }
  // 64 bytes to or from four registers, in order, in one instruction.
  PXL_ALWAYS_INLINE static void loadFour(const std::uint8_t* p, V (&v)[4]) {
    const uint8x16x4_t four = vld1q_u8_x4(p);
    v[0] = four.val[0];
    v[1] = four.val[1];
    v[2] = four.val[2];
    v[3] = four.val[3];
  }
  PXL_ALWAYS_INLINE static void storeFour(std::uint8_t* p, const V (&v)[4]) {
    const uint8x16x4_t four{{v[0], v[1], v[2], v[3]}};
    vst1q_u8_x4(p, four);
  }
  // The upper bytes of the wrapping 16-bit sums lo + k (bytes 0 .. 7) and
  // hi + k (bytes 8 .. 15): one add-and-narrow each.
  PXL_ALWAYS_INLINE static V addHighBytes16(V lo, V hi, V k) {
    return vaddhn_high_u16(vaddhn_u16(u16(lo), u16(k)), u16(hi), u16(k));
  }
  // 16 bytes: the two halves of v interleaved (v0 v8 v1 v9 ...).
  PXL_ALWAYS_INLINE static void storeHalvesPaired(std::uint8_t* p, V v) {
    const uint8x8x2_t units{{vget_low_u8(v), vget_high_u8(v)}};
    vst2_u8(p, units);
  }
  // 32 bytes: the halves of ab and cd interleaved as four 8-byte sources
  // (ab0 ab8 cd0 cd8 ab1 ab9 cd1 cd9 ...).
  PXL_ALWAYS_INLINE static void storeHalvesQuadded(std::uint8_t* p, V ab, V cd) {
    const uint8x8x4_t units{
        {vget_low_u8(ab), vget_high_u8(ab), vget_low_u8(cd), vget_high_u8(cd)}};
    vst4_u8(p, units);
  }
  // Bytes 0 .. 7 (Low) or 8 .. 15 (High) widened to 16-bit lanes and
  // shifted left by N (0 .. 8).
  template <int N> PXL_ALWAYS_INLINE static V widenLowShifted8(V a) {
    return u8(vshll_n_u8(vget_low_u8(a), N));
  }
  template <int N> PXL_ALWAYS_INLINE static V widenHighShifted8(V a) {
    return u8(vshll_high_n_u8(a, N));
  }
  // Unsigned 16-bit lanes 0 .. 3 (Low) or 4 .. 7 (High) multiplied into
  // 32-bit products, alone or added to acc (wrapping).
  PXL_ALWAYS_INLINE static V mulLowU16(V a, V b) {
    return u8(vmull_u16(vget_low_u16(u16(a)), vget_low_u16(u16(b))));
  }
  PXL_ALWAYS_INLINE static V mulHighU16(V a, V b) { return u8(vmull_high_u16(u16(a), u16(b))); }
  PXL_ALWAYS_INLINE static V mulAddLowU16(V acc, V a, V b) {
    return u8(vmlal_u16(u32(acc), vget_low_u16(u16(a)), vget_low_u16(u16(b))));
  }
  PXL_ALWAYS_INLINE static V mulAddHighU16(V acc, V a, V b) {
    return u8(vmlal_high_u16(u32(acc), u16(a), u16(b)));
  }
  // 2 * a * b of signed 16-bit lanes 0 .. 3 (Low) or 4 .. 7 (High) into
  // 32-bit lanes, saturated (which only -32768 * -32768 needs). A
  // saturating multiply the compiler keeps as it is written, where a plain
  // product shared by several sums may be multiplied again into each.
  PXL_ALWAYS_INLINE static V mulDoubledLow16(V a, V b) {
    return vreinterpretq_u8_s32(vqdmull_s16(vget_low_s16(s16(a)), vget_low_s16(s16(b))));
  }
  PXL_ALWAYS_INLINE static V mulDoubledHigh16(V a, V b) {
    return vreinterpretq_u8_s32(vqdmull_high_s16(s16(a), s16(b)));
  }
  // acc + (x >> N), 32-bit lanes, the shift arithmetic (wrapping sum).
  template <int N> PXL_ALWAYS_INLINE static V addShiftedRight32(V acc, V x) {
    return vreinterpretq_u8_s32(
        vsraq_n_s32(vreinterpretq_s32_u8(acc), vreinterpretq_s32_u8(x), N));
  }
  // The upper 16 bits of the wrapping 32-bit sums a0 + b0 (lanes 0 .. 3)
  // and a1 + b1 (lanes 4 .. 7): for sums within +-2^31, each sum >> 16.
  PXL_ALWAYS_INLINE static V addHighHalves32(V a0, V b0, V a1, V b1) {
    const int32x4_t sa0 = vreinterpretq_s32_u8(a0), sb0 = vreinterpretq_s32_u8(b0);
    const int32x4_t sa1 = vreinterpretq_s32_u8(a1), sb1 = vreinterpretq_s32_u8(b1);
    return vreinterpretq_u8_s16(vaddhn_high_s32(vaddhn_s32(sa0, sb0), sa1, sb1));
  }
  // The even bytes of a and b, alternating (a0 b0 a2 b2 ...), and the odd
  // ones (a1 b1 a3 b3 ...): one transpose each (trn1, trn2).
  PXL_ALWAYS_INLINE static V evenBytesOf(V a, V b) { return vtrn1q_u8(a, b); }
  PXL_ALWAYS_INLINE static V oddBytesOf(V a, V b) { return vtrn2q_u8(a, b); }
  // 16-bit lanes I .. 7 of a, then lanes 0 .. I - 1 of b (I = 0 .. 7).
  template <int I> PXL_ALWAYS_INLINE static V lanesFrom16(V a, V b) {
    return u8(vextq_u16(u16(a), u16(b), I));
  }
  // Unsigned 32-bit minimum, and whether some 32-bit lane of a is zero.
  PXL_ALWAYS_INLINE static V minU32(V a, V b) { return u8(vminq_u32(u32(a), u32(b))); }
  PXL_ALWAYS_INLINE static bool anyZero32(V a) { return vminvq_u32(u32(a)) == 0; }

  // ---- Byte shuffles (kByteShuffle) -----------------------------------------
  // The index's first 16 bytes (the same 16 serve every lane).
  PXL_ALWAYS_INLINE static V shuffleIndex(const std::int8_t (&index)[32]) {
    return vreinterpretq_u8_s8(vld1q_s8(index));
  }
  // A table look-up gives 0 for every index of 16 or more; keeping the top
  // bit and the low four makes that exactly the x86 rule.
  PXL_ALWAYS_INLINE static V shuffle8(V a, V index) {
    return vqtbl1q_u8(a, vandq_u8(index, vdupq_n_u8(0x8F)));
  }
  PXL_ALWAYS_INLINE static V maddubs16(V a, V b) {
    const int16x8_t low = vmulq_s16(vreinterpretq_s16_u16(vmovl_u8(vget_low_u8(a))),
                                    vmovl_s8(vget_low_s8(vreinterpretq_s8_u8(b))));
    const int16x8_t high = vmulq_s16(vreinterpretq_s16_u16(vmovl_high_u8(a)),
                                     vmovl_high_s8(vreinterpretq_s8_u8(b)));
    return vreinterpretq_u8_s16(vqaddq_s16(vuzp1q_s16(low, high), vuzp2q_s16(low, high)));
  }
  template <int Mask>
  PXL_ALWAYS_INLINE static V blend16(V a, V b) {
    const auto bit = [](int j) -> std::uint16_t { return (Mask >> j & 1) != 0 ? 0xFFFF : 0; };
    const uint16x8_t select = {bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7)};
    return u8(vbslq_u16(select, u16(b), u16(a)));
  }

  // ---- 16-bit samples ---------------------------------------------------------
  PXL_ALWAYS_INLINE static V maxU16(V a, V b) { return u8(vmaxq_u16(u16(a), u16(b))); }
  // The count and its negation: a negative count shifts right.
  struct Count {
    int16x8_t left, right;
  };
  PXL_ALWAYS_INLINE static Count count(int n) {
    return {vdupq_n_s16(static_cast<std::int16_t>(n)), vdupq_n_s16(static_cast<std::int16_t>(-n))};
  }
  PXL_ALWAYS_INLINE static V srl16(V a, Count n) { return u8(vshlq_u16(u16(a), n.right)); }
  PXL_ALWAYS_INLINE static V sll16(V a, Count n) { return u8(vshlq_u16(u16(a), n.left)); }
  // One interleaving store each.
  PXL_ALWAYS_INLINE static void storeInterleaved3(std::uint8_t* p, V a, V b, V c) {
    const uint8x16x3_t units = {{a, b, c}};
    vst3q_u8(p, units);
  }
  PXL_ALWAYS_INLINE static void storeInterleaved3x16(std::uint8_t* p, V a, V b, V c) {
    const uint16x8x3_t units = {{u16(a), u16(b), u16(c)}};
    vst3q_u16(reinterpret_cast<std::uint16_t*>(p), units);
  }

 private:
  PXL_ALWAYS_INLINE static uint16x8_t u16(V v) { return vreinterpretq_u16_u8(v); }
  PXL_ALWAYS_INLINE static uint32x4_t u32(V v) { return vreinterpretq_u32_u8(v); }
  PXL_ALWAYS_INLINE static int16x8_t s16(V v) { return vreinterpretq_s16_u8(v); }
  PXL_ALWAYS_INLINE static V u8(uint16x8_t v) { return vreinterpretq_u8_u16(v); }
  PXL_ALWAYS_INLINE static V u8(uint32x4_t v) { return vreinterpretq_u8_u32(v); }
};

}  // namespace
}  // namespace pxl::simd

#endif  // PXL_ARCH_ARM64
