// The white-balanced family uses no scratch and only one support-runtime
// operation: each conversion reads the processor features once, to choose
// its row kernels. Its conversions cannot fail once the checks pass, so a
// failing query runs the baseline kernels instead, to the same bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "fault_fixture.h"
#include "pxl/status.h"
#include "pxl/whitebalance.h"
#include "random_bytes.h"

namespace {

class WhiteBalancedRuntimeUse : public pxltest::FaultRuntimeTest {
 protected:
  // Calls of every operation since the last reset.
  static std::vector<int> allCalls() {
    std::vector<int> counts;
    for (int op = 0; op < static_cast<int>(faultrt::Op::Count); ++op)
      counts.push_back(faultrt::calls(static_cast<faultrt::Op>(op)));
    return counts;
  }
  static std::vector<int> onlyQueries(int n) {
    std::vector<int> counts(static_cast<std::size_t>(faultrt::Op::Count), 0);
    counts[static_cast<std::size_t>(faultrt::Op::QueryCpuFeatures)] = n;
    return counts;
  }
};

TEST_F(WhiteBalancedRuntimeUse, EachConversionQueriesTheProcessorOnceAndCallsNothingElse) {
  constexpr std::int32_t w = 12, h = 6;
  std::vector<std::uint8_t> src(w * h, 77), r(w * h), g(w * h), b(w * h), i(w * h);
  RGBIPartialState st;
  struct Step {
    const char* what;
    std::function<std::uint32_t()> call;
    int queries;
  };
  const Step steps[] = {
      {"whole image",
       [&] {
         return pxl_convertBayer8ToWhiteBalancedRGBITyped(w, h, src.data(), w, 0, 1.2, 1, 1.5,
                                                          0.25, 0.5, 0.25, r.data(), g.data(),
                                                          b.data(), i.data(), w);
       },
       1},
      {"chunk with neighbour rows",
       [&] {
         return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
             w, 2, src.data() + 2 * w, src.data() + w, src.data() + 4 * w, w, 2, 1.2, 1, 1.5,
             0.25, 0.5, 0.25, r.data(), g.data(), b.data(), i.data(), w);
       },
       1},
      {"chunk without neighbour rows",
       [&] {
         return pxl_convertBayer8ToWhiteBalancedRGBIChunk(w, h, src.data(), nullptr, nullptr, w,
                                                          1.2, 1, 1.5, 0.25, 0.5, 0.25,
                                                          r.data(), g.data(), b.data(),
                                                          i.data(), w);
       },
       1},
      {"partial-processing init",
       [&] {
         return pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
             w, h, src.data(), w, 1.2, 1, 1.5, 0.25, 0.5, 0.25, r.data(), g.data(), b.data(),
             i.data(), w, &st);
       },
       0},
      {"update converting rows 0-1",
       [&] { return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(3, 0, 0, &st); }, 1},
      {"update converting nothing",
       [&] { return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(1, 0, 0, &st); }, 0},
      {"final update",
       [&] { return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(5, 0, 0, &st); }, 1},
  };
  for (const Step& s : steps) {
    faultrt::reset();
    ASSERT_EQ(s.call(), statusOk) << s.what;
    EXPECT_EQ(allCalls(), onlyQueries(s.queries)) << s.what;
  }
}

// A failing query, and a record without any flag, give the same planes as
// the processor's own flags: rows wide enough for every vector kernel and
// narrow ones.
TEST_F(WhiteBalancedRuntimeUse, FailingQueryStillConvertsToTheSameBytes) {
  for (const std::int32_t w : {7, 40, 100}) {
    constexpr std::int32_t h = 5;
    const std::vector<std::uint8_t> src = pxltest::randomBytes(static_cast<std::size_t>(w) * h);
    auto convert = [&] {
      std::array<std::vector<std::uint8_t>, 4> planes;
      for (auto& p : planes) p.assign(static_cast<std::size_t>(w) * h, 0xA5);
      EXPECT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITyped(
                    w, h, src.data(), w, 1, 1.7, 1, 2.3, 0.299, 0.587, 0.114, planes[0].data(),
                    planes[1].data(), planes[2].data(), planes[3].data(), w),
                statusOk);
      return planes;
    };
    faultrt::reset();
    const auto expected = convert();
    faultrt::reset();
    faultrt::failNth(faultrt::Op::QueryCpuFeatures, 1, -1234);
    EXPECT_EQ(convert(), expected) << "failing query, width " << w;
    EXPECT_EQ(faultrt::calls(faultrt::Op::QueryCpuFeatures), 1);
    faultrt::reset();
    faultrt::setCpuFlagMask(0);
    EXPECT_EQ(convert(), expected) << "no flags, width " << w;
  }
}

}  // namespace
