// The one place that picks the YUV and RGB24 kernel table, once per call.
#include "frame/instruction_sets.h"
#include "yuv/kernels/kernels.h"

namespace pxl::yuv::kernels {

const Variant& variantFor(std::uint32_t flags) noexcept {
  return frame::pick(variants(), flags);
}

}  // namespace pxl::yuv::kernels
