// One loop per YUV and RGB24 row step of the build's operation set, for
// llvm-mca's estimate of cycles per pixel (bench/mca/run.sh): each loop
// calls one step per turn, so its body is exactly one step. Beside them
// the scalar reference rows, whose loops convert a pixel or a group per
// turn. Not part of the library or its tests.
#include <cstddef>
#include <cstdint>

#include "frame/compiler.h"
#if PXL_ARCH_ARM64
#  include "frame/simd/neon.h"
#  include "frame/simd/neon2.h"
#elif defined(__AVX2__)
#  include "frame/simd/avx2.h"
#else
#  include "frame/simd/sse2.h"
#endif
#include "yuv/colour_matrix.h"
#include "yuv/kernels/grey_weights.h"
#if PXL_ARCH_ARM64
#  include "yuv/kernels/neon_rows.h"
#endif
#include "yuv/kernels/scalar_rows.h"
#include "yuv/kernels/shuffle_rows.h"
#include "yuv/kernels/simd_rows.h"

namespace pxl::yuv::kernels {
namespace {

#if PXL_ARCH_ARM64 && defined(PXL_MCA_NEON2)
using Rows = SimdRows<simd::Neon2>;  // the shared rows over two-register vectors
#elif PXL_ARCH_ARM64 && defined(PXL_MCA_SHARED_ROWS)
using Rows = SimdRows<simd::Neon>;  // the shared rows alone, for comparison
#elif PXL_ARCH_ARM64
using Rows = WideStructureRows<simd::Neon, simd::Neon2>;
#elif defined(__AVX2__)
using Rows = ShuffleRows<simd::Avx2>;
#else
using Rows = SimdRows<simd::Sse2>;
#endif

template <typename Step>
void turns(const Step& step, std::ptrdiff_t count) {
#if defined(__clang__)
#  pragma clang loop unroll(disable)
#endif
  // The offset grows by the step's own kStep and there is no shorter tail turn: with a kStep of
  // 16, a count of 48 gives turns at 0, 16 and 32. A count of zero or less runs none.
  for (std::ptrdiff_t at = 0; at < count; at += Step::kStep) step(at);
}

}  // namespace
}  // namespace pxl::yuv::kernels

using namespace pxl::yuv;
using namespace pxl::yuv::kernels;

// Step is looked up inside Rows, so the same list of names measures whichever row set the build
// selected. External C linkage keeps each function in the object file under a plain symbol,
// although nothing here calls it.
#define PXL_MCA_LUMA(name, Step)                                                       \
  extern "C" void mca_##name(const std::uint8_t* s, std::uint8_t* d, std::ptrdiff_t n) { \
    turns(Rows::Step{{s, d}}, n);                                                      \
  }
PXL_MCA_LUMA(uyvyToGreyscale, UyvyGrey)
PXL_MCA_LUMA(uyyvyyToGreyscale, UyyvyyGrey)
PXL_MCA_LUMA(uyvToGreyscale, UyvGrey)

extern "C" void mca_rgb24ToGreyscale(const std::uint8_t* s, std::uint8_t* d, std::ptrdiff_t n,
                                     const GreyWeights& w) {
  // The weights come in by reference at run time, so the compiler cannot fold them into the loop
  // as constants.
  turns(Rows::Rgb24Grey(s, d, w), n);
}

// Unlike the luma steps, these also need the colour matrix, again a runtime argument, and write
// through a set of plane rows.
#define PXL_MCA_PLANES(name, Step)                                                  \
  extern "C" void mca_##name(const std::uint8_t* s, const ColourMatrix& m, PlaneRows out, \
                             std::ptrdiff_t n) {                                    \
    turns(Rows::Step(s, m, out), n);                                                \
  }
PXL_MCA_PLANES(uyvyToPlanes, UyvyPairs)
PXL_MCA_PLANES(uyyvyyToPlanes, UyyvyyGroups)
PXL_MCA_PLANES(uyvToPlanes, UyvPlanes)

extern "C" void mca_rgb24ToPlanes(const std::uint8_t* s, PlaneRows out, std::ptrdiff_t n) {
  // The source is already RGB, so this step takes neither matrix nor weights.
  turns(Rows::Rgb24Planes{s, out}, n);
}

// The scalar functions bypass both Rows and turns: the loop is the reference row's own, and the
// row set chosen above does not change which code is called.
extern "C" void mca_scalar_uyvyToGreyscale(const std::uint8_t* s, std::int32_t w, std::uint8_t* d,
                                           const LumaTable& t) {
  // Grey values here depend on a table passed by the caller, where the vector step gets only the
  // two pointers.
  uyvyToGreyscaleFrom(0, s, w, d, t);
}
extern "C" void mca_scalar_uyyvyyToGreyscale(const std::uint8_t* s, std::int32_t w,
                                             std::uint8_t* d, const LumaTable& t) {
  uyyvyyToGreyscaleFrom(0, s, w, d, t);
}
extern "C" void mca_scalar_uyvToGreyscale(const std::uint8_t* s, std::int32_t w, std::uint8_t* d,
                                          const LumaTable& t) {
  uyvToGreyscaleFrom(0, s, w, d, t);
}
extern "C" void mca_scalar_rgb24ToGreyscale(const std::uint8_t* s, std::int32_t w,
                                            std::uint8_t* d, const GreyWeights& g) {
  // Takes the same GreyWeights type as the vector step, so both can be given identical weights.
  rgb24ToGreyscaleFrom(0, s, w, d, g);
}
extern "C" void mca_scalar_uyvyToPlanes(const std::uint8_t* s, std::int32_t w,
                                        const PixelConverter& px, PlaneRows out) {
  uyvyToPlanesFrom(1, s, w, px, out);
}
extern "C" void mca_scalar_uyyvyyToPlanes(const std::uint8_t* s, std::int32_t w,
                                          const PixelConverter& px, PlaneRows out) {
  uyyvyyToPlanesFrom(0, s, w, px, out);
}
extern "C" void mca_scalar_uyvToPlanes(const std::uint8_t* s, std::int32_t w,
                                       const PixelConverter& px, PlaneRows out) {
  // The scalar conversion receives a PixelConverter in place of the ColourMatrix handed to the
  // vector step.
  uyvToPlanesFrom(0, s, w, px, out);
}
extern "C" void mca_scalar_rgb24ToPlanes(const std::uint8_t* s, std::int32_t w, PlaneRows out) {
  rgb24ToPlanesFrom(0, s, w, out);
}
