// The kernels of one SIMD variant from two sets of row steps: Wide (the
// variant's own, SimdRows<O> or a set with faster forms of some rows) and
// Narrow (the one-lane steps the variant finishes with; the same set where
// a variant has one width). Each row is walked by the moved-back form of
// the tail rule (walkToEnd, src/frame/simd/walk.h): every step writes only
// plane or greyscale rows, never the source it reads, and gives each pixel
// the same bytes whichever step converts it, so a row runs in the widest
// steps that fit and ends with one of them moved back to the row's end.
// Rows narrower than a Wide step take the Narrow steps, and the planar UYVY
// and UYYVYY rows narrower than a Narrow step steps of 4, 2 or 1 pairs or
// groups on copies (OnCopy, the wide step run on a copy of their bytes);
// the scalar reference rows finish what no step covers. A row sets up only
// the steps of the one width it runs (walkToEndMaking), so a wide row does
// not form the constants of the narrow steps it never takes.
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
  // Walks [0, count) in the steps of one row, each made by one of
  // `makers` (callables returning a step), given widest first, each width
  // half the one before (or equal to it, when the wide and the narrow set
  // step alike): only the step of the one width the row runs is made.
  // Returns the first index no step covered.
  template <typename... Makers>
  PXL_ALWAYS_INLINE static std::ptrdiff_t walk(std::ptrdiff_t count, const Makers&... makers) {
    constexpr int kWidths[] = {decltype(makers())::kStep...};
    return simd::walkToEndMaking<kWidths[0], kWidths[sizeof...(Makers) - 1]>(
        std::ptrdiff_t{0}, count, [&]<int N>() { return firstOfWidth<N>(makers...); });
  }
  // The step of the first maker whose steps are N wide.
  template <int N, typename First, typename... Rest>
  PXL_ALWAYS_INLINE static auto firstOfWidth(const First& first, const Rest&... rest) {
    if constexpr (decltype(first())::kStep == N) return first();
    else return firstOfWidth<N>(rest...);
  }

  static void uyvyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                              const LumaTable& table) {
    const auto wide = [&] { return typename Wide::UyvyGrey{{s, d}}; };
    const auto narrow = [&] { return typename Narrow::UyvyGrey{{s, d}}; };
    std::ptrdiff_t k = 0;
    // A wide set may step this row at four times the narrow width, with a
    // step of half its own width between (UyvyGreyHalf).
    if constexpr (requires { typename Wide::UyvyGreyHalf; })
      k = walk(uyvyPixels(width), wide, [&] { return typename Wide::UyvyGreyHalf{{s, d}}; },
               narrow);
    else
      k = walk(uyvyPixels(width), wide, narrow);
    uyvyToGreyscaleFrom(k, s, width, d, table);
  }

  static void uyyvyyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                                const LumaTable& table) {
    const std::ptrdiff_t g =
        walk(width / 3, [&] { return typename Wide::UyyvyyGrey{{s, d}}; },
             [&] { return typename Narrow::UyyvyyGrey{{s, d}}; });
    uyyvyyToGreyscaleFrom(g, s, width, d, table);
  }

  static void uyvToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                             const LumaTable& table) {
    const std::ptrdiff_t i =
        walk(threeBytePixels(width), [&] { return typename Wide::UyvGrey{{s, d}}; },
             [&] { return typename Narrow::UyvGrey{{s, d}}; });
    uyvToGreyscaleFrom(i, s, width, d, table);
  }

  static void rgb24ToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                               const GreyWeights& w) {
    std::ptrdiff_t i = 0;
    if (w.fixed)
      i = walk(threeBytePixels(width), [&] { return typename Wide::Rgb24Grey(s, d, w); },
               [&] { return typename Narrow::Rgb24Grey(s, d, w); });
    rgb24ToGreyscaleFrom(i, s, width, d, w);
  }

  // A planar UYVY or UYYVYY row of `count` pairs or groups: the wide and
  // the narrow steps, and for rows of fewer than a narrow step the wide
  // step on copies of 4, 2 or 1 indices (OnCopy, with the step's bytes per
  // index, extra bytes read, pixels per index and first pixel).
  template <typename WideStep, typename NarrowStep, int BytesPerIndex, int ExtraBytes,
            int PixelsPerIndex, int FirstPixel>
  PXL_ALWAYS_INLINE static std::ptrdiff_t walkPlanar(std::ptrdiff_t count, const std::uint8_t* s,
                                                     const ColourMatrix& m, PlaneRows out) {
    const auto wide = [&] { return WideStep(s, m, out); };
    const auto onCopy = [&]<int W>() {
      return [&] {
        return OnCopy<WideStep, W, BytesPerIndex, ExtraBytes, PixelsPerIndex, FirstPixel>{wide()};
      };
    };
    return walk(count, wide, [&] { return NarrowStep(s, m, out); },
                onCopy.template operator()<4>(), onCopy.template operator()<2>(),
                onCopy.template operator()<1>());
  }

  static void uyvyToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                           PlaneRows out) {
    const std::ptrdiff_t pairs = width >= 9 ? (std::ptrdiff_t{width} - 5) / 4 : 0;
    // A step of n pairs reads 4n + 4 bytes and writes pixels 1 .. 2n.
    const std::ptrdiff_t k =
        walkPlanar<typename Wide::UyvyPairs, typename Narrow::UyvyPairs, 4, 4, 2, 1>(
            pairs, s, px.matrix(), out);
    if (k > 0) uyvyFirstPixel(s, width, px, out);
    uyvyToPlanesFrom(k, s, width, px, out);
  }

  static void uyyvyyToPlanes(const std::uint8_t* s, std::int32_t width,
                             const PixelConverter& px, PlaneRows out) {
    const std::ptrdiff_t groups = width / 6;
    const std::ptrdiff_t blended = groups == 0 ? 0 : groups - 1 + (width % 6 >= 4 ? 1 : 0);
    // A step of n groups reads their 6n bytes and the U and V of the group
    // after them, and writes pixels 0 .. 4n - 1.
    const std::ptrdiff_t k =
        walkPlanar<typename Wide::UyyvyyGroups, typename Narrow::UyyvyyGroups, 6, 4, 4, 0>(
            blended, s, px.matrix(), out);
    uyyvyyToPlanesFrom(k, s, width, px, out);
  }

  static void uyvToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                          PlaneRows out) {
    const ColourMatrix& m = px.matrix();
    const std::ptrdiff_t i =
        walk(threeBytePixels(width), [&] { return typename Wide::UyvPlanes(s, m, out); },
             [&] { return typename Narrow::UyvPlanes(s, m, out); });
    uyvToPlanesFrom(i, s, width, px, out);
  }

  static void rgb24ToPlanes(const std::uint8_t* s, std::int32_t width, PlaneRows out) {
    const std::ptrdiff_t i =
        walk(threeBytePixels(width), [&] { return typename Wide::Rgb24Planes{s, out}; },
             [&] { return typename Narrow::Rgb24Planes{s, out}; });
    rgb24ToPlanesFrom(i, s, width, out);
  }

  static constexpr KernelTable table() {
    return {uyvyToGreyscale, uyyvyyToGreyscale, uyvToGreyscale, rgb24ToGreyscale,
            uyvyToPlanes,    uyyvyyToPlanes,    uyvToPlanes,    rgb24ToPlanes};
  }
};

}  // namespace
}  // namespace pxl::yuv::kernels
