// A kernel choice for tests only: wherever the library would run its SIMD
// kernels, it runs the scalar reference kernels instead, so the whole suite
// checks the accelerated drivers' row schedule apart from any SIMD code.
// Without the packed-integer flag the Bayer drivers still decline, as
// always; the YUV and RGB24 exports run the scalar kernels on every call.
#include "bayer/kernels/kernels.h"
#include "kernel_variants.h"
#include "whitebalance/kernels/kernels.h"

namespace pxl::bayer::kernels {

// The scalar reference under an instruction set's flags, so that the
// accelerated drivers run it; without those flags the list's own scalar
// entry, on which they decline.
const Variant& variantFor(std::uint32_t flags) noexcept {
  static constexpr Variant underTest{{"scalar-as-simd", RT_CPU_PACKED_INTEGER}, &scalarKernels};
  if ((flags & RT_CPU_PACKED_INTEGER) == 0) return variants().back();
  return underTest;
}

}  // namespace pxl::bayer::kernels

namespace pxl::whitebalance::kernels {

// The white-balanced conversions have no decline: their rows run through
// the scalar reference (the list's last variant) whatever the record holds.
const Variant& variantFor(std::uint32_t) noexcept { return variants().back(); }

}  // namespace pxl::whitebalance::kernels

#include "yuv/kernels/kernels.h"

namespace pxl::yuv::kernels {

const Variant& variantFor(std::uint32_t) noexcept { return variants().back(); }

}  // namespace pxl::yuv::kernels

namespace pxltest::kernels {

bool kernelChoiceIsScalar() { return true; }

}  // namespace pxltest::kernels
