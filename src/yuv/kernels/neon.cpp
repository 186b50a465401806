// The Advanced SIMD kernels of arm64: every row in 128-bit steps,
// finished by the scalar reference rows. The shared rows split 3-byte
// pixels with one de-interleaving load, and take their widening
// multiply-add forms (Neon::kWideningMultiplyAdd) for the planar block and
// RGB24 greyscale: one multiply-accumulate-long per term, where the
// multiply-adds of 16-bit pairs (and so the byte-shuffle rows, which are
// built on them) take three instructions each.
#include "frame/compiler.h"

#if PXL_ARCH_ARM64

#include "frame/simd/neon.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/shuffle_rows.h"
#include "yuv/kernels/simd_kernels.h"

namespace pxl::yuv::kernels {

const KernelTable neonKernels =
    SimdKernels<SimdRows<simd::Neon>, SimdRows<simd::Neon>>::table();

}  // namespace pxl::yuv::kernels

#endif  // PXL_ARCH_ARM64
