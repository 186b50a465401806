// The scalar reference kernels: every other variant gives their bytes.
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/scalar_rows.h"

namespace pxl::yuv::kernels {

namespace {

// Index 0 converts the whole row; the SIMD kernels pass the same row function the index their
// steps reached.
void uyvyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                     const LumaTable& table) {
  uyvyToGreyscaleFrom(0, s, width, d, table);
}
void uyyvyyToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                       const LumaTable& table) {
  // The index counts three-byte units, not pixels: width 8 gives two units, then a fifth pixel
  // from byte 7.
  uyyvyyToGreyscaleFrom(0, s, width, d, table);
}
void uyvToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                    const LumaTable& table) {
  uyvToGreyscaleFrom(0, s, width, d, table);
}
void rgb24ToGreyscale(const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                      const GreyWeights& w) {
  rgb24ToGreyscaleFrom(0, s, width, d, w);
}
void uyvyToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                  PlaneRows out) {
  // Starting at pair 0 also writes pixel 0, which a caller resuming at a later pair must write
  // through uyvyFirstPixel.
  uyvyToPlanesFrom(0, s, width, px, out);
}
void uyyvyyToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                    PlaneRows out) {
  // Counts six-byte groups of four pixels; a width below 6 writes nothing.
  uyyvyyToPlanesFrom(0, s, width, px, out);
}
void uyvToPlanes(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                 PlaneRows out) {
  uyvToPlanesFrom(0, s, width, px, out);
}
void rgb24ToPlanes(const std::uint8_t* s, std::int32_t width, PlaneRows out) {
  rgb24ToPlanesFrom(0, s, width, out);
}

}  // namespace

// Entries are positional, in the order SimdKernels::table() uses; swapping two with the same
// signature would still compile.
const KernelTable scalarKernels = {
    uyvyToGreyscale, uyyvyyToGreyscale, uyvToGreyscale, rgb24ToGreyscale,
    uyvyToPlanes,    uyyvyyToPlanes,    uyvToPlanes,    rgb24ToPlanes,
};

}  // namespace pxl::yuv::kernels
