// The Bayer kernel variants this build has, widest first and the scalar
// reference last: the one list that the choice, the kernel equality tests
// and the benchmark iterate. Adding an instruction set is its kernel file
// (kernels/<set>.cpp, defining <set>Kernels with tableOf) and its line here.
#include <span>

#include "bayer/kernels/kernels.h"
#include "frame/compiler.h"
#include "frame/instruction_sets.h"

namespace pxl::bayer::kernels {

#if PXL_ARCH_X86_64
extern const KernelTable avx2Kernels;  // kernels/avx2.cpp
extern const KernelTable sse2Kernels;  // kernels/sse2.cpp
#endif
#if PXL_ARCH_ARM64
extern const KernelTable neonKernels;  // kernels/neon.cpp
#endif

std::span<const Variant> variants() noexcept {
  static constexpr Variant list[] = {
#if PXL_ARCH_X86_64
      {frame::avx2, &avx2Kernels},
      {frame::sse2, &sse2Kernels},
#endif
#if PXL_ARCH_ARM64
      {frame::neon, &neonKernels},
#endif
      {frame::scalar, &scalarKernels},
  };
  return list;
}

}  // namespace pxl::bayer::kernels
