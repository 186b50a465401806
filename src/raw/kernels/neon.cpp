// The Advanced SIMD raw kernels of arm64: eight 16-bit elements per
// vector, the scalar reference for the tails. The same rows as the x86-64
// kernels, over the Neon operations, so they write the same values.
#include "frame/compiler.h"

#if PXL_ARCH_ARM64
#include "frame/simd/neon.h"
#include "raw/kernels/simd_table.h"
#include "raw/kernels/simd_variants.h"

namespace pxl::raw::kernels {

extern const KernelTable neonKernels = tableOf<SimdKernels<simd::Neon, ScalarTail>>();

}  // namespace pxl::raw::kernels
#endif
