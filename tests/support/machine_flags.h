// The processor's own feature flags, in the runtime's RT_CPU_* terms and
// before any PXLRT_CPU_MASK: which kernel variants this machine can run,
// whatever mask a test run has.
#pragma once

#include <cstdint>

#include "processor.h"
#include "pxl/pxlrt.h"

namespace pxltest {

inline std::uint32_t machineCpuFlags() {
  return (processorHasSse2() ? RT_CPU_PACKED_INTEGER : 0u) |
         (processorHasAvx2() ? RT_CPU_PACKED_INTEGER | RT_CPU_AVX2 : 0u);
}

}  // namespace pxltest
