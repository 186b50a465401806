// The Bayer kernel variants this build has, widest first: the one list that
// selection, the kernel equality tests and the benchmark iterate. Adding an
// instruction set is its kernel file (kernels/<set>.cpp, defining
// <set>Kernels with tableOf) and its line here.
#include <span>

#include "bayer/kernels/kernels.h"
#include "frame/compiler.h"
#include "frame/instruction_sets.h"

namespace pxl::bayer::kernels {

#if PXL_ARCH_X86_64
extern const KernelTable avx2Kernels;  // kernels/avx2.cpp
extern const KernelTable sse2Kernels;  // kernels/sse2.cpp
#endif

std::span<const Variant> kernelVariants() noexcept {
#if PXL_ARCH_X86_64
  static constexpr Variant variants[] = {
      {frame::avx2, &avx2Kernels},
      {frame::sse2, &sse2Kernels},
  };
  return variants;
#else
  // No kernel set for this architecture: the accelerated paths decline.
  return {};
#endif
}

}  // namespace pxl::bayer::kernels
