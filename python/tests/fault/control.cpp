// C entry points to the fault-injecting support runtime, for the Python
// failure-path tests (ctypes calls them). Built with that runtime into a
// libpxlrt of its own that the tests load in place of the real one.
#include <cstdint>

#include "fault_runtime.h"

#if defined(__GNUC__) || defined(__clang__)
#  define PXLPY_FAULT_API extern "C" __attribute__((visibility("default")))
#else
#  define PXLPY_FAULT_API extern "C" __declspec(dllexport)
#endif

// Forgets every fault and counter.
PXLPY_FAULT_API void pxlfault_reset() { faultrt::reset(); }

// The n-th call from now of operation op (faultrt::Op's order:
// 0 byteVectorCreate, 1 byteVectorData, ... 7 packRGB32) returns status.
PXLPY_FAULT_API void pxlfault_failNth(std::int32_t op, std::int32_t n, std::int32_t status) {
  faultrt::failNth(static_cast<faultrt::Op>(op), n, status);
}

// Calls of op since the last reset.
PXLPY_FAULT_API std::int32_t pxlfault_calls(std::int32_t op) {
  return faultrt::calls(static_cast<faultrt::Op>(op));
}

// Byte vectors created and not yet destroyed.
PXLPY_FAULT_API std::int32_t pxlfault_liveVectors() { return faultrt::liveVectors(); }
