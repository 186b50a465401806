// The SSE2 raw kernels: eight 16-bit elements per vector, the scalar
// reference for the tails. SSE2 has no byte shuffle, so the packings other
// than the 12-bit ones and the 16-bit words unpack with the scalar
// reference.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#include "frame/simd/sse2.h"
#include "raw/kernels/simd_table.h"
#include "raw/kernels/simd_variants.h"

namespace pxl::raw::kernels {

extern const KernelTable sse2Kernels = tableOf<SimdKernels<simd::Sse2, ScalarTail>>();

}  // namespace pxl::raw::kernels
#endif
