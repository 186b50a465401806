// Installs a recording optimisation-inhibit hook for the lifetime of the
// object: every name the library hands to the hook is kept, and the hook
// vetoes the names it is told to.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "pxl/pxlrt.h"

namespace pxltest {

class HookRecorder {
 public:
  explicit HookRecorder(std::set<std::string> vetoed = {});
  ~HookRecorder();
  HookRecorder(const HookRecorder&) = delete;
  HookRecorder& operator=(const HookRecorder&) = delete;

  const std::vector<std::string>& names() const;
  void clear();

 private:
  static int32_t hook(const char* name);
};

}  // namespace pxltest
