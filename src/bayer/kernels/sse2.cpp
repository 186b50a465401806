// The SSE2 row kernels: 16 columns per step, the last moved back to end at
// the row's end (8-column steps for a row of 8 columns).
#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/simd_rows.h"
#include "bayer/kernels/table_of.h"
#include "frame/simd/sse2.h"

namespace pxl::bayer::kernels {

extern const KernelTable sse2Kernels;
// No one-pass greyscale kernel: with 16-bit products only (no byte
// multiply-add), it measured about 20 % slower than the row schedule over
// the slot rows at 640 x 480 and 1920 x 1080.
const KernelTable sse2Kernels = tableOf<SimdRows<simd::Sse2, simd::Sse2>>();

}  // namespace pxl::bayer::kernels

#endif  // PXL_ARCH_X86_64
