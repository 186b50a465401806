// The one place that picks a kernel variant, once per call, from the
// processor flags the calling path queried: the first of the list that the
// flags allow, the scalar reference when none is.
#include "bayer/kernels/kernels.h"
#include "frame/instruction_sets.h"

namespace pxl::bayer::kernels {

const Variant& variantFor(std::uint32_t flags) noexcept {
  return frame::pick(variants(), flags);
}

}  // namespace pxl::bayer::kernels
