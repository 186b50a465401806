// The floating-point environment the exports compute their doubles in:
// round to nearest, subnormal numbers kept, exceptions masked (the
// processor's default). The results of the exports that use doubles are
// defined in it, so those exports run their work inside it, whatever
// settings the caller has made, and give the caller's settings back.
//
// On x86-64 the doubles are computed in SSE registers, whose whole control
// is the MXCSR register: rounding direction (bits 13-14), flush-to-zero
// (bit 15), denormals-are-zero (bit 6) and the exception masks (bits 7-12).
// The register is read on every call and written only when its control
// bits differ from the default, so a caller in the default mode pays one
// read and a comparison. The exception flags (bits 0-5) raised inside are
// left raised, as they would be in the default mode. Elsewhere the rounding
// direction is set through <cfenv> in the same way.
#pragma once

#include <utility>

#include "frame/compiler.h"
#include "frame/status.h"

#if PXL_ARCH_X86_64
#  include <xmmintrin.h>
#else
#  include <cfenv>
#endif

namespace pxl::frame {

#if PXL_ARCH_X86_64

inline constexpr unsigned kMxcsrFlags = 0x003Fu;
inline constexpr unsigned kMxcsrDefaultControl = 0x1F80u;  // all masked, nearest

// Holds the default environment from construction to destruction.
class DefaultFloatingPoint {
 public:
  DefaultFloatingPoint() noexcept : saved_(_mm_getcsr()) {
    changed_ = (saved_ & ~kMxcsrFlags) != kMxcsrDefaultControl;
    if (changed_) _mm_setcsr((saved_ & kMxcsrFlags) | kMxcsrDefaultControl);
  }
  ~DefaultFloatingPoint() {
    if (changed_) _mm_setcsr(saved_ | (_mm_getcsr() & kMxcsrFlags));
  }
  DefaultFloatingPoint(const DefaultFloatingPoint&) = delete;
  DefaultFloatingPoint& operator=(const DefaultFloatingPoint&) = delete;

 private:
  unsigned saved_;
  bool changed_;
};

#else

class DefaultFloatingPoint {
 public:
  DefaultFloatingPoint() noexcept : saved_(std::fegetround()) {
    if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~DefaultFloatingPoint() {
    if (saved_ != FE_TONEAREST) std::fesetround(saved_);
  }
  DefaultFloatingPoint(const DefaultFloatingPoint&) = delete;
  DefaultFloatingPoint& operator=(const DefaultFloatingPoint&) = delete;

 private:
  int saved_;
};

#endif

// Calls body(args...) in the default environment and returns its status.
// The compiler is made to forget which function the pointer holds (an empty
// assembler statement that claims to change it; a volatile copy where there
// is no such statement), so it cannot inline the body and move any of its
// floating-point work, or comparisons, out of the span in which the
// environment is set: only register moves of the arguments happen outside.
template <typename... Parameters, typename... Arguments>
Status inDefaultFloatingPoint(Status (*body)(Parameters...), Arguments&&... args) noexcept {
  const DefaultFloatingPoint environment;
#if defined(__GNUC__) || defined(__clang__)
  __asm__ volatile("" : "+r"(body));
  return body(std::forward<Arguments>(args)...);
#else
  Status (*volatile opaque)(Parameters...) = body;
  return opaque(std::forward<Arguments>(args)...);
#endif
}

}  // namespace pxl::frame
