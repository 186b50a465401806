// The one place that picks the white-balance kernel table, once per call,
// from the processor flags the driver read.
#include "whitebalance/kernels/kernels.h"

namespace pxl::whitebalance::kernels {

const KernelTable& kernelsFor(std::uint32_t flags) noexcept {
  return frame::widestAllowedOr(variants(), flags, scalarKernels);
}

}  // namespace pxl::whitebalance::kernels
