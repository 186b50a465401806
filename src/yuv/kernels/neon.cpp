// The Advanced SIMD kernels of arm64: every row in 128-bit steps,
// finished by the scalar reference rows. The rows are the shared ones with
// the faster forms of neon_rows.h (StructureRows): structure loads and
// stores separate and interleave the samples, widening multiplies and
// narrowings do the arithmetic, and UYVY greyscale runs in steps of 64
// pixels (WideStructureRows). RGB24 to planes is the shared row, one
// de-interleaving load and three stores, over two-register vectors
// (Neon2) in its wide steps.
#include "frame/compiler.h"

#if PXL_ARCH_ARM64

#include "frame/simd/neon.h"
#include "frame/simd/neon2.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/neon_rows.h"
#include "yuv/kernels/simd_kernels.h"

namespace pxl::yuv::kernels {

const KernelTable neonKernels =
    SimdKernels<WideStructureRows<simd::Neon, simd::Neon2>, StructureRows<simd::Neon>>::table();

}  // namespace pxl::yuv::kernels

#endif  // PXL_ARCH_ARM64
