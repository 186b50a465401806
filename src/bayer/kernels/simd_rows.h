// The SIMD row kernels of the accelerated Bayer paths, written once over an
// operation set (src/frame/simd/): a kernel file instantiates SimdRows with
// its widest set O and the one-lane set O1 of its architecture (the same
// set where it has one lane) and makes its table with tableOf.
//
// A row is walked by the tail rule (simd::walkToEnd, frame/simd/walk.h):
// steps of the widest width that fits the row (the whole vector, 16 *
// O::kLanes columns, or O1's 16 or 8 columns), and one more moved back to
// end at the row's end. Every step writes rows distinct from those it
// reads, from their bytes alone, and every accepted width is a multiple of
// 8, so the 8-column step is the narrowest a row needs, and no byte past
// the row is read or written. Internal linkage, like the operation sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/pair.h"
#include "frame/compiler.h"
#include "frame/simd/walk.h"

namespace pxl::bayer::kernels {
namespace {

// Whether the rows take the routes by byte multiply-adds: where the set
// has a multiply-add of bytes of its own (AVX2), measured faster there. A
// set without it, or where it is a sequence (Advanced SIMD), takes the
// routes by 16-bit products.
template <typename O>
constexpr bool kByteMultiplyAdds = O::kByteMultiplyAdd;

// Whether the set has evenBytesOf and oddBytesOf, one byte transpose each.
template <typename O>
constexpr bool kByteTranspose = requires(typename O::V v) { O::evenBytesOf(v, v); };

// How a step of N columns meets memory: a whole vector of O (N = 16 *
// O::kLanes) or the low 8 bytes of a one-lane vector (N = 8). The stores
// write the step's N columns as N, 2N or 4N bytes.
template <typename O, int N>
struct Columns {
  static_assert(N == 16 * O::kLanes || (N == 8 && O::kLanes == 1));
  using V = typename O::V;
  static constexpr bool kHalf = N == 8;

  PXL_ALWAYS_INLINE static V load(Row p) {
    if constexpr (kHalf) return O::load8(p, 8);
    else return O::load(p, 16);
  }
  PXL_ALWAYS_INLINE static void store(std::uint8_t* p, V v) {
    if constexpr (kHalf) O::store8(p, 8, v);
    else O::store16(p, 16, v);
  }
  // store() by streaming stores, p 16-byte aligned; 8 columns (no whole
  // 16 bytes) by an ordinary store.
  PXL_ALWAYS_INLINE static void stream(std::uint8_t* p, V v) {
    if constexpr (kHalf) O::store8(p, 8, v);
    else O::stream16(p, 16, v);
  }
  template <bool Streaming>
  PXL_ALWAYS_INLINE static void storeOrStream(std::uint8_t* p, V v) {
    if constexpr (Streaming) stream(p, v);
    else store(p, v);
  }
  // Byte j of a and b to p[2j], p[2j + 1].
  PXL_ALWAYS_INLINE static void storeInterleaved2(std::uint8_t* p, V a, V b) {
    if constexpr (kHalf) O::store16(p, 16, O::unpackLo8(a, b));
    else O::storeInterleaved2(p, a, b);
  }
  // Byte j of a, b, c and d to p[4j] .. p[4j + 3].
  PXL_ALWAYS_INLINE static void storeInterleaved4(std::uint8_t* p, V a, V b, V c, V d) {
    if constexpr (kHalf) {
      const V ab = O::unpackLo8(a, b), cd = O::unpackLo8(c, d);
      O::store16(p, 16, O::unpackLo16(ab, cd));
      O::store16(p + 16, 16, O::unpackHi16(ab, cd));
    } else {
      O::storeInterleaved4(p, a, b, c, d);
    }
  }
  // storeInterleaved2 and storeInterleaved4 by streaming stores
  // (O::stream16), p 16-byte aligned: lane k's 16 pairs go to p + 32k ..
  // p + 32k + 31, its 16 quads to p + 64k .. p + 64k + 63.
  PXL_ALWAYS_INLINE static void streamInterleaved2(std::uint8_t* p, V a, V b) {
    if constexpr (kHalf) {
      O::stream16(p, 16, O::unpackLo8(a, b));
    } else {
      O::stream16(p, 32, O::unpackLo8(a, b));
      O::stream16(p + 16, 32, O::unpackHi8(a, b));
    }
  }
  PXL_ALWAYS_INLINE static void streamInterleaved4(std::uint8_t* p, V a, V b, V c, V d) {
    const V abLo = O::unpackLo8(a, b), cdLo = O::unpackLo8(c, d);
    O::stream16(p, 64, O::unpackLo16(abLo, cdLo));
    O::stream16(p + 16, 64, O::unpackHi16(abLo, cdLo));
    if constexpr (!kHalf) {
      const V abHi = O::unpackHi8(a, b), cdHi = O::unpackHi8(c, d);
      O::stream16(p + 32, 64, O::unpackLo16(abHi, cdHi));
      O::stream16(p + 48, 64, O::unpackHi16(abHi, cdHi));
    }
  }
};

// The steps of every row kernel, N columns from column i, over the memory
// form C = Columns<O, N>.
template <typename O, int N>
struct Steps {
  using C = Columns<O, N>;
  using V = typename O::V;

  // N bytes of a row from column i, or their rounded mean with the bytes
  // `width` further on when the row is a slot pair.
  PXL_ALWAYS_INLINE static V colour(Row row, std::int32_t width, std::int32_t i, bool paired) {
    const V v = C::load(row + i);
    return paired ? O::avgU8(v, C::load(row + width + i)) : v;
  }

  // N bytes of a blended green from column i.
  PXL_ALWAYS_INLINE static V green(const GreenRows& g, std::int32_t i) {
    const V outer = O::avgU8(C::load(g.outerA + i), C::load(g.outerB + i));
    return O::avgU8(C::load(g.middle + i), outer);
  }

  // ---- splitMosaicRow ------------------------------------------------------
  // v holds the samples of columns starting at an even column, a the mean
  // of each column's left and right neighbours. The even row keeps the
  // even-column samples and fills the odd columns from a; the odd row the
  // other way round.
  PXL_ALWAYS_INLINE static void storeSplit(std::uint8_t* evenDst, std::uint8_t* oddDst, V v,
                                           V a) {
    C::store(evenDst, O::blendOddBytes(v, a));
    C::store(oddDst, O::blendOddBytes(a, v));
  }

  // Columns i .. i + N - 1, all with both neighbours inside the row
  // (i >= 8 and i + N <= width - 8).
  // Where the set transposes byte pairs in one instruction (Advanced
  // SIMD), the gaps are means of the samples two columns apart, taken so
  // that each lands on the byte a transpose keeps: byte 2k of
  // mean(s[i..], s[i + 2..]) is the even row's gap at 2k + 1, byte 2k + 1
  // of mean(s[i - 2..], s[i..]) the odd row's at 2k. One more mean, and
  // one instruction instead of two for each blend. Columns i - 2 ..
  // i + N + 1 are inside the row since 8 <= i and i + N <= width - 8.
  PXL_ALWAYS_INLINE static void split(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src,
                                      std::int32_t i) {
    const V v = C::load(src + i);
    if constexpr (kByteTranspose<O>) {
      C::store(evenDst + i, O::evenBytesOf(v, O::avgU8(v, C::load(src + i + 2))));
      C::store(oddDst + i, O::oddBytesOf(O::avgU8(C::load(src + i - 2), v), v));
    } else {
      storeSplit(evenDst + i, oddDst + i, v, O::avgU8(C::load(src + i - 1), C::load(src + i + 1)));
    }
  }

  // ---- blends and averages ---------------------------------------------------
  // By streaming stores when Streaming (dst or out 16-byte aligned).
  template <bool Streaming = false>
  PXL_ALWAYS_INLINE static void blend(Row outerA, Row outerB, Row middle, std::uint8_t* dst,
                                      std::int32_t i) {
    const V outer = O::avgU8(C::load(outerA + i), C::load(outerB + i));
    C::template storeOrStream<Streaming>(dst + i, O::avgU8(C::load(middle + i), outer));
  }

  template <bool Streaming = false>
  PXL_ALWAYS_INLINE static void average(Row a, Row b, std::uint8_t* out, std::int32_t i) {
    C::template storeOrStream<Streaming>(out + i, O::avgU8(C::load(a + i), C::load(b + i)));
  }

  // ---- greyscale -----------------------------------------------------------
  // 16-bit lanes of (WR * r + WG * g + WB * b) >> 8 from bytes widened with
  // zeros. For valid weights every product and sum fits 16 bits, so the
  // wrapping multiply and the saturating adds are exact.
  PXL_ALWAYS_INLINE static V greyLanes(V b, V g, V r, const Weights& w) {
    const V rg = O::addsU16(O::mullo16(r, O::set16(static_cast<int>(w.red))),
                            O::mullo16(g, O::set16(static_cast<int>(w.green))));
    const V bw = O::mullo16(b, O::set16(static_cast<int>(w.blue)));
    return O::template srli16<8>(O::addsU16(rg, bw));
  }

  // WR * r + WB * b in one multiply-add of byte pairs (r, b) with the
  // weights as signed bytes: exact when WR and WB are at most 127 and
  // WR + WB at most 128, as for the usual luma weights, since then the sum
  // is at most 128 * 255 and the multiply-add's signed saturation never
  // acts. WG * g is added in 16 bits, where the whole sum (at most
  // 257 * 255) fits. Only for sets with kByteMultiplyAdds.
  PXL_ALWAYS_INLINE static bool redBluePairFits(const Weights& w) {
    return w.red <= 127 && w.blue <= 127 && w.red + w.blue <= 128;
  }
  PXL_ALWAYS_INLINE static V greyLanesPaired(V rb, V g, V redBlueWeights, V greenWeight) {
    return O::template srli16<8>(
        O::add16(O::maddubs16(rb, redBlueWeights), O::mullo16(g, greenWeight)));
  }

  // The grey bytes of the step's pixels from their blue, green and red:
  // where the set multiplies with widening in one instruction
  // (kWideningMultiplyAdd: Advanced SIMD) and every weight fits a byte (at
  // most 255; the sum, at most 257 * 255, fits 16 bits, so the wrapping
  // adds are exact), by products of bytes; otherwise by 16-bit products of
  // the bytes widened with zeros (measured faster on SSE2). Unpacking and
  // packing both work within lanes, so the bytes come back in their
  // original order.
  PXL_ALWAYS_INLINE static V greyProducts(V b, V g, V r, const Weights& w) {
    if (O::kWideningMultiplyAdd && w.red <= 255 && w.green <= 255 && w.blue <= 255) {
      const V wr = O::set8(static_cast<int>(w.red)), wg = O::set8(static_cast<int>(w.green));
      const V wb = O::set8(static_cast<int>(w.blue));
      const V lo = O::add16(O::add16(O::mulWidenLoU8(r, wr), O::mulWidenLoU8(g, wg)),
                            O::mulWidenLoU8(b, wb));
      if constexpr (C::kHalf) return O::template packusShifted16<8>(lo, lo);
      const V hi = O::add16(O::add16(O::mulWidenHiU8(r, wr), O::mulWidenHiU8(g, wg)),
                            O::mulWidenHiU8(b, wb));
      return O::template packusShifted16<8>(lo, hi);
    }
    const V zero = O::zero();
    const V lo = greyLanes(O::unpackLo8(b, zero), O::unpackLo8(g, zero), O::unpackLo8(r, zero), w);
    if constexpr (C::kHalf) return O::packus16(lo, lo);
    const V hi = greyLanes(O::unpackHi8(b, zero), O::unpackHi8(g, zero), O::unpackHi8(r, zero), w);
    return O::packus16(lo, hi);
  }

  template <Pair P>
  PXL_ALWAYS_INLINE static void grey(const GreySources<P>& s, std::uint8_t* dst, const Weights& w,
                                     std::int32_t i) {
    const V b = colour(s.blue(), s.width, i, P == Pair::Blue);
    const V g = green(s.green, i);
    const V r = colour(s.red(), s.width, i, P == Pair::Red);
    if constexpr (kByteMultiplyAdds<O> && !C::kHalf) {
      // Red and blue in one byte-pair multiply-add for the usual weights.
      if (redBluePairFits(w)) {
        const V zero = O::zero();
        const V rbWeights = O::set16(static_cast<int>(w.red | (w.blue << 8)));
        const V gWeight = O::set16(static_cast<int>(w.green));
        const V lo = greyLanesPaired(O::unpackLo8(r, b), O::unpackLo8(g, zero), rbWeights, gWeight);
        const V hi = greyLanesPaired(O::unpackHi8(r, b), O::unpackHi8(g, zero), rbWeights, gWeight);
        C::store(dst + i, O::packus16(lo, hi));
        return;
      }
    }
    C::store(dst + i, greyProducts(b, g, r, w));
  }

  // ---- packed pels -----------------------------------------------------------
  // Pels i .. i + N - 1 as little-endian 5-6-5 words: the low byte is blue's
  // top five bits below green's bits 2 .. 4, the high byte red's top five
  // bits above green's top three.
  // By streaming stores when Streaming (out 16-byte aligned).
  template <Pair P, bool Streaming = false>
  PXL_ALWAYS_INLINE static void pack16(const PackSources<P>& s, std::uint8_t* out,
                                       std::int32_t i) {
    const V r = colour(s.red, s.width, i, P == Pair::Red);
    const V g = green(s.green, i);
    const V b = colour(s.blue, s.width, i, P == Pair::Blue);
    const V low = O::template insertShiftedRight8<3>(O::template slli8<3>(g), b);
    const V high = O::template insertShiftedRight8<5>(r, g);
    std::uint8_t* const pels = out + 2 * static_cast<std::ptrdiff_t>(i);  // 64-bit
    if constexpr (Streaming) C::streamInterleaved2(pels, low, high);
    else C::storeInterleaved2(pels, low, high);
  }

  // Pels i .. i + N - 1 as the bytes B, G, R, 0; by streaming stores when
  // Streaming (out 16-byte aligned).
  template <Pair P, bool Streaming = false>
  PXL_ALWAYS_INLINE static void pack32(const PackSources<P>& s, std::uint8_t* out,
                                       std::int32_t i) {
    const V r = colour(s.red, s.width, i, P == Pair::Red);
    const V g = green(s.green, i);
    const V b = colour(s.blue, s.width, i, P == Pair::Blue);
    std::uint8_t* const pels = out + 4 * static_cast<std::ptrdiff_t>(i);  // 64-bit
    if constexpr (Streaming) C::streamInterleaved4(pels, b, g, r, O::zero());
    else C::storeInterleaved4(pels, b, g, r, O::zero());
  }
};

// The kernels of one instruction set: O its widest operations, O1 its
// one-lane operations (O itself when that has one lane).
template <typename O, typename O1>
struct SimdRows {
  static_assert(O1::kLanes == 1);
  static constexpr int kWidest = 16 * O::kLanes;

  // The steps of N columns: O's whole vector, or O1's 16 or 8 columns.
  template <int N>
  using StepsOf = Steps<std::conditional_t<N == kWidest, O, O1>, N>;

  // Calls step.template operator()<N>(i) over [begin, end), a multiple of 8.
  template <typename Step>
  PXL_ALWAYS_INLINE static void walk(std::int32_t begin, std::int32_t end, Step&& step) {
    simd::walkToEnd<kWidest, 8>(begin, end, step);
  }

  static void splitMosaicRow(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src,
                             std::int32_t width) {
    splitFirstGroup(evenDst, oddDst, src);
    walk(8, width - 8,
         [&]<int N>(std::int32_t i) { StepsOf<N>::split(evenDst, oddDst, src, i); });
    splitLastGroup(evenDst, oddDst, src, width);
  }

  // Columns 0 .. 7. Column 0 has no left neighbour: its gap copies s[1],
  // which is the mean of s[1] with itself.
  static void splitFirstGroup(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src) {
    using S = Steps<O1, 8>;
    using V = typename O1::V;
    const V v = S::C::load(src);
    const V right = S::C::load(src + 1);
    const V column0 = O1::template shiftBytesDown<15>(O1::set8(0xFF));
    const V left = O1::orBits(O1::template shiftBytesUp<1>(v), O1::andBits(right, column0));
    S::storeSplit(evenDst, oddDst, v, O1::avgU8(left, right));
  }

  // Columns width - 8 .. width - 1. The last column has no right
  // neighbour: its gap copies s[width - 2].
  static void splitLastGroup(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src,
                             std::int32_t width) {
    using S = Steps<O1, 8>;
    using V = typename O1::V;
    const std::int32_t g = width - 8;
    const V v = S::C::load(src + g);
    const V left = S::C::load(src + g - 1);
    const V column7 =
        O1::template shiftBytesDown<8>(O1::template shiftBytesUp<15>(O1::set8(0xFF)));
    const V right = O1::orBits(O1::template shiftBytesDown<1>(v), O1::andBits(left, column7));
    S::storeSplit(evenDst + g, oddDst + g, v, O1::avgU8(left, right));
  }

  static void blendGreenRowsToScratch(Row outerA, Row outerB, Row middle, std::uint8_t* dst,
                                      std::int32_t width) {
    walk(0, width, [&]<int N>(std::int32_t i) {
      StepsOf<N>::template blend<>(outerA, outerB, middle, dst, i);
    });
  }

  static void blendGreenRows(Row first, Row middle, Row third, std::uint8_t* out,
                             std::int32_t width) {
    blendGreenRowsToScratch(first, third, middle, out, width);
  }

  static void averageRows(Row a, Row b, std::uint8_t* out, std::int32_t width) {
    walk(0, width, [&]<int N>(std::int32_t i) { StepsOf<N>::template average<>(a, b, out, i); });
  }

  // Whether a row starting at `out` takes streaming stores: where the set
  // has them and the row starts at a 16-byte boundary (every step of 16 or
  // more columns then does too). The caller orders them before its return
  // (simd::endStreamingStores), once per call rather than once a row.
  static bool streams(const std::uint8_t* out) {
    return O::kStreamingStores && (reinterpret_cast<std::uintptr_t>(out) & 15) == 0;
  }
  // The same for a row of one byte per column: its width a multiple of 16
  // as well, so that the step moved back to its end starts at a 16-byte
  // boundary too.
  static bool streamsBytes(const std::uint8_t* out, std::int32_t width) {
    return streams(out) && width % 16 == 0;
  }

  static void blendGreenRowsStreaming(Row first, Row middle, Row third, std::uint8_t* out,
                                      std::int32_t width) {
    if (!streamsBytes(out, width)) return blendGreenRows(first, middle, third, out, width);
    walk(0, width, [&]<int N>(std::int32_t i) {
      StepsOf<N>::template blend<true>(first, third, middle, out, i);
    });
  }

  static void averageRowsStreaming(Row a, Row b, std::uint8_t* out, std::int32_t width) {
    if (!streamsBytes(out, width)) return averageRows(a, b, out, width);
    walk(0, width,
         [&]<int N>(std::int32_t i) { StepsOf<N>::template average<true>(a, b, out, i); });
  }

  template <Pair P>
  static void greyscale(Row first, const GreenRows& green, Row third, std::uint8_t* dst,
                        std::int32_t width, std::uint32_t redW, std::uint32_t greenW,
                        std::uint32_t blueW) {
    const GreySources<P> sources{first, green, third, width};
    const Weights w{redW, greenW, blueW};
    walk(0, width, [&]<int N>(std::int32_t i) { StepsOf<N>::template grey<P>(sources, dst, w, i); });
  }

  template <Pair P>
  static void packRGB16(Row red, const GreenRows& green, Row blue, std::uint8_t* out,
                        std::int32_t width) {
    const PackSources<P> sources{red, green, blue, width};
    walk(0, width, [&]<int N>(std::int32_t i) { StepsOf<N>::template pack16<P>(sources, out, i); });
  }

  template <Pair P>
  static void packRGB32(Row red, const GreenRows& green, Row blue, std::uint8_t* out,
                        std::int32_t width) {
    const PackSources<P> sources{red, green, blue, width};
    walk(0, width, [&]<int N>(std::int32_t i) { StepsOf<N>::template pack32<P>(sources, out, i); });
  }

  // packRGB16 and packRGB32 by streaming stores where the row streams
  // (every step's pels, at a multiple of 8 columns of 2 or 4 bytes, then
  // start at a 16-byte boundary), with ordinary stores otherwise.
  template <Pair P>
  static void packRGB16Streaming(Row red, const GreenRows& green, Row blue, std::uint8_t* out,
                                 std::int32_t width) {
    if (!streams(out)) return packRGB16<P>(red, green, blue, out, width);
    const PackSources<P> sources{red, green, blue, width};
    walk(0, width, [&]<int N>(std::int32_t i) {
      StepsOf<N>::template pack16<P, true>(sources, out, i);
    });
  }
  template <Pair P>
  static void packRGB32Streaming(Row red, const GreenRows& green, Row blue, std::uint8_t* out,
                                 std::int32_t width) {
    if (!streams(out)) return packRGB32<P>(red, green, blue, out, width);
    const PackSources<P> sources{red, green, blue, width};
    walk(0, width, [&]<int N>(std::int32_t i) {
      StepsOf<N>::template pack32<P, true>(sources, out, i);
    });
  }
};

}  // namespace
}  // namespace pxl::bayer::kernels
