// The source image of a fuzz call: rows of pixel bytes decoded from the
// input, sealed read-only before any call.
#pragma once

#include <cstdint>

#include "fuzz_input.h"
#include "fuzz_memory.h"

namespace pxlfuzz {

// Maps `rows` rows of `rowBytes` bytes, `stride` apart, fills them from the
// input and seals them. False when over the budget.
inline bool makeSource(Input& in, GuardedBuffer& src, std::int32_t rows, std::int64_t stride,
                       std::int64_t rowBytes) {
  if (!mapRows(src, rows, stride, rowBytes, in.flag() ? GuardAt::Start : GuardAt::End)) return false;
  src.fill(0);
  Input::Pixels pixels = in.pixels();
  for (std::int32_t r = 0; r < rows; ++r) pixels.fill(src.row(r), static_cast<std::size_t>(rowBytes));
  src.seal();
  return true;
}

}  // namespace pxlfuzz
