// The two forms of the shared tail rule (src/frame/simd/walk.h), on every
// span from 0 to 300 columns after two starts, for one-width sets and sets
// of several widths:
// - walk(): every column covered at most once, by whole steps inside the
//   span, widest first, at most one step of each narrower width; what it
//   returns is the first column left, fewer than Narrowest before the end;
// - walkToEnd() and walkToEndMaking(): one width per span, the widest
//   that fits; every column covered at least once and at most twice, by
//   steps inside the span, the only overlap the last step's; the span is
//   covered to its end, or not at all when it is shorter than Narrowest;
//   walkToEndMaking() makes the one step it runs, once, and none for a
//   span it does not cover.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "frame/simd/walk.h"

namespace {

struct Call {
  std::ptrdiff_t at;
  int width;
};

enum class Form { walk, toEnd, toEndMaking };

// The steps a form calls over [begin, end); `made` counts the steps
// walkToEndMaking() made.
template <int Widest, int Narrowest, Form F>
std::vector<Call> callsOf(std::ptrdiff_t begin, std::ptrdiff_t end, std::ptrdiff_t& left,
                          int& made) {
  std::vector<Call> calls;
  made = 0;
  const auto step = [&calls]<int N>(std::ptrdiff_t i) { calls.push_back({i, N}); };
  if constexpr (F == Form::walk) {
    left = pxl::simd::walk<Widest, Narrowest>(begin, end, step);
  } else if constexpr (F == Form::toEnd) {
    left = pxl::simd::walkToEnd<Widest, Narrowest>(begin, end, step);
  } else {
    left = pxl::simd::walkToEndMaking<Widest, Narrowest>(begin, end, [&]<int N>() {
      ++made;
      return [&calls](std::ptrdiff_t i) { calls.push_back({i, N}); };
    });
  }
  return calls;
}

// Per column of [begin, end), how many calls cover it; false when a call
// reaches outside the span.
bool countHits(const std::vector<Call>& calls, std::ptrdiff_t begin, std::ptrdiff_t end,
               std::vector<int>& hits) {
  hits.assign(static_cast<std::size_t>(end), 0);
  for (const Call& c : calls) {
    if (c.at < begin || c.at + c.width > end) return false;
    for (int k = 0; k < c.width; ++k) ++hits[static_cast<std::size_t>(c.at + k)];
  }
  return true;
}

template <int Widest, int Narrowest>
void expectWalk() {
  for (std::ptrdiff_t begin : {0, 5}) {
    for (std::ptrdiff_t span = 0; span <= 300; ++span) {
      const std::ptrdiff_t end = begin + span;
      std::ptrdiff_t left = -1;
      int made = 0;
      const std::vector<Call> calls = callsOf<Widest, Narrowest, Form::walk>(begin, end, left, made);
      std::vector<int> hits;
      ASSERT_TRUE(countHits(calls, begin, end, hits)) << "span " << span;
      ASSERT_GE(left, begin);
      ASSERT_LT(end - left, Narrowest) << "span " << span;
      for (std::ptrdiff_t c = begin; c < end; ++c)
        ASSERT_EQ(hits[static_cast<std::size_t>(c)], c < left ? 1 : 0)
            << "span " << span << ", column " << c;
      // Widest steps first, then each narrower width at most once, in order.
      std::ptrdiff_t at = begin;
      int previous = Widest;
      for (const Call& c : calls) {
        ASSERT_EQ(c.at, at);
        ASSERT_TRUE(c.width < previous || (c.width == Widest && previous == Widest))
            << "span " << span;
        previous = c.width;
        at += c.width;
      }
    }
  }
}

template <int Widest, int Narrowest, Form F>
void expectWalkToEnd() {
  for (std::ptrdiff_t begin : {0, 5}) {
    for (std::ptrdiff_t span = 0; span <= 300; ++span) {
      const std::ptrdiff_t end = begin + span;
      std::ptrdiff_t left = -1;
      int made = 0;
      const std::vector<Call> calls = callsOf<Widest, Narrowest, F>(begin, end, left, made);
      std::vector<int> hits;
      ASSERT_TRUE(countHits(calls, begin, end, hits)) << "span " << span;
      if (F == Form::toEndMaking) {
        ASSERT_EQ(made, span < Narrowest ? 0 : 1) << "span " << span;
      }
      if (span < Narrowest) {
        ASSERT_EQ(left, begin);
        ASSERT_TRUE(calls.empty());
        continue;
      }
      ASSERT_EQ(left, end);
      int width = Widest;
      while (width > span) width /= 2;
      for (std::size_t n = 0; n < calls.size(); ++n) {
        ASSERT_EQ(calls[n].width, width) << "span " << span;
        const std::ptrdiff_t expected =
            n + 1 == calls.size() ? end - width : begin + std::ptrdiff_t(n) * width;
        ASSERT_EQ(calls[n].at, expected) << "span " << span << ", call " << n;
      }
      ASSERT_EQ(calls.size(), std::size_t((span + width - 1) / width)) << "span " << span;
      for (std::ptrdiff_t c = begin; c < end; ++c) {
        ASSERT_GE(hits[static_cast<std::size_t>(c)], 1) << "span " << span << ", column " << c;
        ASSERT_LE(hits[static_cast<std::size_t>(c)], 2) << "span " << span << ", column " << c;
      }
    }
  }
}

TEST(SimdWalk, NarrowerStepsAtMostOnceEach) {
  expectWalk<1, 1>();
  expectWalk<16, 16>();
  expectWalk<32, 16>();
  expectWalk<16, 1>();
  expectWalk<64, 8>();
}

template <Form F>
void expectWalkToEndWidths() {
  expectWalkToEnd<1, 1, F>();
  expectWalkToEnd<16, 16, F>();
  expectWalkToEnd<32, 16, F>();
  expectWalkToEnd<16, 1, F>();
  expectWalkToEnd<64, 8, F>();
}

TEST(SimdWalk, MovedBackLastStepEndsAtTheSpanEnd) {
  expectWalkToEndWidths<Form::toEnd>();
  expectWalkToEndWidths<Form::toEndMaking>();
}

}  // namespace
