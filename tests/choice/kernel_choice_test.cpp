// Which processor flags each export hands its family's kernel choice, seen
// through a recording choice (tests/support/recording_kernel_choice.*) with
// the fault-injecting runtime:
//   - with a working query, every export picks once per call with the
//     flags the query reported;
//   - when the query fails, the YUV, RGB24 and white-balanced exports
//     (which cannot fail on it) pick with the architecture's baseline flags,
//     and so run the baseline set (SSE2 on x86-64, NEON on arm64), not the
//     scalar reference; the Bayer accelerated paths pick nothing and the
//     export returns the failed query's status.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bayer/kernels/kernels.h"
#include "fault_fixture.h"
#include "fault_runtime.h"
#include "frame/compiler.h"
#include "frame/instruction_sets.h"
#include "pxl/pxl.h"
#include "random_bytes.h"
#include "recording_kernel_choice.h"
#include "whitebalance/kernels/kernels.h"
#include "yuv/kernels/kernels.h"

namespace {

using faultrt::Op;
using pxltest::choice::picks;

constexpr std::int32_t kWidth = 64;  // a geometry the Bayer accelerated paths take
constexpr std::int32_t kHeight = 8;
// Rows are 64 pixels in a stride of 72, so each row of a byte plane ends in 8 bytes of padding.
// The same stride is handed to sources and destinations.
constexpr std::int32_t kStride = 72;
// The value has its top bit set and so is negative as int32_t. The test casts it back to uint32_t
// before comparing it with an export's status.
constexpr std::int32_t kFailure = static_cast<std::int32_t>(0x8000BEEFu);

// One export on a fixed image: its family and the call.
struct Export {
  const char* name;
  // Has to be spelt as the recording choice reports it, since the tests compare the two strings.
  // It also selects the branch in setPicked and the Bayer expectations.
  const char* family;
  // Sizes and fills `out` itself and returns the export's status, so a caller can pass an empty
  // vector.
  std::function<std::uint32_t(const std::uint8_t* src, std::vector<std::uint8_t>& out)> run;
};

// The two helper lambdas wrap exports that share a signature; exports with weights, gains or wider
// pels get a lambda of their own. Wrappers capture the function pointer by value because they
// outlive the helper call that made them.
std::vector<Export> exports() {
  using Grey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                 std::uint8_t*, std::int32_t);
  using Planar = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                   std::uint8_t*, std::uint8_t*, std::uint8_t*, std::int32_t);
  // 72 * 8 = 576 bytes, the padding included.
  constexpr std::size_t kPlane = std::size_t{kStride} * kHeight;
  const auto grey = [](const char* name, Grey f) {
    return Export{name, "yuv", [f](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
                    // Zeroing before the call gives bytes the export leaves alone, such as row
                    // padding, the same value in every run. Without it, comparing two whole
                    // buffers would say nothing reliable.
                    out.assign(kPlane, 0);
                    return f(kWidth, kHeight, src, kStride, out.data(), kStride);
                  }};
  };
  const auto planar = [](const char* name, const char* family, Planar f) {
    return Export{name, family, [f](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
                    // Three planes back to back in 1728 bytes, starting at offsets 0, 576 and
                    // 1152.
                    out.assign(3 * kPlane, 0);
                    std::uint8_t* p = out.data();
                    return f(kWidth, kHeight, src, kStride, p, p + kPlane, p + 2 * kPlane, kStride);
                  }};
  };
  return {
      grey("UYVYToGreyscale", pxl_convertUYVYToGreyscale),
      grey("UYYVYYToGreyscale", pxl_convertUYYVYYToGreyscale),
      grey("UYVToGreyscale", pxl_convertUYVToGreyscale),
      {"RGB24ToGreyscale", "yuv",
       [](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
         out.assign(kPlane, 0);
         return pxl_convertRGB24ToGreyscale(kWidth, kHeight, src, kStride, 0.299, 0.587, 0.114,
                                            out.data(), kStride);
       }},
      planar("UYVYToRGB", "yuv", pxl_convertUYVYToRGB),
      planar("UYYVYYToRGB", "yuv", pxl_convertUYYVYYToRGB),
      planar("UYVToRGB", "yuv", pxl_convertUYVToRGB),
      planar("RGB24ToRGB", "yuv", pxl_convertRGB24ToRGB),
      {"Bayer8ToGreyscale", "bayer",
       [](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
         out.assign(kPlane, 0);
         return pxl_convertBayer8ToGreyscale(kWidth, kHeight, src, kStride, 0.299, 0.587, 0.114,
                                             out.data(), kStride);
       }},
      planar("Bayer8ToRGB", "bayer", pxl_convertBayer8ToRGB),
      {"Bayer8ToPacked16Typed", "bayer",
       [](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
         // A vector of the pel type gives the export aligned storage, with room for kStride pels
         // in each of the 8 rows.
         std::vector<std::uint16_t> pels(kPlane);
         const std::uint32_t s =
             pxl_convertBayer8ToPacked16Typed(kWidth, kHeight, src, kStride, 1, pels.data(), kStride);
         // The pels are local, so their bytes are copied out before returning: 576 pels become
         // 1152 bytes. The copy is made whatever the status is.
         out.assign(reinterpret_cast<const std::uint8_t*>(pels.data()),
                    reinterpret_cast<const std::uint8_t*>(pels.data() + pels.size()));
         return s;
       }},
      {"Bayer8ToPacked32Typed", "bayer",
       [](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
         std::vector<std::uint32_t> pels(kPlane);
         const std::uint32_t s =
             pxl_convertBayer8ToPacked32Typed(kWidth, kHeight, src, kStride, 2, pels.data(), kStride);
         out.assign(reinterpret_cast<const std::uint8_t*>(pels.data()),
                    reinterpret_cast<const std::uint8_t*>(pels.data() + pels.size()));
         return s;
       }},
      {"Bayer8ToWhiteBalancedRGBI", "whitebalance",
       [](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
         // Four planes of 576 bytes; the last starts at offset 1728.
         out.assign(4 * kPlane, 0);
         std::uint8_t* p = out.data();
         return pxl_convertBayer8ToWhiteBalancedRGBI(kWidth, kHeight, src, kStride, 1.6, 1.0, 1.3,
                                                     0.3, 0.59, 0.11, p, p + kPlane,
                                                     p + 2 * kPlane, p + 3 * kPlane, kStride);
       }},
      {"Bayer8ToWhiteBalancedRGBIChunk", "whitebalance",
       [](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
         out.assign(4 * kPlane, 0);
         std::uint8_t* p = out.data();
         // The chunk is the 6 inner rows, starting at row 1. Row 0 and row 7 (offset 7 * 72 = 504)
         // are passed separately as its neighbours above and below, so all reads can stay within
         // the 8-row image.
         return pxl_convertBayer8ToWhiteBalancedRGBIChunk(
             kWidth, kHeight - 2, src + kStride, src, src + (kHeight - 1) * kStride, kStride, 1.6,
             1.0, 1.3, 0.3, 0.59, 0.11, p, p + kPlane, p + 2 * kPlane, p + 3 * kPlane, kStride);
       }},
      {"WhiteBalanced partial processing", "whitebalance",
       [](const std::uint8_t* src, std::vector<std::uint8_t>& out) {
         out.assign(4 * kPlane, 0);
         std::uint8_t* p = out.data();
         RGBIPartialState state{};
         const std::uint32_t s = pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
             kWidth, kHeight, src, kStride, 1.6, 1.0, 1.3, 0.3, 0.59, 0.11, p, p + kPlane,
             p + 2 * kPlane, p + 3 * kPlane, kStride, &state);
         // The update works on the state that the first call fills, so it must not run after a
         // failed start. Both calls together count as one run, for which the tests expect a single
         // pick and a single query.
         if (s != statusOk) return s;
         return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(kHeight - 1, 1, 0, &state);
       }},
  };
}

// The name of the set `flags` pick in `family` (with the library's pick).
std::string setPicked(const std::string& family, std::uint32_t flags) {
  if (family == "yuv") return pxl::frame::pick(pxl::yuv::kernels::variants(), flags).set.name;
  if (family == "bayer") return pxl::frame::pick(pxl::bayer::kernels::variants(), flags).set.name;
  // Every other family name ends up here, so a new family needs its own branch above.
  return pxl::frame::pick(pxl::whitebalance::kernels::variants(), flags).set.name;
}

class KernelChoice : public pxltest::FaultRuntimeTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first; then the hook and the recorded picks, which are global,
    // are cleared of what an earlier test left.
    FaultRuntimeTest::SetUp();
    rt_optimizationInhibitedHook = nullptr;
    pxltest::choice::forgetPicks();
  }
  // Every export in a test reads these same 576 bytes, so a reference run and a faulted run see
  // one image.
  std::vector<std::uint8_t> src_ = pxltest::randomBytes(std::size_t{kStride} * kHeight);
};

TEST_F(KernelChoice, EveryExportPicksOncePerCallWithTheReportedFlags) {
  for (const Export& e : exports()) {
    SCOPED_TRACE(e.name);
    faultrt::reset();
    pxltest::choice::forgetPicks();
    // Read after the reset, so that it is what the export's own query will report.
    const std::uint32_t reported = faultrt::reportedCpuFlags();
    std::vector<std::uint8_t> out;
    // Being an ASSERT, a failure here ends the whole test, and later exports are not tried.
    ASSERT_EQ(e.run(src_.data(), out), statusOk);
    // A Bayer export whose record allows no set declines to the portable
    // path after its one pick.
    ASSERT_EQ(picks().size(), 1u) << "one pick per call";
    EXPECT_EQ(picks()[0].family, e.family);
    EXPECT_EQ(picks()[0].flags, reported);
  }
}

TEST_F(KernelChoice, AFailedQueryPicksTheBaselineSetOrIsTheBayerStatus) {
  const std::string baseline = PXL_ARCH_X86_64 ? "sse2" : PXL_ARCH_ARM64 ? "neon" : "scalar";
  for (const Export& e : exports()) {
    SCOPED_TRACE(e.name);
    faultrt::reset();
    std::vector<std::uint8_t> reference;
    ASSERT_EQ(e.run(src_.data(), reference), statusOk);
    // The reference run has already made queries and picks. Both records are cleared so that the
    // first query counted below belongs to the faulted run.
    faultrt::reset();
    pxltest::choice::forgetPicks();
    faultrt::failNth(Op::QueryCpuFeatures, 1, kFailure);
    std::vector<std::uint8_t> out;
    const std::uint32_t status = e.run(src_.data(), out);
    // Shows that the fault was really met, and that the export did not query again after it.
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1);
    if (std::string(e.family) == "bayer") {
      EXPECT_EQ(status, static_cast<std::uint32_t>(kFailure)) << "the failed query's status";
      EXPECT_TRUE(picks().empty()) << "no kernel choice after a failed query";
      continue;
    }
    EXPECT_EQ(status, statusOk) << "a failed query is no error of this call";
    // The reference run may have used a wider set than the baseline, so this also requires the two
    // sets to agree byte for byte.
    EXPECT_EQ(out, reference);
    // Must stop the test on failure, because the lines below index the first pick.
    ASSERT_EQ(picks().size(), 1u);
    EXPECT_EQ(picks()[0].family, e.family);
    EXPECT_EQ(picks()[0].flags, pxl::frame::kBaselineFlags) << "the baseline flags";
    // Equal flags alone would not show which set they lead to; this catches baseline flags that
    // fall through to another set.
    EXPECT_EQ(setPicked(e.family, picks()[0].flags), baseline);
  }
}

}  // namespace
