// The AVX2 kernels: every row in 256-bit steps of two 16-byte lanes, each
// lane on its own block of the row, with the byte-shuffle forms of the
// rows that have one (shuffle_rows.h), then at most one 128-bit step
// (VEX-encoded here), finished by the scalar reference rows. This file
// alone is compiled with AVX2 enabled; everything in it except the table
// has internal linkage, so none of its code can be merged into or inlined
// by baseline code. The table is only read after the processor record
// reported AVX2.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include "frame/simd/avx2.h"
#include "frame/simd/sse2.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/shuffle_rows.h"
#include "yuv/kernels/simd_kernels.h"

namespace pxl::yuv::kernels {

const KernelTable avx2Kernels =
    SimdKernels<ShuffleRows<simd::Avx2>, SimdRows<simd::Sse2>>::table();

}  // namespace pxl::yuv::kernels

#endif  // PXL_ARCH_X86_64
