// The shared tail rule (src/frame/simd/walk.h), on every span from 0 to 300
// columns after two starts, for one-width sets and sets of several widths:
// - walkToEnd() and walkToEndMaking(): one width per span, the widest
//   that fits; every column covered at least once and at most twice, by
//   steps inside the span, the only overlap the last step's; the span is
//   covered to its end, or not at all when it is shorter than Narrowest;
//   walkToEndMaking() makes the one step it runs, once, and none for a
//   span it does not cover;
// - a row run in place with two-part steps: every column of the span
//   converted exactly once from its own value (the moved-back step reads
//   before any step writes), nothing outside the span touched.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/simd/walk.h"

namespace {

struct Call {
  std::ptrdiff_t at;
  int width;
};

enum class Form { toEnd, toEndMaking };

// The steps a form calls over [begin, end); `made` counts the steps
// walkToEndMaking() made.
template <int Widest, int Narrowest, Form F>
std::vector<Call> callsOf(std::ptrdiff_t begin, std::ptrdiff_t end, std::ptrdiff_t& left,
                          int& made) {
  std::vector<Call> calls;
  made = 0;
  const auto step = [&calls]<int N>(std::ptrdiff_t i) { calls.push_back({i, N}); };
  if constexpr (F == Form::toEnd) {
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

// An in-place row of two-part steps: each value v becomes 3v + 1 (mod
// 2^32), so a column converted from a converted value shows.
template <int Widest, int Narrowest>
void expectInPlace() {
  for (std::ptrdiff_t begin : {0, 5}) {
    for (std::ptrdiff_t span = 0; span <= 300; ++span) {
      const std::ptrdiff_t end = begin + span;
      std::vector<std::uint32_t> row(static_cast<std::size_t>(end + 3));
      for (std::size_t k = 0; k < row.size(); ++k) row[k] = static_cast<std::uint32_t>(k * 7 + 1);
      const std::vector<std::uint32_t> before = row;
      std::uint32_t* const data = row.data();
      const std::ptrdiff_t left =
          pxl::simd::walkToEndMaking<Widest, Narrowest>(begin, end, [data]<int N>() {
            struct Step {
              std::uint32_t* data;
              std::array<std::uint32_t, N> read(std::ptrdiff_t i) const {
                std::array<std::uint32_t, N> v;
                for (int k = 0; k < N; ++k) v[k] = data[i + k];
                return v;
              }
              void write(std::ptrdiff_t i, const std::array<std::uint32_t, N>& v) const {
                for (int k = 0; k < N; ++k) data[i + k] = 3 * v[k] + 1;
              }
            };
            return Step{data};
          });
      const bool covered = span >= Narrowest;
      ASSERT_EQ(left, covered ? end : begin) << "span " << span;
      for (std::size_t k = 0; k < row.size(); ++k) {
        const auto c = static_cast<std::ptrdiff_t>(k);
        const bool inSpan = covered && c >= begin && c < end;
        ASSERT_EQ(row[k], inSpan ? 3 * before[k] + 1 : before[k])
            << "span " << span << ", column " << c;
      }
    }
  }
}

TEST(SimdWalk, InPlaceRowsConvertEachColumnOnce) {
  expectInPlace<1, 1>();
  expectInPlace<16, 16>();
  expectInPlace<32, 16>();
  expectInPlace<16, 1>();
  expectInPlace<64, 8>();
}

}  // namespace
