// The list of white-balance kernel variants that selection, the equality
// tests and the benchmarks iterate.
#include "whitebalance/kernels/kernels.h"

namespace pxl::whitebalance::kernels {

namespace {

constexpr Variant kVariants[] = {
#if PXL_ARCH_X86_64
    {frame::avx2, &avx2Kernels},
    {frame::sse2, &sse2Kernels},
#endif
#if PXL_ARCH_ARM64
    {frame::neon, &neonKernels},
#endif
    {frame::scalar, &scalarKernels},
};

}  // namespace

std::span<const Variant> variants() noexcept { return kVariants; }

}  // namespace pxl::whitebalance::kernels
