// The two ways a host runs the frame cases: with the optimisation-inhibit
// hook unset, so that the accelerated paths run where they apply, and with
// a hook that vetoes every export, so that only the portable paths run.
#pragma once

#include <pxl/pxlrt.h>

#include <cstdint>

namespace pxlhost {

inline std::int32_t vetoEveryExport(const char*) { return 1; }

struct HookMode {
  const char* name;
  rt_OptimizationInhibitedHook hook;
};

inline constexpr HookMode kHookModes[] = {{"accelerated", nullptr},
                                          {"portable", vetoEveryExport}};

}  // namespace pxlhost
