// The SSE2 white-balance row kernel: sixteen columns per step on rows of
// 32 columns or more, the scalar reference row on narrower rows.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#include "frame/simd/sse2.h"
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"
#include "whitebalance/kernels/vector_row.h"

namespace pxl::whitebalance::kernels {

const KernelTable sse2Kernels = {&vectorBalancedRow<simd::Sse2, &scalarBalancedRow>,
                                 kVectorRowWidth<simd::Sse2>};

}  // namespace pxl::whitebalance::kernels
#endif
