// The kernels of one SIMD variant: each row runs in steps of the wide
// vector set W while they fit, then of the narrow set N (the same set
// where a variant has one width), and the scalar reference rows finish it.
// A variant whose instruction set has a faster form of some rows passes
// its own WideRows, derived from SimdRows<W>, that replaces them.
// Internal linkage: each kernel file builds its own with its own flags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yuv/kernels/kernels.h"
#include "yuv/kernels/scalar_rows.h"
#include "yuv/kernels/simd_rows.h"

namespace pxl::yuv::kernels {
namespace {

template <typename W, typename N, typename WideRows = SimdRows<W>>
struct SimdKernels {
  using Wide = WideRows;
  using Narrow = SimdRows<N>;

  static void uyvyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                              const LumaTable& table) {
    const std::ptrdiff_t k = Narrow::uyvyToGreyscale(Wide::uyvyToGreyscale(0, s, width, d), s,
                                                     width, d);
    uyvyToGreyscaleFrom(k, s, width, d, table);
  }

  static void uyyvyyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                                const LumaTable& table) {
    const std::ptrdiff_t g = Narrow::uyyvyyToGreyscale(
        Wide::uyyvyyToGreyscale(0, s, width, d), s, width, d);
    uyyvyyToGreyscaleFrom(g, s, width, d, table);
  }

  static void uyvToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                             const LumaTable& table) {
    const std::ptrdiff_t i = Narrow::uyvToGreyscale(Wide::uyvToGreyscale(0, s, width, d), s,
                                                    width, d);
    uyvToGreyscaleFrom(i, s, width, d, table);
  }

  static void rgb24ToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                               const GreyWeights& w) {
    std::ptrdiff_t i = 0;
    if (w.fixed)
      i = Narrow::rgb24ToGreyscale(Wide::rgb24ToGreyscale(0, s, width, d, w), s, width, d, w);
    rgb24ToGreyscaleFrom(i, s, width, d, w);
  }

  static void uyvyToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                           PlaneRows out) {
    const std::ptrdiff_t pairs = width >= 9 ? (std::ptrdiff_t{width} - 5) / 4 : 0;
    const ColourMatrix& m = px.matrix();
    const std::ptrdiff_t k = Narrow::uyvyPairs(Wide::uyvyPairs(0, pairs, s, m, out), pairs, s,
                                               m, out);
    if (k > 0) uyvyFirstPixel(s, width, px, out);
    uyvyToPlanesFrom(k, s, width, px, out);
  }

  static void uyyvyyToPlanes(const std::uint8_t* s, std::int32_t width,
                             const PixelConverter& px, PlaneRows out) {
    const std::ptrdiff_t groups = width / 6;
    const std::ptrdiff_t blended = groups == 0 ? 0 : groups - 1 + (width % 6 >= 4 ? 1 : 0);
    const ColourMatrix& m = px.matrix();
    std::ptrdiff_t k = Narrow::uyyvyyGroups(Wide::uyyvyyGroups(0, blended, s, m, out), blended,
                                            s, m, out);
    // Rows too short for one step stay scalar.
    if (k > 0) k = Narrow::uyyvyyLastGroups(k, blended, s, width, m, out);
    uyyvyyToPlanesFrom(k, s, width, px, out);
  }

  static void uyvToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                          PlaneRows out) {
    const ColourMatrix& m = px.matrix();
    const std::ptrdiff_t i =
        Narrow::uyvToPlanes(Wide::uyvToPlanes(0, s, width, m, out), s, width, m, out);
    uyvToPlanesFrom(i, s, width, px, out);
  }

  static void rgb24ToPlanes(const std::uint8_t* s, std::int32_t width, PlaneRows out) {
    const std::ptrdiff_t i =
        Narrow::rgb24ToPlanes(Wide::rgb24ToPlanes(0, s, width, out), s, width, out);
    rgb24ToPlanesFrom(i, s, width, out);
  }

  static constexpr KernelTable table() {
    return {uyvyToGreyscale, uyyvyyToGreyscale, uyvToGreyscale, rgb24ToGreyscale,
            uyvyToPlanes,    uyyvyyToPlanes,    uyvToPlanes,    rgb24ToPlanes};
  }
};

}  // namespace
}  // namespace pxl::yuv::kernels
