// The one place that picks the YUV and RGB24 kernel table, once per call.
#include "yuv/kernels/kernels.h"

namespace pxl::yuv::kernels {

const KernelTable& kernelsFor(const rt_CpuFeatures* features) noexcept {
  if (features == nullptr) return *kBaselineKernels;
  const KernelTable* chosen = &scalarKernels;
  for (const Variant& v : kVariants)
    if ((features->flags & v.requiredFlags) == v.requiredFlags) chosen = v.table;
  return *chosen;
}

}  // namespace pxl::yuv::kernels
