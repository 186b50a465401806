// --portable: the accelerated paths vetoed for the lifetime of the object,
// through the support runtime's optimisation-inhibit hook.
#pragma once

#include "pxl/pxlrt.h"

namespace pxlconvert {

class PortablePaths {
 public:
  explicit PortablePaths(bool enable) : previous_(rt_optimizationInhibitedHook) {
    if (enable) rt_optimizationInhibitedHook = vetoEveryExport;
  }
  ~PortablePaths() { rt_optimizationInhibitedHook = previous_; }
  PortablePaths(const PortablePaths&) = delete;
  PortablePaths& operator=(const PortablePaths&) = delete;

 private:
  static std::int32_t vetoEveryExport(const char*) { return 1; }
  rt_OptimizationInhibitedHook previous_;
};

}  // namespace pxlconvert
