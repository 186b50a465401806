// The row walk of the Bayer kernels: whatever a set's widest step (8, 16,
// 32 or 64 columns), every span that is a multiple of 8 is covered to its
// end, in steps of one width that never reach past it, each column once
// or, under the last step moved back, twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/simd/walk.h"

namespace {

template <int Widest>
void expectEverySpanCoveredOnce() {
  for (std::int32_t begin : {0, 8}) {
    for (std::int32_t span = 8; span <= 1024; span += 8) {
      std::vector<int> hits(static_cast<std::size_t>(begin + span), 0);
      bool fits = true;
      const std::int32_t covered = pxl::simd::walkToEnd<Widest, 8>(
          begin, begin + span, [&]<int N>(std::int32_t i) {
            static_assert(N >= 8 && N <= Widest);
            if (i < begin || i + N > begin + span) fits = false;
            for (int c = 0; c < N && i + c < begin + span; ++c) ++hits[std::size_t(i + c)];
          });
      ASSERT_EQ(covered, begin + span);
      ASSERT_TRUE(fits) << "widest " << Widest << ", span " << span << ": a step reaches past";
      // Columns the moved-back step converts again: those of the last
      // step before it, from begin + span - width on.
      int width = Widest;
      while (width > span) width /= 2;
      const std::int32_t whole = begin + span / width * width;
      for (std::int32_t c = begin; c < begin + span; ++c) {
        const bool again = whole < begin + span && c >= begin + span - width && c < whole;
        ASSERT_EQ(hits[std::size_t(c)], again ? 2 : 1)
            << "widest " << Widest << ", span " << span << ", column " << c;
      }
    }
  }
}

TEST(KernelWalk, EveryWidestStepCoversEverySpan) {
  expectEverySpanCoveredOnce<8>();
  expectEverySpanCoveredOnce<16>();
  expectEverySpanCoveredOnce<32>();
  expectEverySpanCoveredOnce<64>();
}

}  // namespace
