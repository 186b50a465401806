// The SSE2 kernels (part of the x86-64 baseline): every row in 128-bit
// steps, finished by the scalar reference rows.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include "frame/simd/sse2.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/simd_kernels.h"

namespace pxl::yuv::kernels {

const KernelTable sse2Kernels =
    SimdKernels<SimdRows<simd::Sse2>, SimdRows<simd::Sse2>>::table();

}  // namespace pxl::yuv::kernels

#endif  // PXL_ARCH_X86_64
