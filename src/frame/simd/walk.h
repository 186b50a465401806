// The tail rule of every kernel row, in its two forms.
//
// walk(): a row (or a span of it) is walked in the set's widest steps
// while they fit, then at most one step of each narrower width the set
// offers, each half the one before, down to the narrowest; what is left
// below the narrowest step is the caller's, for its scalar reference row.
//
// walkToEnd(), the moved-back form: the widest step that fits the span,
// repeated while it fits, and, when columns are left, one more step of the
// same width moved back to end at the span's end. It converts a few
// columns twice and never runs a narrower step after a wider one, so a
// row ends in one step instead of several. A row may take it only when
// converting a column again cannot change a byte: every step writes its
// columns' bytes from source bytes alone, and no destination of the row
// overlaps a source it reads (the row kernel writes rows distinct from
// its sources). What is left is then nothing, or the whole span when it is
// shorter than the narrowest step.
//
// In both, a step of N columns at i reads and writes columns
// i .. i + N - 1 of the span and nothing past its end, so no kernel reads
// a byte past its row.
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

// walkToEnd() for rows whose steps are set up per row (constants formed
// from the call's arguments): make.template operator()<N>() returns the
// step of width N, a callable taking the first column of a step, and is
// called once, for the one width the span runs, before its first step; a
// span shorter than Narrowest makes none. Returns end, or begin when the
// span is shorter than Narrowest.
template <int Widest, int Narrowest, typename Index, typename Make>
PXL_ALWAYS_INLINE Index walkToEndMaking(Index begin, Index end, Make&& make) {
  static_assert(Narrowest >= 1 && Widest >= Narrowest && Widest % Narrowest == 0);
  static_assert(((Widest / Narrowest) & (Widest / Narrowest - 1)) == 0,
                "each width half the one before");
  if (end - begin < Widest) {
    if constexpr (Widest > Narrowest) return walkToEndMaking<Widest / 2, Narrowest>(begin, end, make);
    else return begin;
  }
  const auto step = make.template operator()<Widest>();
  Index i = begin;
  PXL_UNROLL(2)
  for (; end - i >= Widest; i += Widest) step(i);
  if (i != end) step(end - Widest);
  return end;
}

// Calls step.template operator()<N>(i) over [begin, end) for the widest N
// of Widest, Widest / 2, ..., Narrowest that is at most end - begin: at
// begin, begin + N, ... while a step fits, and at end - N when columns are
// left. Returns end, or begin when the span is shorter than Narrowest.
template <int Widest, int Narrowest, typename Index, typename Step>
PXL_ALWAYS_INLINE Index walkToEnd(Index begin, Index end, Step&& step) {
  return walkToEndMaking<Widest, Narrowest>(begin, end, [&step]<int N>() {
    return [&step](Index i) { step.template operator()<N>(i); };
  });
}

}  // namespace
}  // namespace pxl::simd
