// The SSE2 white-balance row kernel: sixteen columns per step on rows of
// 32 columns or more, the scalar row code on narrower rows.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"
#include "whitebalance/kernels/steps128.h"
#include "whitebalance/kernels/vector_row.h"

namespace pxl::whitebalance::kernels {

const KernelTable sse2Kernels = {&vectorBalancedRow<Steps128, &scalarBalancedRow>,
                                 kVectorRowWidth<Steps128>};

}  // namespace pxl::whitebalance::kernels
#endif
