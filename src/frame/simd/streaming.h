// The end of a call's streaming stores (O::stream16 of the operation sets):
// streaming stores are weakly ordered, so a call that made any orders them
// before its return, and so before whatever the caller does next to hand
// the output on (one store fence on x86-64; nothing where the sets have no
// streaming stores).
#pragma once

#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#  include <emmintrin.h>
#endif

namespace pxl::simd {

inline void endStreamingStores() noexcept {
#if PXL_ARCH_X86_64
  _mm_sfence();
#endif
}

}  // namespace pxl::simd
