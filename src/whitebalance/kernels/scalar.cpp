// The scalar white-balance row kernel: the reference of every variant.
#include <cstdint>
#include <limits>

#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"

namespace pxl::whitebalance::kernels {

// Every row reads the sample table.
const KernelTable scalarKernels = {&scalarBalancedRow, std::numeric_limits<std::int32_t>::max()};

}  // namespace pxl::whitebalance::kernels
