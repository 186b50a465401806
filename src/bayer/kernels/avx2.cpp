// The AVX2 row kernels: 32 columns per step, the last moved back to end at
// the row's end, rows narrower than 32 columns in the 16- or 8-column SSE2
// steps (VEX-encoded here), and the one-pass greyscale kernel. This file alone is compiled with AVX2 enabled; everything in it
// except the table has internal linkage, so none of its code can be merged
// into or inlined by baseline code. The table is only read after the
// processor record reported AVX2.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/mosaic_rows.h"
#include "bayer/kernels/simd_rows.h"
#include "bayer/kernels/table_of.h"
#include "frame/simd/avx2.h"
#include "frame/simd/sse2.h"

namespace pxl::bayer::kernels {

extern const KernelTable avx2Kernels;
const KernelTable avx2Kernels = withGreyscaleFromMosaic(
    tableOf<SimdRows<simd::Avx2, simd::Sse2>>(), MosaicRows<simd::Avx2>::greyscaleFromMosaic,
    MosaicRows<simd::Avx2>::greyscaleFromMosaicStreaming);

}  // namespace pxl::bayer::kernels

#endif  // PXL_ARCH_X86_64
