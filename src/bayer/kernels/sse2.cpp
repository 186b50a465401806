// The SSE2 row kernels: 16 columns per step, and one 8-column step to
// finish a row whose width is an odd multiple of 8.
#include "bayer/kernels/kernel_set.h"
#include "bayer/kernels/kernels.h"
#include "bayer/kernels/steps128.h"
#include "bayer/kernels/table_of.h"

namespace pxl::bayer::kernels {

extern const KernelTable sse2Kernels;
const KernelTable sse2Kernels = tableOf<KernelSet<Steps128>>();

}  // namespace pxl::bayer::kernels
