// The Advanced SIMD row kernels of arm64: 16 columns per step, the last
// moved back to end at the row's end (8-column steps for a row of 8
// columns). The same rows as SSE2's, so the same bytes.
#include "frame/compiler.h"

#if PXL_ARCH_ARM64

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/simd_rows.h"
#include "bayer/kernels/table_of.h"
#include "frame/simd/neon.h"

namespace pxl::bayer::kernels {

extern const KernelTable neonKernels;
// No one-pass greyscale kernel: without a byte multiply-add of its own it
// estimates about 1.6 times the cycles per pixel of the split and
// greyscale rows together (llvm-mca, Cortex-A76), as SSE2's measures
// slower on x86-64.
const KernelTable neonKernels = tableOf<SimdRows<simd::Neon, simd::Neon>>();

}  // namespace pxl::bayer::kernels

#endif  // PXL_ARCH_ARM64
