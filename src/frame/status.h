// Status values inside the library and the decline-family test.
#pragma once

#include <cstdint>

#include "pxl/status.h"

namespace pxl {

// Every export returns a 32-bit unsigned status; support-runtime failures
// (negative int32) are passed on bit for bit.
using Status = std::uint32_t;

// Support-runtime statuses are signed; the library returns them unchanged.
constexpr Status fromRuntime(std::int32_t runtimeStatus) noexcept {
  return static_cast<Status>(runtimeStatus);
}

// The decline family: an accelerated path answering with one of these hands
// the call to the portable path. Only bits 5 to 15 are compared.
constexpr bool isDeclineFamily(Status s) noexcept {
  return (s & 0xFFE0u) == 0x0600u;
}

}  // namespace pxl
