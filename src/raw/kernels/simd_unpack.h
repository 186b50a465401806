// The SIMD unpackers of packed source rows, written once over an operation
// set O (frame/simd) and a tail (simd_tail.h). Three forms:
//   - words and bytes (8BIT, 16LE, 16LE_MSB): a load, a mask or a shift, a
//     store;
//   - gathers, for sets with byte shuffles: each 16-byte lane holds the
//     bytes of eight samples (10, 12 or 14 bytes) from a group boundary;
//     one or two shuffles put each sample's bytes into its 16-bit element,
//     and multiplies by per-element powers of two shift each element by
//     its own bit offset;
//   - split units, for the 12-bit packings on every set: 16 units of three
//     bytes per lane split into their first, second and third bytes
//     (splitUnits), two samples of each unit formed by interleaving bytes
//     and one shift;
//   - group pairs, for the 10- and 14-bit packings on sets without byte
//     shuffles: two groups per lane as 64-bit numbers, the samples formed
//     by 64-bit shifts, masks and a multiply.
// Where a set has no form for a packing, its table keeps the tail's
// unpacker. Each step reads only bytes of the row: a step runs while the
// bytes its loads read lie inside the row, the rest goes to the tail.
// Internal linkage, like the operation sets.
#pragma once

#include <cstdint>

#include "frame/compiler.h"
#include "raw/kernels/kernels.h"
#include "raw/kernels/simd_tail.h"

namespace pxl::raw::kernels {
namespace {

// A shuffle index for every lane (the same 16 bytes twice) and a vector of
// eight 16-bit constants.
struct ByteIndex {
  alignas(32) std::int8_t index[32];
};
struct Words8 {
  alignas(16) std::uint16_t word[8];
};

// The gathers. For sample k (0 .. 7) of a lane, source(k, b) is the byte
// of the lane that goes to byte b (0 low, 1 high) of element k of the
// gathered vector, or -1 for a zero; Bits is the depth and Bytes8 the bytes
// eight samples take.
template <typename Source>
constexpr ByteIndex gatherIndex(Source source) {
  ByteIndex out{};
  for (int i = 0; i < 32; ++i) {
    const int at = source((i % 16) / 2, i % 2);
    out.index[i] = static_cast<std::int8_t>(at < 0 ? -128 : at);
  }
  return out;
}
template <typename Word>
constexpr Words8 words8(Word word) {
  Words8 out{};
  for (int k = 0; k < 8; ++k) out.word[k] = static_cast<std::uint16_t>(word(k));
  return out;
}

// CSI-2 RAW10 and RAW12: element k = low bits byte | high byte << 8; the
// multiply moves sample k's low bits to the top of the low byte, and the
// shift joins them under the high bits.
template <int Bits, int Count>
struct Csi2HighLowGather {
  static constexpr int kLowBits = Bits - 8;
  static constexpr int kBytes8 = 8 * Bits / 8;
  static constexpr int kGroupBytes = Count * Bits / 8;
  static constexpr ByteIndex kIndex = gatherIndex([](int k, int b) {
    const int group = k / Count, j = k % Count;
    return kGroupBytes * group + (b == 0 ? Count : j);
  });
  static constexpr Words8 kShift = words8([](int k) { return 1 << (8 - kLowBits - kLowBits * (k % Count)); });
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V raw) {
    const typename O::V w = O::shuffle8(raw, O::shuffleIndex(kIndex.index));
    const typename O::V low = O::andBits(
        O::mullo16(w, O::broadcast16(reinterpret_cast<const std::uint8_t*>(kShift.word))),
        O::set16((0xFF << (8 - kLowBits)) & 0xFF));
    return O::template srli16<8 - kLowBits>(O::orBits(O::andBits(w, O::set16(0xFF00)), low));
  }
};

// GigE 12-bit: as RAW12 with the high bytes at 0 and 2 and the low nibbles
// in byte 1.
struct Gige12Gather {
  static constexpr int kBytes8 = 12;
  static constexpr ByteIndex kIndex = gatherIndex([](int k, int b) {
    const int group = k / 2, j = k % 2;
    return 3 * group + (b == 0 ? 1 : 2 * j);
  });
  static constexpr Words8 kShift = words8([](int k) { return k % 2 == 0 ? 16 : 1; });
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V raw) {
    const typename O::V w = O::shuffle8(raw, O::shuffleIndex(kIndex.index));
    const typename O::V low = O::andBits(
        O::mullo16(w, O::broadcast16(reinterpret_cast<const std::uint8_t*>(kShift.word))),
        O::set16(0xF0));
    return O::template srli16<4>(O::orBits(O::andBits(w, O::set16(0xFF00)), low));
  }
};

// CSI-2 RAW14: the high byte gathered alone, and the 16 bits of the low
// field from the byte holding sample j's lowest low bit (bit 6j of the
// field): multiplied so those six bits are the top ones, then shifted down.
struct Csi2Raw14Gather {
  static constexpr int kBytes8 = 14;
  static constexpr ByteIndex kHigh =
      gatherIndex([](int k, int b) { return b == 0 ? 7 * (k / 4) + k % 4 : -1; });
  static constexpr ByteIndex kLow = gatherIndex([](int k, int b) {
    return 7 * (k / 4) + 4 + 6 * (k % 4) / 8 + b;
  });
  static constexpr Words8 kShift = words8([](int k) { return 1 << (10 - 6 * (k % 4) % 8); });
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V raw) {
    const typename O::V high = O::shuffle8(raw, O::shuffleIndex(kHigh.index));
    const typename O::V low = O::shuffle8(raw, O::shuffleIndex(kLow.index));
    const typename O::V bits = O::template srli16<10>(
        O::mullo16(low, O::broadcast16(reinterpret_cast<const std::uint8_t*>(kShift.word))));
    return O::orBits(O::template slli16<6>(high), bits);
  }
};

// PFNC 10 and 12 bits: sample k's two bytes (from byte floor(k * Bits / 8),
// at bit offset s = k * Bits mod 8) as one element, multiplied by
// 2^(16 - Bits - s) so the sample's top bit is bit 15, then shifted down.
template <int Bits>
struct PfncWordGather {
  static constexpr int kBytes8 = Bits;
  static constexpr ByteIndex kIndex =
      gatherIndex([](int k, int b) { return k * Bits / 8 + b; });
  static constexpr Words8 kShift =
      words8([](int k) { return 1 << (16 - Bits - k * Bits % 8); });
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V raw) {
    const typename O::V w = O::shuffle8(raw, O::shuffleIndex(kIndex.index));
    return O::template srli16<16 - Bits>(
        O::mullo16(w, O::broadcast16(reinterpret_cast<const std::uint8_t*>(kShift.word))));
  }
};

// PFNC 14 bits: sample k spans three bytes from byte o = floor(14k / 8),
// at bit offset s = 14k mod 8 (0, 2, 4 or 6). Byte o in the high byte of
// an element, high-multiplied by 2^(8 - s), gives its top 8 - s bits; the
// next two bytes, multiplied by 2^(8 - s) and masked, give the rest above.
struct Pfnc14Gather {
  static constexpr int kBytes8 = 14;
  static constexpr ByteIndex kFirst =
      gatherIndex([](int k, int b) { return b == 1 ? 14 * k / 8 : -1; });
  static constexpr ByteIndex kNext = gatherIndex([](int k, int b) { return 14 * k / 8 + 1 + b; });
  static constexpr Words8 kShift = words8([](int k) { return 1 << (8 - 14 * k % 8); });
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V raw) {
    const typename O::V shift = O::broadcast16(reinterpret_cast<const std::uint8_t*>(kShift.word));
    const typename O::V first = O::shuffle8(raw, O::shuffleIndex(kFirst.index));
    const typename O::V next = O::shuffle8(raw, O::shuffleIndex(kNext.index));
    return O::orBits(O::mulhiU16(first, shift),
                     O::andBits(O::mullo16(next, shift), O::set16(0x3FFF)));
  }
};

// The 12-bit packings from split units: a, b, c the units' first, second
// and third bytes; the two samples of the units as 16-bit elements, from
// bytes interleaved low, high (Lo: units 0 .. 7 of the lane, Hi: 8 .. 15).
struct Csi2Raw12Split {
  template <typename O, bool High>
  PXL_ALWAYS_INLINE static void samples(typename O::V a, typename O::V b, typename O::V c,
                                        typename O::V& s0, typename O::V& s1) {
    // s0 = a << 4 | c & 15, s1 = b << 4 | c >> 4.
    s0 = O::template srli16<4>(interleave<O, High>(O::template slli8<4>(c), a));
    s1 = O::template srli16<4>(interleave<O, High>(O::andBits(c, O::set8(0xF0)), b));
  }
  template <typename O, bool High>
  PXL_ALWAYS_INLINE static typename O::V interleave(typename O::V low, typename O::V high) {
    if constexpr (High) return O::unpackHi8(low, high);
    else return O::unpackLo8(low, high);
  }
};
struct Gige12Split {
  template <typename O, bool High>
  PXL_ALWAYS_INLINE static void samples(typename O::V a, typename O::V b, typename O::V c,
                                        typename O::V& s0, typename O::V& s1) {
    // s0 = a << 4 | b & 15, s1 = c << 4 | b >> 4.
    s0 = O::template srli16<4>(Csi2Raw12Split::interleave<O, High>(O::template slli8<4>(b), a));
    s1 = O::template srli16<4>(
        Csi2Raw12Split::interleave<O, High>(O::andBits(b, O::set8(0xF0)), c));
  }
};
struct Pfnc12Split {
  template <typename O, bool High>
  PXL_ALWAYS_INLINE static void samples(typename O::V a, typename O::V b, typename O::V c,
                                        typename O::V& s0, typename O::V& s1) {
    // s0 = a | (b & 15) << 8, s1 = b >> 4 | c << 4.
    s0 = Csi2Raw12Split::interleave<O, High>(a, O::andBits(b, O::set8(0x0F)));
    s1 = O::template srli16<4>(Csi2Raw12Split::interleave<O, High>(b, c));
  }
};

// The 10- and 14-bit packings on sets without byte shuffles, from group
// pairs: g0 and g1 hold two consecutive groups of four samples, each as
// one little-endian 64-bit number G (the 8 bytes from the group's first)
// in the low half of a lane; the samples come out as the lane's eight
// 16-bit elements, by shifts, masks and one multiply.
//
// PFNC 10 and 14: sample j of a group is G >> (Bits * j); a left shift by
// (16 - Bits) j moves it to element j, and a mask keeps its Bits bits.
template <int Bits>
struct PfncPairs {
  static constexpr int kGroupBytes = Bits / 2;
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V g0, typename O::V g1) {
    using V = typename O::V;
    constexpr int kMove = 16 - Bits;
    const V g = O::unpackLo64(g0, g1);
    const V m = O::template srli64<64 - Bits>(O::set16(-1));  // element 0's bits
    const V s0 = O::andBits(g, m);
    const V s1 = O::andBits(O::template slli64<kMove>(g), O::template slli64<16>(m));
    const V s2 = O::andBits(O::template slli64<2 * kMove>(g), O::template slli64<32>(m));
    const V s3 = O::andBits(O::template slli64<3 * kMove>(g), O::template slli64<48>(m));
    return O::orBits(O::orBits(s0, s1), O::orBits(s2, s3));
  }
};

// CSI-2 RAW10: the four high bytes of each group (bytes 0 .. 3) to the
// high bytes of its elements; its low bits byte L (byte 4) copied into all
// four elements and multiplied by 2^(6 - 2j), so that sample j's two bits
// are bits 7 and 6 of element j; one shift joins them under the high bits.
struct Csi2Raw10Pairs {
  static constexpr int kGroupBytes = 5;
  static constexpr Words8 kShift = words8([](int k) { return 1 << (6 - 2 * (k % 4)); });
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V g0, typename O::V g1) {
    using V = typename O::V;
    // Bytes 0 .. 3 the first group's high bytes, 4 .. 7 the second's,
    // 8 and 12 their low bits bytes.
    const V v = O::unpackLo32(g0, g1);
    const V high = O::unpackLo8(O::zero(), v);
    V low = O::andBits(O::unpackHi8(v, O::zero()), O::template srli64<48>(O::set16(-1)));
    low = O::orBits(low, O::template slli64<16>(low));
    low = O::orBits(low, O::template slli64<32>(low));
    low = O::andBits(
        O::mullo16(low, O::broadcast16(reinterpret_cast<const std::uint8_t*>(kShift.word))),
        O::set16(0xC0));
    return O::template srli16<6>(O::orBits(high, low));
  }
};

// CSI-2 RAW14: the high bytes as for RAW10, shifted down by two; the low
// field F (bytes 4 .. 6, G >> 32) gives sample j its bits F >> 6j, moved
// to element j by a left shift of 10 j (16 j - 6 j) and masked.
struct Csi2Raw14Pairs {
  static constexpr int kGroupBytes = 7;
  template <typename O>
  PXL_ALWAYS_INLINE static typename O::V samples(typename O::V g0, typename O::V g1) {
    using V = typename O::V;
    const V high = O::template srli16<2>(O::unpackLo8(O::zero(), O::unpackLo32(g0, g1)));
    const V f = O::template srli64<32>(O::unpackLo64(g0, g1));
    const V m = O::template srli64<58>(O::set16(-1));  // element 0's six bits
    const V l0 = O::andBits(f, m);
    const V l1 = O::andBits(O::template slli64<10>(f), O::template slli64<16>(m));
    const V l2 = O::andBits(O::template slli64<20>(f), O::template slli64<32>(m));
    const V l3 = O::andBits(O::template slli64<30>(f), O::template slli64<48>(m));
    return O::orBits(O::orBits(high, O::orBits(l0, l1)), O::orBits(l2, l3));
  }
};

// Whether the set splits units with one structure load (Advanced SIMD).
template <typename O>
constexpr bool kSplitLoads = requires { O::kStructureLoads; };

template <typename O, typename Tail>
struct SimdUnpack {
  using V = typename O::V;
  static constexpr std::int32_t kWords = 8 * O::kLanes;  // 16-bit elements per vector

  static void bytes(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                    std::uint16_t* out) {
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords)
      O::store16(bytesOf(out + i), 16, O::unpackLo8(O::load8(src + i, 8), O::zero()));
    Tail::template unpack<kUnpack8>(src + i, width - i, bits, out + i);
  }

  template <bool Msb>
  static void words(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                    std::uint16_t* out) {
    const V mask = O::set16(static_cast<int>((1u << bits) - 1u));
    const typename O::Count shift = O::count(static_cast<int>(16u - bits));
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords) {
      const V v = O::load(src + 2 * static_cast<std::int64_t>(i), 16);
      O::store16(bytesOf(out + i), 16, Msb ? O::srl16(v, shift) : O::andBits(v, mask));
    }
    Tail::template unpack<Msb ? kUnpack16LEMsb : kUnpack16LE>(
        src + 2 * static_cast<std::int64_t>(i), width - i, bits, out + i);
  }

  // Eight samples per lane from Gather::kBytes8 bytes; each lane's load
  // reads 16 bytes.
  template <int U, int Bits, typename Gather>
  static void gather(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                     std::uint16_t* out) {
    constexpr std::int64_t kStepBytes = std::int64_t{Gather::kBytes8} * O::kLanes;
    constexpr std::int64_t kReadBytes = std::int64_t{Gather::kBytes8} * (O::kLanes - 1) + 16;
    const std::int64_t rowBytes = std::int64_t{width} * Bits / 8;
    // The steps whose samples and read bytes lie in the row.
    const std::int64_t bySamples = width / kWords;
    const std::int64_t byBytes = rowBytes < kReadBytes ? 0 : (rowBytes - kReadBytes) / kStepBytes + 1;
    const std::int64_t steps = bySamples < byBytes ? bySamples : byBytes;
    PXL_UNROLL(2)
    for (std::int64_t k = 0; k < steps; ++k)
      O::store16(bytesOf(out + k * kWords), 16,
                 Gather::template samples<O>(O::load(src + k * kStepBytes, Gather::kBytes8)));
    const auto i = static_cast<std::int32_t>(steps * kWords);
    const std::int64_t at = steps * kStepBytes;
    Tail::template unpack<U>(src + at, width - i, bits, out + i);
  }

  // Eight samples per lane from two groups of four (Pairs::kGroupBytes
  // bytes each); each group's load reads 8 bytes.
  template <int U, int Bits, typename Pairs>
  static void pairs(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                    std::uint16_t* out) {
    constexpr std::int64_t kPairBytes = 2 * std::int64_t{Pairs::kGroupBytes};
    constexpr std::int64_t kStepBytes = kPairBytes * O::kLanes;
    constexpr std::int64_t kReadBytes = kPairBytes * (O::kLanes - 1) + Pairs::kGroupBytes + 8;
    const std::int64_t rowBytes = std::int64_t{width} * Bits / 8;
    const std::int64_t bySamples = width / kWords;
    const std::int64_t byBytes = rowBytes < kReadBytes ? 0 : (rowBytes - kReadBytes) / kStepBytes + 1;
    const std::int64_t steps = bySamples < byBytes ? bySamples : byBytes;
    PXL_UNROLL(2)
    for (std::int64_t k = 0; k < steps; ++k) {
      const std::uint8_t* p = src + k * kStepBytes;
      O::store16(bytesOf(out + k * kWords), 16,
                 Pairs::template samples<O>(O::load8(p, kPairBytes),
                                            O::load8(p + Pairs::kGroupBytes, kPairBytes)));
    }
    const auto i = static_cast<std::int32_t>(steps * kWords);
    Tail::template unpack<U>(src + steps * kStepBytes, width - i, bits, out + i);
  }

  // 32 samples per lane from 48 bytes.
  template <int U, typename Split>
  static void split(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                    std::uint16_t* out) {
    constexpr std::int32_t kSamples = 32 * O::kLanes;
    std::int32_t i = 0;
    std::int64_t at = 0;
    PXL_UNROLL(2)
    for (; i + kSamples <= width; i += kSamples, at += 48 * O::kLanes) {
      V a, b, c;
      O::splitUnits(src + at, 48, a, b, c);
      V s0, s1;
      std::uint8_t* p = bytesOf(out + i);
      Split::template samples<O, false>(a, b, c, s0, s1);
      O::store16(p, 64, O::unpackLo16(s0, s1));
      O::store16(p + 16, 64, O::unpackHi16(s0, s1));
      Split::template samples<O, true>(a, b, c, s0, s1);
      O::store16(p + 32, 64, O::unpackLo16(s0, s1));
      O::store16(p + 48, 64, O::unpackHi16(s0, s1));
    }
    Tail::template unpack<U>(src + at, width - i, bits, out + i);
  }

  // The unpacker of each packing: its tail's where the set has no form.
  template <int U>
  static void unpack(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                     std::uint16_t* out) {
    if constexpr (U == kUnpack8) bytes(src, width, bits, out);
    else if constexpr (U == kUnpack16LE) words<false>(src, width, bits, out);
    else if constexpr (U == kUnpack16LEMsb) words<true>(src, width, bits, out);
    else if constexpr (kSplitLoads<O> && (U == kUnpackCsi2Raw12 || U == kUnpackPfnc12 ||
                                          U == kUnpackGige12)) {
      // Measured on Advanced SIMD: the split is one structure load, fewer
      // instructions than the gathers' table look-ups.
      if constexpr (U == kUnpackCsi2Raw12) split<U, Csi2Raw12Split>(src, width, bits, out);
      else if constexpr (U == kUnpackPfnc12) split<U, Pfnc12Split>(src, width, bits, out);
      else split<U, Gige12Split>(src, width, bits, out);
    } else if constexpr (O::kByteShuffle) {
      if constexpr (U == kUnpackCsi2Raw10) gather<U, 10, Csi2HighLowGather<10, 4>>(src, width, bits, out);
      else if constexpr (U == kUnpackCsi2Raw12) gather<U, 12, Csi2HighLowGather<12, 2>>(src, width, bits, out);
      else if constexpr (U == kUnpackCsi2Raw14) gather<U, 14, Csi2Raw14Gather>(src, width, bits, out);
      else if constexpr (U == kUnpackPfnc10) gather<U, 10, PfncWordGather<10>>(src, width, bits, out);
      else if constexpr (U == kUnpackPfnc12) gather<U, 12, PfncWordGather<12>>(src, width, bits, out);
      else if constexpr (U == kUnpackPfnc14) gather<U, 14, Pfnc14Gather>(src, width, bits, out);
      else gather<U, 12, Gige12Gather>(src, width, bits, out);
    } else {
      if constexpr (U == kUnpackCsi2Raw12) split<U, Csi2Raw12Split>(src, width, bits, out);
      else if constexpr (U == kUnpackPfnc12) split<U, Pfnc12Split>(src, width, bits, out);
      else if constexpr (U == kUnpackGige12) split<U, Gige12Split>(src, width, bits, out);
      else if constexpr (U == kUnpackCsi2Raw10) pairs<U, 10, Csi2Raw10Pairs>(src, width, bits, out);
      else if constexpr (U == kUnpackCsi2Raw14) pairs<U, 14, Csi2Raw14Pairs>(src, width, bits, out);
      else if constexpr (U == kUnpackPfnc10) pairs<U, 10, PfncPairs<10>>(src, width, bits, out);
      else if constexpr (U == kUnpackPfnc14) pairs<U, 14, PfncPairs<14>>(src, width, bits, out);
      else Tail::template unpack<U>(src, width, bits, out);
    }
  }
};

}  // namespace
}  // namespace pxl::raw::kernels
