// The list of white-balance kernel variants that selection, the equality
// tests and the benchmarks iterate.
#include "whitebalance/kernels/kernels.h"

namespace pxl::whitebalance::kernels {

namespace {

constexpr Variant kVariants[] = {
#if PXL_ARCH_X86_64
    {"avx2", &avx2Kernels, RT_CPU_PACKED_INTEGER | RT_CPU_AVX2},
    {"sse2", &sse2Kernels, RT_CPU_PACKED_INTEGER},
#endif
    {"scalar", &scalarKernels, 0},
};

}  // namespace

std::span<const Variant> variants() noexcept { return kVariants; }

}  // namespace pxl::whitebalance::kernels
