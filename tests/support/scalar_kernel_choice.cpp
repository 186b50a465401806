// A kernel choice for tests only: wherever the library would run its SIMD
// kernels, it runs the scalar reference kernels instead, so the whole suite
// checks the accelerated drivers' row schedule apart from any SIMD code.
// Without the packed-integer flag the Bayer drivers still decline, as
// always; the YUV and RGB24 exports run the scalar kernels on every call.
#include "bayer/kernels/kernels.h"
#include "whitebalance/kernels/kernels.h"

namespace pxl::bayer::kernels {

const KernelTable* kernelsFor(const rt_CpuFeatures& features) noexcept {
  if ((features.flags & RT_CPU_PACKED_INTEGER) == 0) return nullptr;
  return &scalarKernels;
}

}  // namespace pxl::bayer::kernels

namespace pxl::whitebalance::kernels {

// The white-balanced conversions have no decline: their rows run through
// the scalar reference whatever the record holds.
const KernelTable& kernelsFor(std::uint32_t) noexcept { return scalarKernels; }

}  // namespace pxl::whitebalance::kernels

#include "yuv/kernels/kernels.h"

namespace pxl::yuv::kernels {

const KernelTable& kernelsFor(std::uint32_t) noexcept { return scalarKernels; }

}  // namespace pxl::yuv::kernels
