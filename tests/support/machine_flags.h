// The processor's own feature flags, before any PXLRT_CPU_MASK: which
// kernel variants this machine can run, whatever mask a test run has.
#pragma once

#include <cstdint>

#include "core.h"

namespace pxltest {

inline std::uint32_t machineCpuFlags() { return pxlrt::core::detectCpuFlags(); }

}  // namespace pxltest
