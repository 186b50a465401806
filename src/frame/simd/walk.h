// The one tail rule of every kernel row.
//
// A row (or a span of it) is walked in the set's widest steps while they
// fit, then at most one step of each narrower width the set offers, each
// half the one before, down to the narrowest; what is left below the
// narrowest step is the caller's, for its scalar reference row. A step of
// N columns at i reads and writes columns i .. i + N - 1 of the span and
// nothing past its end, so no kernel reads a byte past its row.
//
// Internal linkage, like the operation sets.
#pragma once

#include "frame/compiler.h"

namespace pxl::simd {
namespace {

// The narrower widths of walk(): at most one step each, Width down to
// Narrowest.
template <int Width, int Narrowest, typename Index, typename Step>
PXL_ALWAYS_INLINE Index walkNarrower(Index i, Index end, Step& step) {
  if (end - i >= Width) {
    step.template operator()<Width>(i);
    i += Width;
  }
  if constexpr (Width > Narrowest) return walkNarrower<Width / 2, Narrowest>(i, end, step);
  else return i;
}

// Calls step.template operator()<N>(i) over [begin, end): Widest columns
// per step while they fit, then at most one step of each width Widest / 2,
// Widest / 4, ..., Narrowest. Returns the first column no step covered
// (end when the span is a multiple of Narrowest).
template <int Widest, int Narrowest, typename Index, typename Step>
PXL_ALWAYS_INLINE Index walk(Index begin, Index end, Step&& step) {
  static_assert(Narrowest >= 1 && Widest >= Narrowest && Widest % Narrowest == 0);
  static_assert(((Widest / Narrowest) & (Widest / Narrowest - 1)) == 0,
                "each width half the one before");
  Index i = begin;
  // Two wide steps per loop turn halve the loop overhead of short steps.
  PXL_UNROLL(2)
  for (; end - i >= Widest; i += Widest) step.template operator()<Widest>(i);
  if constexpr (Widest > Narrowest) return walkNarrower<Widest / 2, Narrowest>(i, end, step);
  else return i;
}

}  // namespace
}  // namespace pxl::simd
