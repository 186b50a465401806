// The kernels of one SIMD variant from two sets of row steps: Wide (the
// variant's own, SimdRows<O> or a set with faster forms of some rows) and
// Narrow (the one-lane steps the variant finishes with; the same set where
// a variant has one width). Each row is walked by the one tail rule
// (src/frame/simd/walk.h): Wide steps while they fit, at most one Narrow
// step when it is half as wide, for the planar UYVY and UYYVYY rows at
// most one step each of 4, 2 and 1 pairs or groups on copies (OnCopy, the
// wide step run on a copy of their bytes), and the scalar reference rows
// finish it.
// Internal linkage: each kernel file builds its own with its own flags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/simd/walk.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/scalar_rows.h"
#include "yuv/kernels/simd_rows.h"
#include "yuv/pixel_counts.h"

namespace pxl::yuv::kernels {
namespace {

template <typename Wide, typename Narrow>
struct SimdKernels {
  // Walks [0, count) in the steps of one row, widest first, each width
  // half the one before (or equal to it, when the wide and the narrow set
  // step alike); returns the first index no step covered.
  template <typename First, typename... Rest>
  PXL_ALWAYS_INLINE static std::ptrdiff_t walk(std::ptrdiff_t count, const First& first,
                                               const Rest&... rest) {
    constexpr int kWidths[] = {First::kStep, Rest::kStep...};
    constexpr int kNarrowest = kWidths[sizeof...(Rest)];
    return simd::walk<First::kStep, kNarrowest>(
        std::ptrdiff_t{0}, count, [&]<int N>(std::ptrdiff_t at) {
          // The first step of width N.
          const bool done = (N == First::kStep && (first(at), true)) ||
                            ((N == Rest::kStep && (rest(at), true)) || ...);
          static_cast<void>(done);
        });
  }

  static void uyvyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                              const LumaTable& table) {
    const std::ptrdiff_t k = walk(uyvyPixels(width), typename Wide::UyvyGrey{{s, d}},
                                  typename Narrow::UyvyGrey{{s, d}});
    uyvyToGreyscaleFrom(k, s, width, d, table);
  }

  static void uyyvyyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                                const LumaTable& table) {
    const std::ptrdiff_t g = walk(width / 3, typename Wide::UyyvyyGrey{{s, d}},
                                  typename Narrow::UyyvyyGrey{{s, d}});
    uyyvyyToGreyscaleFrom(g, s, width, d, table);
  }

  static void uyvToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                             const LumaTable& table) {
    const std::ptrdiff_t i = walk(threeBytePixels(width), typename Wide::UyvGrey{{s, d}},
                                  typename Narrow::UyvGrey{{s, d}});
    uyvToGreyscaleFrom(i, s, width, d, table);
  }

  static void rgb24ToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                               const GreyWeights& w) {
    std::ptrdiff_t i = 0;
    if (w.fixed)
      i = walk(threeBytePixels(width), typename Wide::Rgb24Grey(s, d, w),
               typename Narrow::Rgb24Grey(s, d, w));
    rgb24ToGreyscaleFrom(i, s, width, d, w);
  }

  static void uyvyToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                           PlaneRows out) {
    const std::ptrdiff_t pairs = width >= 9 ? (std::ptrdiff_t{width} - 5) / 4 : 0;
    const ColourMatrix& m = px.matrix();
    // The last pairs on copies, by the wide step: a step of n pairs reads
    // 4n + 4 bytes and writes pixels 1 .. 2n.
    using Step = typename Wide::UyvyPairs;
    const Step wide(s, m, out);
    const std::ptrdiff_t k = walk(pairs, wide, typename Narrow::UyvyPairs(s, m, out),
                                  OnCopy<Step, 4, 4, 4, 2, 1>{wide},
                                  OnCopy<Step, 2, 4, 4, 2, 1>{wide},
                                  OnCopy<Step, 1, 4, 4, 2, 1>{wide});
    if (k > 0) uyvyFirstPixel(s, width, px, out);
    uyvyToPlanesFrom(k, s, width, px, out);
  }

  static void uyyvyyToPlanes(const std::uint8_t* s, std::int32_t width,
                             const PixelConverter& px, PlaneRows out) {
    const std::ptrdiff_t groups = width / 6;
    const std::ptrdiff_t blended = groups == 0 ? 0 : groups - 1 + (width % 6 >= 4 ? 1 : 0);
    const ColourMatrix& m = px.matrix();
    // The last groups on copies, by the wide step: a step of n groups
    // reads their 6n bytes and the U and V of the group after them.
    using Step = typename Wide::UyyvyyGroups;
    const Step wide(s, m, out);
    const std::ptrdiff_t k = walk(blended, wide, typename Narrow::UyyvyyGroups(s, m, out),
                                  OnCopy<Step, 4, 6, 4, 4, 0>{wide},
                                  OnCopy<Step, 2, 6, 4, 4, 0>{wide},
                                  OnCopy<Step, 1, 6, 4, 4, 0>{wide});
    uyyvyyToPlanesFrom(k, s, width, px, out);
  }

  static void uyvToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                          PlaneRows out) {
    const ColourMatrix& m = px.matrix();
    const std::ptrdiff_t i = walk(threeBytePixels(width), typename Wide::UyvPlanes(s, m, out),
                                  typename Narrow::UyvPlanes(s, m, out));
    uyvToPlanesFrom(i, s, width, px, out);
  }

  static void rgb24ToPlanes(const std::uint8_t* s, std::int32_t width, PlaneRows out) {
    const std::ptrdiff_t i = walk(threeBytePixels(width), typename Wide::Rgb24Planes{s, out},
                                  typename Narrow::Rgb24Planes{s, out});
    rgb24ToPlanesFrom(i, s, width, out);
  }

  static constexpr KernelTable table() {
    return {uyvyToGreyscale, uyyvyyToGreyscale, uyvToGreyscale, rgb24ToGreyscale,
            uyvyToPlanes,    uyyvyyToPlanes,    uyvToPlanes,    rgb24ToPlanes};
  }
};

}  // namespace
}  // namespace pxl::yuv::kernels
