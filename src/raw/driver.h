// The frame driver: output rows of a checked call through one kernel table.
#pragma once

#include <cstdint>

#include "frame/status.h"
#include "raw/call.h"
#include "raw/kernels/kernels.h"

namespace pxl::raw {

// Writes output rows firstRow to firstRow + rowCount - 1 (within the
// frame) of `call` with the kernels of `k`, reading only source rows
// firstRow - 1 to firstRow + rowCount that exist. Scratch rows come from
// one byte vector of the support runtime, created before any row is
// written and released on every exit; its failure is the result.
Status convertRows(const Call& call, const kernels::KernelTable& k, std::int32_t firstRow,
                   std::int32_t rowCount) noexcept;

// The number of uint16_t scratch elements one scratch row takes for
// `width` samples: the width rounded up to 32, so rows start 64-byte
// apart.
constexpr std::int64_t scratchRowElements(std::int32_t width) noexcept {
  return (static_cast<std::int64_t>(width) + 31) / 32 * 32;
}

}  // namespace pxl::raw
