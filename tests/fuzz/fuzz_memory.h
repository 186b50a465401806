// Memory for the fuzz targets: every buffer is a pxltest::GuardedBuffer of
// rows whose pages outside the rows are inaccessible where whole pages
// allow it, with an inaccessible page before the first row and after the
// last, so an access one byte before or past a row's bytes faults wherever
// a page boundary allows it. Rows far apart (strides near 2^31) cost only
// the pages under the rows.
#pragma once

#include <cstdint>

#include "guarded_buffer.h"

namespace pxlfuzz {

using pxltest::GuardAt;
using pxltest::GuardedBuffer;

// The largest amount of accessible memory a buffer may take.
inline constexpr std::int64_t kBufferBudget = 1 << 20;

// Maps `rows` rows of `rowBytes` bytes, row r at r * stride from the first,
// against the guard `at` names. Returns false (and maps nothing) when the
// rows would need more than the fuzz budget of accessible memory; the
// caller then skips the call.
inline bool mapRows(GuardedBuffer& buffer, std::int32_t rows, std::int64_t stride,
                    std::int64_t rowBytes, GuardAt at) {
  return buffer.map({rows, stride, rowBytes}, at, pxltest::Access::Rows,
                    static_cast<std::uint64_t>(kBufferBudget));
}

// An address at which every access faults: the pointers of calls that must
// fail their checks before touching memory.
std::uint8_t* poison();

}  // namespace pxlfuzz
