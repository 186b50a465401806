// The one place that picks the YUV and RGB24 kernel table, once per call.
#include "yuv/kernels/kernels.h"

namespace pxl::yuv::kernels {

const KernelTable& kernelsFor(const rt_CpuFeatures* features) noexcept {
  const std::uint32_t flags = features != nullptr ? features->flags : frame::kBaselineFlags;
  return frame::widestAllowedOr(std::span<const Variant>(kVariants), flags, scalarKernels);
}

}  // namespace pxl::yuv::kernels
