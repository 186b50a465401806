// The scalar white-balance row kernel: the reference of every variant.
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"

namespace pxl::whitebalance::kernels {

const KernelTable scalarKernels = {&scalarBalancedRow};

}  // namespace pxl::whitebalance::kernels
