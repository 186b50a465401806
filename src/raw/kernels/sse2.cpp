// The SSE2 raw kernels: eight 16-bit elements per vector, the scalar
// reference for the tails. SSE2 has no byte shuffle: the 12-bit packings
// unpack from split units, the 10- and 14-bit ones from group pairs
// (simd_unpack.h).
#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#include "frame/simd/sse2.h"
#include "raw/kernels/simd_table.h"
#include "raw/kernels/simd_variants.h"

namespace pxl::raw::kernels {

extern const KernelTable sse2Kernels = tableOf<SimdKernels<simd::Sse2, ScalarTail>>();

}  // namespace pxl::raw::kernels
#endif
