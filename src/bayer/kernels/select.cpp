// The one place that picks a kernel table, once per call, from the CPU
// record the calling path queried: the widest variant of the list that the
// record allows.
#include "bayer/kernels/kernels.h"
#include "frame/instruction_sets.h"

namespace pxl::bayer::kernels {

const KernelTable* kernelsFor(const rt_CpuFeatures& features) noexcept {
  return frame::widestAllowed(kernelVariants(), features);
}

}  // namespace pxl::bayer::kernels
