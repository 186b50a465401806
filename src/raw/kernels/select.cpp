// The one place that picks a raw kernel variant, once per call, from the
// processor flags the driver queried: the first of the list that the flags
// allow, the scalar reference when none is.
#include "frame/instruction_sets.h"
#include "raw/kernels/kernels.h"

namespace pxl::raw::kernels {

const Variant& variantFor(std::uint32_t flags) noexcept {
  return frame::pick(variants(), flags);
}

}  // namespace pxl::raw::kernels
