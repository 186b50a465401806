// The library's view of the support runtime: the rt_ interface itself plus
// the small conversions the library needs at the boundary.
#pragma once

#include <cstdint>

#include "pxl/pxlrt.h"

namespace pxl::frame {

// A support-runtime status ends the work when negative.
constexpr bool failed(std::int32_t runtimeStatus) noexcept {
  return runtimeStatus < 0;
}

}  // namespace pxl::frame
