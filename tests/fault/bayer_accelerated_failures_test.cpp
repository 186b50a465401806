// Failure and decline paths of the accelerated Bayer paths with the test
// runtime: the processor query comes first on every call and its failure is
// the export's result; a scratch or copy failure is returned unchanged with
// all scratch released; a clear packed-integer flag declines before any
// allocation, and the export then gives the portable output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/paths.h"
#include "bayer_runs.h"
#include "canary.h"
#include "fault_fixture.h"
#include "fault_runtime.h"
#include "guarded_buffer.h"
#include "hook_recorder.h"
#include "pxl/bayer.h"
#include "pxl/status.h"
#include "random_bytes.h"

namespace {

using faultrt::Op;
using pxltest::CanaryImage;

constexpr std::int32_t failure = static_cast<std::int32_t>(0x8000BEEFu);

enum class Path { Greyscale, Planar, Packed16, Packed32 };
constexpr Path kPaths[] = {Path::Greyscale, Path::Planar, Path::Packed16, Path::Packed32};

// What an export call gave: its status and every byte it was to write,
// planes one after another.
struct ExportRun {
  std::uint32_t status;
  std::vector<std::uint8_t> bytes;
};

// Whether the machine's flags, as the query reports them, pick Bayer kernels.
bool kernelsRunHere() {
  rt_CpuFeatures features{};
  features.flags = faultrt::reportedCpuFlags();
  return !pxl::frame::isScalar(pxl::bayer::kernels::variantFor(features.flags).set);
}

class BayerAcceleratedFaults : public pxltest::FaultRuntimeTest {
 protected:
  static constexpr std::int32_t kPatternType = 2;

  void SetUp() override {
    FaultRuntimeTest::SetUp();
    // Without a flag the Bayer kernels need (a processor without them, an
    // architecture with no Bayer kernel set, or a PXLRT_CPU_MASK clearing
    // it) every accelerated call declines: the portable paths' own tests
    // cover that run.
    if (!kernelsRunHere())
      GTEST_SKIP() << "no Bayer kernels for these flags: the accelerated paths decline every call";
  }

  void prepare(std::int32_t width, std::int32_t height) {
    shape_ = {width, height, width + 3, width + 5, kPatternType};  // dstStride: bytes or pels
    mosaic_ = std::make_unique<pxltest::GuardedBuffer>(pxltest::randomMosaic(shape_));
    const std::int32_t stride = shape_.dstStride;
    grey_ = std::make_unique<CanaryImage>(height, stride, width, 0x11);
    red_ = std::make_unique<CanaryImage>(height, stride, width, 0x22);
    green_ = std::make_unique<CanaryImage>(height, stride, width, 0x33);
    blue_ = std::make_unique<CanaryImage>(height, stride, width, 0x44);
    packed16_ = std::make_unique<CanaryImage>(height, stride * 2, width * 2, 0x55);
    packed32_ = std::make_unique<CanaryImage>(height, stride * 4, width * 4, 0x66);
  }

  // The export, through its dispatch, into fresh canary-filled outputs.
  ExportRun runExport(Path p) const {
    const std::uint8_t* src = mosaic_->data();
    switch (p) {
      case Path::Greyscale: {
        const auto run = pxltest::runBayerGrey(src, shape_, 0.299, 0.587, 0.114);
        return {run.status, run.grey};
      }
      case Path::Planar: {
        const auto run = pxltest::runBayerPlanar(src, shape_);
        std::vector<std::uint8_t> bytes = run.planes.red;
        bytes.insert(bytes.end(), run.planes.green.begin(), run.planes.green.end());
        bytes.insert(bytes.end(), run.planes.blue.begin(), run.planes.blue.end());
        return {run.status, bytes};
      }
      case Path::Packed16: return packedRun<std::uint16_t>();
      case Path::Packed32: return packedRun<std::uint32_t>();
    }
    return {};
  }

  template <typename Pel>
  ExportRun packedRun() const {
    const auto run = pxltest::runBayerPacked<Pel>(mosaic_->data(), shape_,
                                                  pxltest::PackedPath::Dispatched);
    const auto* first = reinterpret_cast<const std::uint8_t*>(run.pels.data());
    return {run.status, {first, first + run.pels.size() * sizeof(Pel)}};
  }

  // The accelerated path itself, without the dispatch, into the fixture's
  // canary-filled outputs.
  pxl::Status runAccelerated(Path p) {
    const std::int32_t w = shape_.width, h = shape_.height, s = shape_.srcStride;
    const std::int32_t d = shape_.dstStride;
    const std::uint8_t* src = mosaic_->data();
    const pxl::bayer::PhasePair phase = pxl::bayer::phasePairOf(kPatternType);
    switch (p) {
      case Path::Greyscale:
        return pxl::bayer::bayerToGreyscaleAccelerated(w, h, src, s, &phase, 0.299, 0.587,
                                                       0.114, grey_->data(), d);
      case Path::Planar:
        return pxl::bayer::bayerToRGBAccelerated(w, h, src, s, &phase, red_->data(),
                                                 green_->data(), blue_->data(), d);
      case Path::Packed16:
        return pxl::bayer::bayerToPacked16Accelerated(w, h, src, s, &phase,
                                                      packed16_->as<std::uint16_t>(), d);
      case Path::Packed32:
        return pxl::bayer::bayerToPacked32Accelerated(w, h, src, s, &phase,
                                                      packed32_->as<std::uint32_t>(), d);
    }
    return 0;
  }

  // Nothing of the fixture's outputs was written.
  ::testing::AssertionResult untouched() const {
    for (const CanaryImage* image :
         {grey_.get(), red_.get(), green_.get(), blue_.get(), packed16_.get(), packed32_.get()})
      if (auto r = image->untouched(); !r) return r;
    return ::testing::AssertionSuccess();
  }

  // rt_runCleanups ran exactly once, over `registered` vectors.
  static ::testing::AssertionResult cleanedUpOnce(std::size_t registered) {
    const auto& runs = faultrt::cleanupRuns();
    if (runs.size() != 1) return ::testing::AssertionFailure() << runs.size() << " cleanup runs";
    if (runs[0].size() != registered)
      return ::testing::AssertionFailure() << runs[0].size() << " entries";
    return ::testing::AssertionSuccess();
  }

  // Where the build has no kernel set (an architecture without one) the
  // accelerated paths always decline, and only the decline tests apply.
  static bool noKernelSet() { return pxl::bayer::kernels::variants().size() == 1; }

  pxltest::BayerShape shape_{};
  std::unique_ptr<pxltest::GuardedBuffer> mosaic_;
  std::unique_ptr<CanaryImage> grey_, red_, green_, blue_, packed16_, packed32_;
};

TEST_F(BayerAcceleratedFaults, AcceleratedScratchAndRuntimeCalls) {
  if (noKernelSet()) GTEST_SKIP() << "no kernel set on this architecture";
  const struct {
    Path path;
    std::int32_t height;
    std::vector<std::int64_t> sizes;
    int copies, floors;
  } cases[] = {
      {Path::Greyscale, 5, {32, 64, 32, 16}, 0, 3},
      {Path::Greyscale, 1, {32, 64, 32, 16}, 0, 3},  // every height is accelerated
      {Path::Planar, 5, {64}, 4, 0},
      {Path::Packed16, 5, {9 * 2176}, 0, 0},
      {Path::Packed32, 5, {9 * 2176}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.path) << ", height " << c.height);
    prepare(16, c.height);
    faultrt::reset();
    EXPECT_EQ(runExport(c.path).status, statusOk);
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1);
    EXPECT_EQ(faultrt::createdSizes(), c.sizes);
    EXPECT_EQ(faultrt::calls(Op::CopyBytes), c.copies);
    EXPECT_EQ(faultrt::calls(Op::Floor), c.floors);
    // The accelerated packed paths write pels themselves.
    EXPECT_EQ(faultrt::calls(Op::PackRGB16) + faultrt::calls(Op::PackRGB32), 0);
    EXPECT_TRUE(cleanedUpOnce(c.sizes.size()));
  }
}

// The query runs before every decline test, so its failure wins even over
// a geometry the path would decline; the greyscale weights are scaled
// before it. The path allocates and writes nothing, and the export returns
// the failure without trying the portable path (which would allocate).
TEST_F(BayerAcceleratedFaults, FailingProcessorQueryIsTheExportsResult) {
  for (const Path path : kPaths)
    for (const auto& [w, h] : {std::pair{16, 5}, std::pair{8, 5}, std::pair{16, 1}}) {
      SCOPED_TRACE(::testing::Message() << int(path) << ", " << w << " x " << h);
      prepare(w, h);
      faultrt::reset();
      faultrt::failNth(Op::QueryCpuFeatures, 1, failure);
      EXPECT_EQ(runExport(path).status, static_cast<std::uint32_t>(failure));
      EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
      EXPECT_EQ(faultrt::calls(Op::Floor), path == Path::Greyscale ? 3 : 0);
      EXPECT_TRUE(cleanedUpOnce(0));

      faultrt::reset();
      faultrt::failNth(Op::QueryCpuFeatures, 1, failure);
      EXPECT_EQ(runAccelerated(path), static_cast<pxl::Status>(failure));
      EXPECT_TRUE(untouched());
    }
}

TEST_F(BayerAcceleratedFaults, ScratchFailuresAreReturnedBeforeAnyOutput) {
  if (noKernelSet()) GTEST_SKIP() << "no kernel set on this architecture";
  const struct {
    Path path;
    Op op;
    int nth;
    std::size_t registered;
  } cases[] = {
      {Path::Greyscale, Op::ByteVectorCreate, 1, 0}, {Path::Greyscale, Op::ByteVectorCreate, 4, 3},
      {Path::Greyscale, Op::ByteVectorData, 1, 1},   {Path::Greyscale, Op::ByteVectorData, 4, 4},
      {Path::Planar, Op::ByteVectorCreate, 1, 0},    {Path::Planar, Op::ByteVectorData, 1, 1},
      {Path::Packed16, Op::ByteVectorCreate, 1, 0},  {Path::Packed16, Op::ByteVectorData, 1, 1},
      {Path::Packed32, Op::ByteVectorCreate, 1, 0},  {Path::Packed32, Op::ByteVectorData, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.path) << ", op " << int(c.op) << " #" << c.nth);
    prepare(24, 6);
    faultrt::reset();
    faultrt::failNth(c.op, c.nth, failure);
    EXPECT_EQ(runAccelerated(c.path), static_cast<pxl::Status>(failure));
    EXPECT_TRUE(untouched());
    EXPECT_TRUE(cleanedUpOnce(c.registered));

    faultrt::reset();
    faultrt::failNth(c.op, c.nth, failure);
    EXPECT_EQ(runExport(c.path).status, static_cast<std::uint32_t>(failure));
    EXPECT_EQ(faultrt::calls(c.op), c.nth) << "the portable path must not run";
  }
}

TEST_F(BayerAcceleratedFaults, PlanarCopyFailureIsReturnedAtOnce) {
  if (noKernelSet()) GTEST_SKIP() << "no kernel set on this architecture";
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(::testing::Message() << "copy #" << nth);
    prepare(24, 6);
    faultrt::reset();
    faultrt::failNth(Op::CopyBytes, nth, failure);
    EXPECT_EQ(runAccelerated(Path::Planar), static_cast<pxl::Status>(failure));
    EXPECT_EQ(faultrt::calls(Op::CopyBytes), nth);
    EXPECT_TRUE(cleanedUpOnce(1));
    if (nth <= 2) {  // the copies of row 0 come before the rows below it
      for (const CanaryImage* plane : {red_.get(), green_.get(), blue_.get()})
        for (std::int32_t r = 2; r < shape_.height; ++r)
          EXPECT_EQ(plane->rowBytes(r), std::vector<std::uint8_t>(24, plane->canary()));
    }
    faultrt::reset();
    faultrt::failNth(Op::CopyBytes, nth, failure);
    EXPECT_EQ(runExport(Path::Planar).status, static_cast<std::uint32_t>(failure));
  }
}

// With the packed-integer flag clear the accelerated path declines before
// creating anything and writes nothing; the export gives the output the
// hook's veto gives, the portable path's. (For packed pels that differs
// from the accelerated output, whose vertical means round.)
TEST_F(BayerAcceleratedFaults, ClearFlagDeclinesAndTheExportRunsPortable) {
  for (const Path path : kPaths) {
    SCOPED_TRACE(::testing::Message() << int(path));
    prepare(32, 6);
    faultrt::reset();
    faultrt::setCpuFlagMask(0);
    EXPECT_EQ(runAccelerated(path), errNotAccelerated);
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1);
    EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
    EXPECT_TRUE(untouched());

    const ExportRun clearFlag = runExport(path);
    ASSERT_EQ(clearFlag.status, statusOk);
    faultrt::reset();
    {
      pxltest::HookRecorder veto({"pxl_convertBayer8ToGreyscaleTyped",
                                  "pxl_convertBayer8ToRGBTyped",
                                  "pxl_convertBayer8ToPacked16Typed",
                                  "pxl_convertBayer8ToPacked32Typed"});
      EXPECT_EQ(runExport(path).bytes, clearFlag.bytes);
    }
    if (path == Path::Packed32 && kernelsRunHere()) {
      EXPECT_NE(runExport(path).bytes, clearFlag.bytes) << "the flag did not change the path";
    }
  }
}

// A declining geometry allocates nothing either, whatever the processor.
TEST_F(BayerAcceleratedFaults, DecliningGeometryAllocatesNothing) {
  for (const Path path : kPaths)
    for (const auto& [w, h] : {std::pair{8, 5}, std::pair{20, 5}, std::pair{16, 3}}) {
      if (path == Path::Greyscale && h == 3) continue;  // greyscale takes any height
      SCOPED_TRACE(::testing::Message() << int(path) << ", " << w << " x " << h);
      prepare(w, h);
      faultrt::reset();
      EXPECT_EQ(runAccelerated(path), errNotAccelerated);
      EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
      EXPECT_TRUE(untouched());
    }
}

// The veto skips the accelerated path of the vetoed export only: that call
// does not even query the processor.
TEST_F(BayerAcceleratedFaults, VetoSkipsTheAcceleratedPathOfThatExportOnly) {
  prepare(16, 5);
  pxltest::HookRecorder veto({"pxl_convertBayer8ToGreyscaleTyped"});
  for (const Path path : kPaths) {
    SCOPED_TRACE(::testing::Message() << int(path));
    faultrt::reset();
    EXPECT_EQ(runExport(path).status, statusOk);
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), path == Path::Greyscale ? 0 : 1);
  }
}

}  // namespace
