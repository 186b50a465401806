// The Advanced SIMD kernels of arm64: every row in 128-bit steps,
// finished by the scalar reference rows. The shared rows split 3-byte
// pixels with one de-interleaving load; the planar UYVY and UYYVYY rows
// take the byte-shuffle forms (shuffle_rows.h), whose table look-ups are
// single instructions here.
#include "frame/compiler.h"

#if PXL_ARCH_ARM64

#include "frame/simd/neon.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/shuffle_rows.h"
#include "yuv/kernels/simd_kernels.h"

namespace pxl::yuv::kernels {
namespace {

struct NeonRows : SimdRows<simd::Neon> {};

}  // namespace

const KernelTable neonKernels = SimdKernels<NeonRows, NeonRows>::table();

}  // namespace pxl::yuv::kernels

#endif  // PXL_ARCH_ARM64
