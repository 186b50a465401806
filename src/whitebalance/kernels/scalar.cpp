// The scalar white-balance row kernel: the reference of every variant.
#include <cstdint>

#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"

namespace pxl::whitebalance::kernels {

// Every row reads the sample table.
const KernelTable scalarKernels = {&scalarBalancedRow, std::nullopt};

}  // namespace pxl::whitebalance::kernels
