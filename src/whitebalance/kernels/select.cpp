// The one place that picks the white-balance kernel table, once per call,
// from the processor flags the driver read.
#include "whitebalance/kernels/kernels.h"

namespace pxl::whitebalance::kernels {

const KernelTable& kernelsFor(std::uint32_t flags) noexcept {
  for (const Variant& v : variants())
    if ((flags & v.requiredFlags) == v.requiredFlags) return *v.table;
  return scalarKernels;
}

}  // namespace pxl::whitebalance::kernels
