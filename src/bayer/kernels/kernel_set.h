// The row kernels built from a set of SIMD steps (Steps128, Steps256, or
// any set with the same members and a `widest` step).
//
// A row is walked in the widest steps first and finished with narrower
// ones: every accepted width is a multiple of 8, so the last step is at
// least 8 columns and no byte past the row is read or written. Internal
// linkage: each kernel file instantiates its own set with its own flags.
#pragma once

#include <cstdint>

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/pair.h"
#include "frame/compiler.h"

namespace pxl::bayer::kernels {
namespace {

template <typename S>
struct KernelSet {
  // Calls step.template operator()<N>(i) over [begin, end): S::widest
  // columns per step while they fit, then at most one step of each
  // narrower width (..., 32, 16, 8), so any widest step of 8 times a power
  // of two covers the span. The span is a multiple of 8.
  template <typename Step>
  static void walk(std::int32_t begin, std::int32_t end, Step&& step) {
    static_assert(S::widest >= 8 && (S::widest & (S::widest - 1)) == 0);
    std::int32_t i = begin;
    // Two wide steps per loop turn halve the loop overhead of the short
    // kernels (the green blend is six instructions per step).
    PXL_UNROLL(2)
    for (; end - i >= S::widest; i += S::widest) step.template operator()<S::widest>(i);
    narrower<S::widest / 2>(i, end, step);
  }

  template <int N, typename Step>
  static void narrower(std::int32_t i, std::int32_t end, Step& step) {
    if constexpr (N >= 8) {
      if (end - i >= N) {
        step.template operator()<N>(i);
        i += N;
      }
      narrower<N / 2>(i, end, step);
    }
  }

  static void splitMosaicRow(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src,
                             std::int32_t width) {
    S::splitFirstGroup(evenDst, oddDst, src);
    walk(8, width - 8,
         [&]<int N>(std::int32_t i) { S::template split<N>(evenDst, oddDst, src, i); });
    S::splitLastGroup(evenDst, oddDst, src, width);
  }

  static void blendGreenRowsToScratch(Row outerA, Row outerB, Row middle, std::uint8_t* dst,
                                      std::int32_t width) {
    walk(0, width,
         [&]<int N>(std::int32_t i) { S::template blend<N>(outerA, outerB, middle, dst, i); });
  }

  static void blendGreenRows(Row first, Row middle, Row third, std::uint8_t* out,
                             std::int32_t width) {
    blendGreenRowsToScratch(first, third, middle, out, width);
  }

  static void averageRows(Row a, Row b, std::uint8_t* out, std::int32_t width) {
    walk(0, width, [&]<int N>(std::int32_t i) { S::template average<N>(a, b, out, i); });
  }

  template <Pair P>
  static void greyscale(Row first, const GreenRows& green, Row third, std::uint8_t* dst, std::int32_t width,
                        std::uint32_t redW, std::uint32_t greenW, std::uint32_t blueW) {
    const GreySources<P> sources{first, green, third, width};
    const Weights w{redW, greenW, blueW};
    walk(0, width,
         [&]<int N>(std::int32_t i) { S::template grey<P, N>(sources, dst, w, i); });
  }

  template <Pair P>
  static void packRGB16(Row red, const GreenRows& green, Row blue, std::uint8_t* out, std::int32_t width) {
    const PackSources<P> sources{red, green, blue, width};
    walk(0, width, [&]<int N>(std::int32_t i) { S::template pack16<P, N>(sources, out, i); });
  }

  template <Pair P>
  static void packRGB32(Row red, const GreenRows& green, Row blue, std::uint8_t* out, std::int32_t width) {
    const PackSources<P> sources{red, green, blue, width};
    walk(0, width, [&]<int N>(std::int32_t i) { S::template pack32<P, N>(sources, out, i); });
  }
};

}  // namespace
}  // namespace pxl::bayer::kernels
