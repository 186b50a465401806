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

#include "bayer/model.h"
#include "bayer/paths.h"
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

// The value does not fit a signed 32-bit integer, hence the cast. The exports return unsigned
// statuses, so the tests cast it back before comparing: a failure has to come out bit for bit as
// it was armed.
constexpr std::int32_t failure = static_cast<std::int32_t>(0x8000BEEFu);

// The enumerator's number is what the traces print, so a trace starting with 2 means Packed16.
enum class Path { Greyscale, Planar, Packed16, Packed32 };
constexpr Path kPaths[] = {Path::Greyscale, Path::Planar, Path::Packed16, Path::Packed32};

// A test resets the fault runtime, calls prepare(), arms a fault and then runs one path. Counters
// and cleanup records are read as totals since the last reset, so a second run without a reset in
// between adds to them.
class BayerAcceleratedFaults : public pxltest::FaultRuntimeTest {
 protected:
  // It must exceed every width the tests use. The widest is 32, which leaves 8 bytes or pels of
  // gap at the end of each row.
  static constexpr std::int32_t dstStride = 40;  // bytes or pels

  // Must come before any run, since the image pointers are null until then. Each call draws a new
  // random mosaic, so outputs can be compared only between runs that share one prepare(). The
  // source stride is 3 bytes wider than the row, so stride and width cannot be mixed up unnoticed.
  void prepare(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    mosaic_ = std::make_unique<pxltest::GuardedImage>(width, height, width + 3);
    pxltest::fillRandom(mosaic_->data(), mosaic_->size());
    resetOutputs();
  }

  // Every destination back to its canary.
  void resetOutputs() {
    // Uses the sizes prepare() stored and leaves the mosaic alone, which lets a test convert the
    // same source again into fresh images.
    const std::int32_t width = width_, height = height_;
    grey_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x11);
    red_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x22);
    green_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x33);
    blue_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x44);
    // The image takes its stride and row width in bytes while the export counts pels: 40 pels are
    // 80 bytes here and 160 for the 32-bit pels.
    packed16_ = std::make_unique<CanaryImage>(height, dstStride * 2, width * 2, 0x55);
    packed32_ = std::make_unique<CanaryImage>(height, dstStride * 4, width * 4, 0x66);
  }

  // Goes through the public export, so the veto hook, the processor query and the fall back to the
  // portable path all take part.
  std::uint32_t run(Path p) {
    const std::uint8_t* src = mosaic_->data();
    const std::int32_t srcStride = mosaic_->stride();
    switch (p) {
      case Path::Greyscale:
        return pxl_convertBayer8ToGreyscaleTyped(width_, height_, src, srcStride, 2, 0.299,
                                                 0.587, 0.114, grey_->data(), dstStride);
      case Path::Planar:
        return pxl_convertBayer8ToRGBTyped(width_, height_, src, srcStride, 2, red_->data(),
                                           green_->data(), blue_->data(), dstStride);
      case Path::Packed16:
        return pxl_convertBayer8ToPacked16Typed(width_, height_, src, srcStride, 2,
                                                packed16_->as<std::uint16_t>(), dstStride);
      case Path::Packed32:
        return pxl_convertBayer8ToPacked32Typed(width_, height_, src, srcStride, 2,
                                                packed32_->as<std::uint32_t>(), dstStride);
    }
    return 0;
  }

  // The accelerated path itself, without the dispatch.
  pxl::Status runAccelerated(Path p) {
    const std::uint8_t* src = mosaic_->data();
    const std::int32_t srcStride = mosaic_->stride();
    // The accelerated functions take the phases in place of the pattern type. The 2 must stay
    // equal to the one in run(), or the two would convert different patterns.
    const pxl::bayer::PhasePair phase = pxl::bayer::phasePairOf(2);
    switch (p) {
      case Path::Greyscale:
        return pxl::bayer::bayerToGreyscaleAccelerated(width_, height_, src, srcStride, &phase,
                                                       0.299, 0.587, 0.114, grey_->data(),
                                                       dstStride);
      case Path::Planar:
        return pxl::bayer::bayerToRGBAccelerated(width_, height_, src, srcStride, &phase,
                                                 red_->data(), green_->data(), blue_->data(),
                                                 dstStride);
      case Path::Packed16:
        return pxl::bayer::bayerToPacked16Accelerated(width_, height_, src, srcStride, &phase,
                                                      packed16_->as<std::uint16_t>(),
                                                      dstStride);
      case Path::Packed32:
        return pxl::bayer::bayerToPacked32Accelerated(width_, height_, src, srcStride, &phase,
                                                      packed32_->as<std::uint32_t>(),
                                                      dstStride);
    }
    return 0;
  }

  ::testing::AssertionResult untouched(Path p) const {
    // For planar output the first plane that was written to is reported and the later ones are not
    // looked at.
    switch (p) {
      case Path::Greyscale: return grey_->untouched();
      case Path::Planar:
        if (auto r = red_->untouched(); !r) return r;
        if (auto g = green_->untouched(); !g) return g;
        return blue_->untouched();
      case Path::Packed16: return packed16_->untouched();
      case Path::Packed32: return packed32_->untouched();
    }
    // A path without a case fails the check instead of passing it silently.
    return ::testing::AssertionFailure();
  }

  // Every written row of the call's output, planes one after another.
  std::vector<std::uint8_t> output(Path p) const {
    std::vector<const CanaryImage*> images;
    switch (p) {
      case Path::Greyscale: images = {grey_.get()}; break;
      case Path::Planar: images = {red_.get(), green_.get(), blue_.get()}; break;
      case Path::Packed16: images = {packed16_.get()}; break;
      case Path::Packed32: images = {packed32_.get()}; break;
    }
    // Only the row bytes are gathered, without the stride gap: a planar call of 32 x 6 gives 3 *
    // 32 * 6 = 576 bytes, a Packed32 one 32 * 4 * 6 = 768.
    std::vector<std::uint8_t> bytes;
    for (const CanaryImage* image : images)
      for (std::int32_t r = 0; r < height_; ++r) {
        const auto row = image->rowBytes(r);
        bytes.insert(bytes.end(), row.begin(), row.end());
      }
    return bytes;
  }

  // rt_runCleanups ran exactly once, over `registered` vectors.
  static ::testing::AssertionResult cleanedUpOnce(std::size_t registered) {
    // Holds one entry per cleanup since the last reset, so this check fits only after a single
    // export call.
    const auto& runs = faultrt::cleanupRuns();
    if (runs.size() != 1) return ::testing::AssertionFailure() << runs.size() << " cleanup runs";
    if (runs[0].size() != registered)
      return ::testing::AssertionFailure() << runs[0].size() << " entries";
    return ::testing::AssertionSuccess();
  }

  std::int32_t width_ = 0, height_ = 0;
  std::unique_ptr<pxltest::GuardedImage> mosaic_;
  std::unique_ptr<CanaryImage> grey_, red_, green_, blue_, packed16_, packed32_;
};

TEST_F(BayerAcceleratedFaults, AcceleratedScratchAndRuntimeCalls) {
  // The sizes are listed in order of creation and belong to width 16. Both packed paths make one
  // vector of 9 * 2176 = 19584 bytes; greyscale makes four, and its three floor calls go with its
  // three weights.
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
    faultrt::reset();
    prepare(16, c.height);
    EXPECT_EQ(run(c.path), statusOk);
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1);
    EXPECT_EQ(faultrt::createdSizes(), c.sizes);
    EXPECT_EQ(faultrt::calls(Op::CopyBytes), c.copies);
    EXPECT_EQ(faultrt::calls(Op::Floor), c.floors);
    // The accelerated packed paths write pels themselves.
    EXPECT_EQ(faultrt::calls(Op::PackRGB16) + faultrt::calls(Op::PackRGB32), 0);
    // Every vector created must also be registered for cleanup: four for greyscale, one for the
    // other paths.
    EXPECT_TRUE(cleanedUpOnce(c.sizes.size()));
  }
}

// The query runs before every decline test, so its failure wins even over
// a geometry the path would decline; the greyscale weights are scaled
// before it. Nothing is allocated or written, and the portable path is not
// tried.
TEST_F(BayerAcceleratedFaults, FailingProcessorQueryIsTheExportsResult) {
  // The pairs are a size all paths accept, one too narrow, and one with too few rows for all but
  // greyscale.
  for (const Path path : kPaths)
    for (const auto& [w, h] : {std::pair{16, 5}, std::pair{8, 5}, std::pair{16, 1}}) {
      SCOPED_TRACE(::testing::Message() << int(path) << ", " << w << " x " << h);
      faultrt::reset();
      prepare(w, h);
      faultrt::failNth(Op::QueryCpuFeatures, 1, failure);
      EXPECT_EQ(run(path), static_cast<std::uint32_t>(failure));
      EXPECT_TRUE(untouched(path));
      EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
      EXPECT_EQ(faultrt::calls(Op::Floor), path == Path::Greyscale ? 3 : 0);
      // The cleanup still runs once on this early exit, with an empty list.
      EXPECT_TRUE(cleanedUpOnce(0));
    }
}

TEST_F(BayerAcceleratedFaults, ScratchFailuresAreReturnedBeforeAnyOutput) {
  // The last field is how many vectors cleanup must find. For greyscale, a failing first data call
  // leaves 1 and a failing fourth creation leaves 3, so each vector is created, registered and
  // asked for its data before the next one is created.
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
    faultrt::reset();
    prepare(24, 6);
    faultrt::failNth(c.op, c.nth, failure);
    EXPECT_EQ(run(c.path), static_cast<std::uint32_t>(failure));
    // The failing call is counted too, so a total equal to its number means no call of that kind
    // followed it.
    EXPECT_EQ(faultrt::calls(c.op), c.nth) << "the portable path must not run";
    EXPECT_TRUE(untouched(c.path));
    EXPECT_TRUE(cleanedUpOnce(c.registered));
  }
}

TEST_F(BayerAcceleratedFaults, PlanarCopyFailureIsReturnedAtOnce) {
  // Four is the full number of copies a planar call makes, so each of them fails once.
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(::testing::Message() << "copy #" << nth);
    faultrt::reset();
    prepare(24, 6);
    faultrt::failNth(Op::CopyBytes, nth, failure);
    EXPECT_EQ(run(Path::Planar), static_cast<std::uint32_t>(failure));
    EXPECT_EQ(faultrt::calls(Op::CopyBytes), nth);
    EXPECT_TRUE(cleanedUpOnce(1));
    // Rows 0 and 1 are left out of the check, and for copies 3 and 4 nothing is claimed about the
    // output, since rows may have been written by then.
    if (nth <= 2) {  // the copies of row 0 come before the rows below it
      for (const CanaryImage* plane : {red_.get(), green_.get(), blue_.get()})
        for (std::int32_t r = 2; r < height_; ++r)
          EXPECT_EQ(plane->rowBytes(r), std::vector<std::uint8_t>(24, plane->canary()));
    }
  }
}

// With the packed-integer flag clear the accelerated path declines before
// creating anything and writes nothing; the export gives the output the
// hook's veto gives, the portable path's. (For packed pels that differs
// from the accelerated output, whose vertical means round.)
TEST_F(BayerAcceleratedFaults, ClearFlagDeclinesAndTheExportRunsPortable) {
  for (const Path path : kPaths) {
    SCOPED_TRACE(::testing::Message() << int(path));
    faultrt::reset();
    prepare(32, 6);
    // The mask hides every processor flag until it is set back to all ones below.
    faultrt::setCpuFlagMask(0);
    EXPECT_EQ(runAccelerated(path), errNotAccelerated);
    // These counts have to be read before the export runs, because that run adds its own query and
    // allocations.
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1);
    EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
    EXPECT_TRUE(untouched(path));

    // The decline status stays inside the library: the export answers it by running the portable
    // path and returns success.
    ASSERT_EQ(run(path), statusOk);
    // A copy is needed because resetOutputs() replaces the images.
    const std::vector<std::uint8_t> clearFlag = output(path);
    faultrt::setCpuFlagMask(~0u);
    {
      // The recorder lives only in this block, so the veto is gone before the last run, which
      // needs the accelerated path.
      pxltest::HookRecorder veto({"pxl_convertBayer8ToGreyscaleTyped",
                                  "pxl_convertBayer8ToRGBTyped",
                                  "pxl_convertBayer8ToPacked16Typed",
                                  "pxl_convertBayer8ToPacked32Typed"});
      // Without fresh images, a vetoed run that wrote nothing would still match the bytes left by
      // the run before.
      resetOutputs();
      ASSERT_EQ(run(path), statusOk);
    }
    EXPECT_EQ(clearFlag, output(path));
    // Guards against a comparison that proves nothing: if the flag had no effect, the outputs
    // above would be equal anyway. A processor without the flag never takes the accelerated path,
    // so the difference is expected only where it is reported.
    if (path == Path::Packed32 && (faultrt::reportedCpuFlags() & RT_CPU_PACKED_INTEGER) != 0) {
      resetOutputs();
      ASSERT_EQ(run(path), statusOk);
      EXPECT_NE(clearFlag, output(path)) << "the flag did not change the path";
    }
  }
}

// A declining geometry allocates nothing either, whatever the processor.
TEST_F(BayerAcceleratedFaults, DecliningGeometryAllocatesNothing) {
  // Width 8 is below 16, width 20 is no multiple of 8, and 3 rows are fewer than the four that
  // planar and packed need.
  for (const Path path : kPaths)
    for (const auto& [w, h] : {std::pair{8, 5}, std::pair{20, 5}, std::pair{16, 3}}) {
      if (path == Path::Greyscale && h == 3) continue;  // greyscale takes any height
      SCOPED_TRACE(::testing::Message() << int(path) << ", " << w << " x " << h);
      faultrt::reset();
      prepare(w, h);
      EXPECT_EQ(runAccelerated(path), errNotAccelerated);
      EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
      EXPECT_TRUE(untouched(path));
    }
}

// The veto skips the accelerated path of the vetoed export only: that call
// does not even query the processor.
TEST_F(BayerAcceleratedFaults, VetoSkipsTheAcceleratedPathOfThatExportOnly) {
  prepare(16, 5);
  // Stays in force to the end of the test, so the loop below runs the other three exports while
  // greyscale is still vetoed. The reset that follows must leave the hook in place, or the
  // greyscale call would query once.
  pxltest::HookRecorder veto({"pxl_convertBayer8ToGreyscaleTyped"});
  faultrt::reset();
  EXPECT_EQ(run(Path::Greyscale), statusOk);
  EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 0);
  for (const Path path : {Path::Planar, Path::Packed16, Path::Packed32}) {
    faultrt::reset();
    EXPECT_EQ(run(path), statusOk);
    // One query shows that the export at least tried its accelerated path.
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1);
  }
}

}  // namespace
