// The AVX2 raw kernels: sixteen 16-bit elements per vector, the SSE2 rows
// (VEX-encoded here) for the tails and those the scalar reference. This
// file alone is compiled with AVX2 enabled; everything in it but the table
// has internal linkage, and the table is read only after the processor
// record reported AVX2.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#include "frame/simd/avx2.h"
#include "frame/simd/sse2.h"
#include "raw/kernels/simd_table.h"
#include "raw/kernels/simd_variants.h"

namespace pxl::raw::kernels {

extern const KernelTable avx2Kernels =
    tableOf<SimdKernels<simd::Avx2, SimdKernels<simd::Sse2, ScalarTail>>>();

}  // namespace pxl::raw::kernels
#endif
