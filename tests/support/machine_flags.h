// The processor's own feature flags, in the runtime's RT_CPU_* terms and
// before any PXLRT_CPU_MASK: which kernel variants this machine can run,
// whatever mask a test run has. A test asks with
// pxl::frame::allows(machineCpuFlags(), variant.set), so every variant of
// a list, on any architecture, runs wherever the processor has its set.
#pragma once

#include <cstdint>

#include "frame/instruction_sets.h"
#include "processor.h"
#include "pxl/pxlrt.h"

namespace pxltest {

inline std::uint32_t machineCpuFlags() {
  if (!processorHasPackedInteger()) return 0;
  return RT_CPU_PACKED_INTEGER | (processorHasAvx2() ? RT_CPU_AVX2 : 0u);
}

// Whether this machine runs the variant's instruction set (the scalar
// reference runs everywhere).
template <typename Variant>
bool machineRuns(const Variant& v) {
  return pxl::frame::isScalar(v.set) || pxl::frame::allows(machineCpuFlags(), v.set);
}

}  // namespace pxltest
