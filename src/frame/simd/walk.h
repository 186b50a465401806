// The tail rule of every kernel row.
//
// A row (or a span of it) is walked in steps of one width: the widest of
// the set's widths Widest, Widest / 2, ..., Narrowest that fits the span,
// repeated while it fits, and, when columns are left, one more step of the
// same width moved back to end at the span's end. A row so ends in one step
// instead of one of each narrower width; the moved-back step converts a few
// columns a second time, with the bytes it gives them the first time: every
// step writes its columns' bytes from source bytes alone. What is left for
// the family's scalar reference row is nothing, or the whole span when it
// is shorter than the narrowest step.
//
// A row whose destination may be its source (a row run in place) gives its
// steps two parts, read(i) (its sources, loaded) and write(i, read) (the
// columns from them): the moved-back step's sources are then read before
// any step writes, so the columns it converts again are converted from the
// row's own bytes, not from what the step before it wrote. A row whose
// destinations never overlap its sources may give one part, step(i).
//
// A step of N columns at i reads and writes columns i .. i + N - 1 of the
// span and nothing past its end, so no kernel reads a byte past its row.
//
// Internal linkage, like the operation sets.
#pragma once

#include <type_traits>

#include "frame/compiler.h"

namespace pxl::simd {
namespace {

// Whether a step is given in two parts (read and write) for rows run in
// place.
template <typename Step, typename Index>
concept TwoPartStep = requires(const Step& s, Index i) { s.write(i, s.read(i)); };

// walkToEnd() for rows whose steps are set up per row (constants formed
// from the call's arguments): make.template operator()<N>() returns the
// step of width N, a callable taking the first column of a step (or a
// TwoPartStep), and is called once, for the one width the span runs,
// before its first step; a span shorter than Narrowest makes none. Returns
// end, or begin when the span is shorter than Narrowest.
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
  if constexpr (TwoPartStep<decltype(step), Index>) {
    if ((end - begin) % Widest == 0) {
      PXL_UNROLL(2)
      for (; i != end; i += Widest) step.write(i, step.read(i));
      return end;
    }
    const Index last = end - Widest;
    const auto held = step.read(last);
    PXL_UNROLL(2)
    for (; end - i >= Widest; i += Widest) step.write(i, step.read(i));
    step.write(last, held);
  } else {
    PXL_UNROLL(2)
    for (; end - i >= Widest; i += Widest) step(i);
    if (i != end) step(end - Widest);
  }
  return end;
}

// The step of width N of a step callable at every width, inlined into the
// walk's loop like the step itself.
template <int N, typename Index, typename Step>
struct StepOfWidth {
  Step& step;
  PXL_ALWAYS_INLINE void operator()(Index i) const { step.template operator()<N>(i); }
};

// Calls step.template operator()<N>(i) over [begin, end) for the widest N
// of Widest, Widest / 2, ..., Narrowest that is at most end - begin: at
// begin, begin + N, ... while a step fits, and at end - N when columns are
// left. Returns end, or begin when the span is shorter than Narrowest.
template <int Widest, int Narrowest, typename Index, typename Step>
PXL_ALWAYS_INLINE Index walkToEnd(Index begin, Index end, Step&& step) {
  return walkToEndMaking<Widest, Narrowest>(begin, end, [&step]<int N>() {
    return StepOfWidth<N, Index, std::remove_reference_t<Step>>{step};
  });
}

}  // namespace
}  // namespace pxl::simd
