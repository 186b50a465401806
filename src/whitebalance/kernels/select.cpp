// The one place that picks the white-balance kernel variant, once per call,
// from the processor flags the driver read.
#include "whitebalance/kernels/kernels.h"

namespace pxl::whitebalance::kernels {

const Variant& variantFor(std::uint32_t flags) noexcept {
  return frame::pick(variants(), flags);
}

}  // namespace pxl::whitebalance::kernels
