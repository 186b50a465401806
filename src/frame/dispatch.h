// The one place that chooses between an accelerated and a portable path.
//
// Rule, for every typed Bayer and white-balanced conversion after its checks:
//   1. read the optimisation-inhibit hook; if set, call it with the export's
//      name; nonzero vetoes the accelerated path;
//   2. otherwise run the accelerated path; any status outside the decline
//      family (success or failure) is the result;
//   3. run the portable path and return its status.
// Nothing is cached: every call reads the hook again.
#pragma once

#include <type_traits>

#include "frame/runtime.h"
#include "frame/status.h"

namespace pxl::frame {

// True when the hook vetoes the accelerated path for `hookName`.
inline bool acceleratedPathInhibited(const char* hookName) noexcept {
  const rt_OptimizationInhibitedHook hook = rt_optimizationInhibitedHook;
  return hook != nullptr && hook(hookName) != 0;
}

// Both paths take exactly the same arguments; the signature is deduced from
// the path functions, and the arguments are converted to it.
template <typename... Args>
Status dispatch(const char* hookName, Status (*accelerated)(Args...),
                Status (*portable)(Args...),
                std::type_identity_t<Args>... args) {
  if (!acceleratedPathInhibited(hookName)) {
    const Status s = accelerated(args...);
    if (!isDeclineFamily(s)) return s;
  }
  return portable(args...);
}

}  // namespace pxl::frame
