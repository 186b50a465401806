// The SSE2 row kernels: 16 columns per step, and one 8-column step to
// finish a row whose width is an odd multiple of 8.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/mosaic_rows.h"
#include "bayer/kernels/simd_rows.h"
#include "bayer/kernels/table_of.h"
#include "frame/simd/sse2.h"

namespace pxl::bayer::kernels {

extern const KernelTable sse2Kernels;
const KernelTable sse2Kernels = withGreyscaleFromMosaic(
    tableOf<SimdRows<simd::Sse2, simd::Sse2>>(), MosaicRows<simd::Sse2>::greyscaleFromMosaic);

}  // namespace pxl::bayer::kernels

#endif  // PXL_ARCH_X86_64
