// The Advanced SIMD white-balance row kernel of arm64: sixteen columns per
// step on rows of 32 columns or more, the scalar reference row on narrower
// rows. The same row code as the x86-64 kernels, over the Neon operations,
// so it writes the same bytes.
#include "frame/compiler.h"

#if PXL_ARCH_ARM64
#include "frame/simd/neon.h"
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"
#include "whitebalance/kernels/vector_row.h"

namespace pxl::whitebalance::kernels {

const KernelTable neonKernels = {&vectorBalancedRow<simd::Neon, &scalarBalancedRow>,
                                 kVectorRowWidth<simd::Neon>};

}  // namespace pxl::whitebalance::kernels
#endif
