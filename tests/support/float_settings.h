// A caller's floating-point settings for the tests of the exports that
// compute in doubles: other rounding directions, flush-to-zero,
// denormals-are-zero and unmasked exceptions (the last three on x86-64),
// and the control state a call must give back.
#pragma once

#include <cfenv>
#include <vector>

#include "frame/compiler.h"

#if PXL_ARCH_X86_64
#  include <xmmintrin.h>
#endif

namespace pxltest {

// A caller's floating-point settings, applied around one call.
struct Settings {
  const char* name;
  int rounding;           // FE_* rounding direction
  unsigned mxcsrControl;  // x86-64 only: bits set on top (FTZ, DAZ), masks cleared
  unsigned mxcsrUnmask;   // x86-64 only: exception masks cleared
};

#if PXL_ARCH_X86_64
constexpr unsigned kFlushToZero = 0x8000u, kDenormalsAreZero = 0x0040u;
constexpr unsigned kInvalidMask = 0x0080u, kDivideMask = 0x0200u, kOverflowMask = 0x0400u;
#endif

inline std::vector<Settings> settings() {
  std::vector<Settings> list = {{"toward zero", FE_TOWARDZERO, 0, 0},
                                {"upward", FE_UPWARD, 0, 0},
                                {"downward", FE_DOWNWARD, 0, 0}};
#if PXL_ARCH_X86_64
  list.push_back({"flush-to-zero and denormals-are-zero", FE_TONEAREST,
                  kFlushToZero | kDenormalsAreZero, 0});
  list.push_back({"toward zero with flush-to-zero and denormals-are-zero", FE_TOWARDZERO,
                  kFlushToZero | kDenormalsAreZero, 0});
  list.push_back({"upward with invalid, divide and overflow unmasked", FE_UPWARD, 0,
                  kInvalidMask | kDivideMask | kOverflowMask});
#endif
  return list;
}

// The floating-point control state that the library must give back.
struct Control {
  int rounding;
  unsigned mxcsr;  // control bits (flags excluded); 0 off x86-64
  bool operator==(const Control& o) const { return rounding == o.rounding && mxcsr == o.mxcsr; }
};

inline Control currentControl() {
#if PXL_ARCH_X86_64
  return {std::fegetround(), _mm_getcsr() & ~0x3Fu};
#else
  return {std::fegetround(), 0};
#endif
}

// Runs `call` under `s` and returns its result and the control state just
// after it, before the default settings are put back.
template <typename Call>
auto runUnder(const Settings& s, const Call& call, Control* after, Control* expected) {
#if PXL_ARCH_X86_64
  const unsigned saved = _mm_getcsr();
#endif
  std::fesetround(s.rounding);
#if PXL_ARCH_X86_64
  _mm_setcsr((_mm_getcsr() | s.mxcsrControl) & ~s.mxcsrUnmask);
#endif
  *expected = currentControl();
  auto r = call();
  *after = currentControl();
#if PXL_ARCH_X86_64
  _mm_setcsr(saved);
#endif
  std::fesetround(FE_TONEAREST);
  return r;
}

}  // namespace pxltest
