// The YUV and RGB24 kernel variants this build has, widest first, the
// scalar reference last: the one list that selection, the kernel equality
// tests and the benchmark iterate. Adding an instruction set is its kernel
// file (kernels/<set>.cpp, defining <set>Kernels) and its line here.
#include <span>

#include "frame/compiler.h"
#include "frame/instruction_sets.h"
#include "yuv/kernels/kernels.h"

namespace pxl::yuv::kernels {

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

}  // namespace pxl::yuv::kernels
