// The AVX2 white-balance row kernel: 32 columns per step on rows of 64
// columns or more, the 16-column steps of the SSE2 operations (VEX-encoded
// here) on rows of 32 to 63 columns and the scalar reference row below
// that. This file alone is compiled with AVX2 enabled; everything in it
// except the table has internal linkage, so none of its code can be merged
// into or inlined by baseline code. The table is only read after the
// processor record reported AVX2.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#include "frame/simd/avx2.h"
#include "frame/simd/sse2.h"
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"
#include "whitebalance/kernels/vector_row.h"

namespace pxl::whitebalance::kernels {

namespace {
constexpr auto kNarrowRow = &vectorBalancedRow<simd::Sse2, &scalarBalancedRow>;
}  // namespace

const KernelTable avx2Kernels = {&vectorBalancedRow<simd::Avx2, kNarrowRow>,
                                 kVectorRowWidth<simd::Sse2>};

}  // namespace pxl::whitebalance::kernels
#endif
