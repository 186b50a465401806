// The one place that picks a kernel table, once per call, from the CPU
// record the calling path queried.
#include "bayer/kernels/kernels.h"

namespace pxl::bayer::kernels {

const KernelTable* kernelsFor(const rt_CpuFeatures& features) noexcept {
  if ((features.flags & RT_CPU_PACKED_INTEGER) == 0) return nullptr;
  if ((features.flags & RT_CPU_AVX2) != 0) return &avx2Kernels;
  return &sse2Kernels;
}

}  // namespace pxl::bayer::kernels
