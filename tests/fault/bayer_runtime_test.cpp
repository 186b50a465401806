// Failure paths of the portable Bayer paths with the test runtime: every
// runtime call they make can fail, the failing status comes back unchanged,
// the work stops at once, and all scratch is released on every exit. The
// hook vetoes the accelerated paths so the portable ones run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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

// An odd runtime failure code, so that "unchanged" is visible.
constexpr std::int32_t failure = static_cast<std::int32_t>(0x8000ABCDu);

// Selects which of the four exports a case drives. Failure traces print the value as an int, so 0
// is Greyscale and 3 is Packed32.
enum class Path { Greyscale, Planar, Packed16, Packed32 };

// A case calls prepare, then run, then compares the destinations with untouched or row by row.
// prepare has to come first because the images are null until then, and it is repeated for each
// case so that no bytes from an earlier call remain.
class BayerFaults : public pxltest::FaultRuntimeTest {
 protected:
  static constexpr std::int32_t width = 6;
  // Wider than the six pixels of a row, so each source row ends in two padding bytes and a mix-up
  // of width and stride shows up.
  static constexpr std::int32_t srcStride = 8;
  static constexpr std::int32_t dstStride = 7;  // bytes or pels

  void prepare(std::int32_t height) {
    height_ = height;
    mosaic_ = std::make_unique<pxltest::GuardedBuffer>(
        pxltest::randomMosaic({width, height, srcStride, dstStride, 1}));
    // Every destination gets its own canary value, so bytes that land in the wrong plane cannot
    // pass for that plane's canary.
    grey_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x11);
    red_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x22);
    green_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x33);
    blue_ = std::make_unique<CanaryImage>(height, dstStride, width, 0x44);
    // CanaryImage is sized in bytes while the packed exports take dstStride in pels. The stride of
    // 7 pels is therefore 14 bytes here and 28 for packed32_, with 12 and 24 bytes of pels in a
    // row.
    packed16_ = std::make_unique<CanaryImage>(height, dstStride * 2, width * 2, 0x55);
    packed32_ = std::make_unique<CanaryImage>(height, dstStride * 4, width * 4, 0x66);
  }

  std::uint32_t run(Path p) {
    const std::uint8_t* src = mosaic_->data();
    switch (p) {
      case Path::Greyscale:
        return pxl_convertBayer8ToGreyscaleTyped(width, height_, src, srcStride, 1, 0.299,
                                                 0.587, 0.114, grey_->data(), dstStride);
      case Path::Planar:
        return pxl_convertBayer8ToRGBTyped(width, height_, src, srcStride, 1, red_->data(),
                                           green_->data(), blue_->data(), dstStride);
      case Path::Packed16:
        return pxl_convertBayer8ToPacked16Typed(width, height_, src, srcStride, 1,
                                                packed16_->as<std::uint16_t>(), dstStride);
      case Path::Packed32:
        return pxl_convertBayer8ToPacked32Typed(width, height_, src, srcStride, 1,
                                                packed32_->as<std::uint32_t>(), dstStride);
    }
    // Reached only with a value outside the enum; the switch has no default.
    return 0;
  }

  ::testing::AssertionResult untouched(Path p) const {
    switch (p) {
      case Path::Greyscale: return grey_->untouched();
      case Path::Planar:
        // The first failing plane's result is returned as it is, so its own message reaches the
        // test output.
        if (auto r = red_->untouched(); !r) return r;
        if (auto g = green_->untouched(); !g) return g;
        return blue_->untouched();
      case Path::Packed16: return packed16_->untouched();
      case Path::Packed32: return packed32_->untouched();
    }
    // A value outside the enum counts as a failure, so it cannot pass as an untouched image.
    return ::testing::AssertionFailure();
  }

  // The call ran rt_runCleanups exactly once, over `registered` byte
  // vectors in creation order.
  static ::testing::AssertionResult cleanedUpOnce(int registered) {
    return pxltest::oneCleanupRunWithEntries(static_cast<std::size_t>(registered));
  }

  // gtest builds a new fixture for each test, so the recorder is in place before the test body
  // makes its first call and stays until the fixture is destroyed.
  pxltest::HookRecorder portableOnly_{
      {"pxl_convertBayer8ToGreyscaleTyped", "pxl_convertBayer8ToRGBTyped",
       "pxl_convertBayer8ToPacked16Typed", "pxl_convertBayer8ToPacked32Typed"}};
  // run passes this height to the exports, so it has to match the images; prepare sets both
  // together.
  std::int32_t height_ = 0;
  std::unique_ptr<pxltest::GuardedBuffer> mosaic_;
  std::unique_ptr<CanaryImage> grey_, red_, green_, blue_, packed16_, packed32_;
};

TEST_F(BayerFaults, ScratchIsCreatedInOrderAndReleasedAfterSuccess) {
  // For width 6 the greyscale path creates vectors of 2, 4, 2 and 1 times the width, and the
  // planar path one of 4 times the width. The packed paths create one block of nine sections, 9 *
  // 2176 = 19584 bytes, and pack 6 * 5 = 30 pels. A single planar row needs two copies instead of
  // four, as its first row is also its last.
  const struct {
    Path path;
    std::int32_t width, height;
    std::vector<std::int64_t> sizes;
    int copies, pack16, pack32;
  } cases[] = {
      {Path::Greyscale, width, 5, {12, 24, 12, 6}, 0, 0, 0},
      {Path::Planar, width, 5, {24}, 4, 0, 0},
      {Path::Planar, width, 1, {24}, 2, 0, 0},
      {Path::Packed16, width, 5, {9 * 2176}, 0, 30, 0},
      {Path::Packed32, width, 5, {9 * 2176}, 0, 0, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.path) << ", height " << c.height);
    // Call counts and created sizes accumulate until a reset, so without this each case would also
    // see the calls of the cases before it.
    faultrt::reset();
    prepare(c.height);
    EXPECT_EQ(run(c.path), statusOk);
    EXPECT_EQ(faultrt::createdSizes(), c.sizes);
    EXPECT_EQ(faultrt::calls(Op::CopyBytes), c.copies);
    EXPECT_EQ(faultrt::calls(Op::PackRGB16), c.pack16);
    EXPECT_EQ(faultrt::calls(Op::PackRGB32), c.pack32);
    EXPECT_TRUE(cleanedUpOnce(static_cast<int>(c.sizes.size())));
    EXPECT_EQ(faultrt::liveVectors(), 0);
  }
}

TEST_F(BayerFaults, PackedBlockSectionsGrowInStepsOf2048) {
  // The two widths sit on either side of a step. A section is the width rounded up to a multiple
  // of 2048, plus 128: 2048 gives 2048 + 128 = 2176, and 2049 gives 4096 + 128 = 4224.
  for (const auto& [w, section] : {std::pair{2048, 2176}, std::pair{2049, 4224}}) {
    faultrt::reset();
    pxltest::GuardedBuffer mosaic(w, 2, w);
    std::vector<std::uint16_t> pels(static_cast<std::size_t>(w) * 2);
    EXPECT_EQ(pxl_convertBayer8ToPacked16Typed(w, 2, mosaic.data(), w, 0, pels.data(), w),
              statusOk);
    // The braces make a vector with one element, the size of the single block, not a vector of
    // that many elements.
    EXPECT_EQ(faultrt::createdSizes(), std::vector<std::int64_t>{9 * section});
  }
}

TEST_F(BayerFaults, ScratchFailuresEndTheCallBeforeAnyOutput) {
  // Each vector's data pointer is fetched before the next vector is created. A failing create
  // number n therefore leaves n - 1 vectors registered, while a failing data call number n leaves
  // n, because its own vector already exists.
  const struct {
    Path path;
    Op op;
    int nth;
    int registered;  // vectors created before the failure
  } cases[] = {
      {Path::Greyscale, Op::ByteVectorCreate, 1, 0}, {Path::Greyscale, Op::ByteVectorCreate, 2, 1},
      {Path::Greyscale, Op::ByteVectorCreate, 3, 2}, {Path::Greyscale, Op::ByteVectorCreate, 4, 3},
      {Path::Greyscale, Op::ByteVectorData, 1, 1},   {Path::Greyscale, Op::ByteVectorData, 2, 2},
      {Path::Greyscale, Op::ByteVectorData, 3, 3},   {Path::Greyscale, Op::ByteVectorData, 4, 4},
      {Path::Planar, Op::ByteVectorCreate, 1, 0},    {Path::Planar, Op::ByteVectorData, 1, 1},
      {Path::Packed16, Op::ByteVectorCreate, 1, 0},  {Path::Packed16, Op::ByteVectorData, 1, 1},
      {Path::Packed32, Op::ByteVectorCreate, 1, 0},  {Path::Packed32, Op::ByteVectorData, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.path) << ", op " << int(c.op) << " #" << c.nth);
    faultrt::reset();
    prepare(5);
    // Armed after the reset, so that nth counts from the first call of this case.
    faultrt::failNth(c.op, c.nth, failure);
    // The code is negative as an int32_t; the cast keeps its bits, 0x8000ABCD, for comparison with
    // the unsigned status.
    EXPECT_EQ(run(c.path), static_cast<std::uint32_t>(failure));
    // The failing call is counted too, so a total of exactly nth means that this operation was not
    // tried again.
    EXPECT_EQ(faultrt::calls(c.op), c.nth) << "no runtime call after the failure";
    EXPECT_TRUE(untouched(c.path));
    EXPECT_TRUE(cleanedUpOnce(c.registered));
    EXPECT_EQ(faultrt::liveVectors(), 0);
  }
}

TEST_F(BayerFaults, PlanarCopyFailureStopsAtOnce) {
  const struct {
    std::int32_t height;
    int nth;
    // With five rows, the first two copies come after row 1 has been written, and the last two
    // belong to row 4. With one or two rows, the listed copies leave no row beyond the last one
    // touched.
    int lastRowTouched;  // plane rows beyond it keep their canaries
  } cases[] = {{5, 1, 1}, {5, 2, 1}, {5, 3, 4}, {5, 4, 4}, {1, 1, 0}, {1, 2, 0}, {2, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "height " << c.height << ", copy #" << c.nth);
    faultrt::reset();
    prepare(c.height);
    faultrt::failNth(Op::CopyBytes, c.nth, RT_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(run(Path::Planar), static_cast<std::uint32_t>(RT_ERR_INVALID_ARGUMENT));
    EXPECT_EQ(faultrt::calls(Op::CopyBytes), c.nth);
    EXPECT_TRUE(cleanedUpOnce(1));
    // Does nothing when lastRowTouched is the final row; those cases check only the status, the
    // copy count and the cleanup.
    for (std::int32_t r = c.lastRowTouched + 1; r < c.height; ++r)
      for (const CanaryImage* plane : {red_.get(), green_.get(), blue_.get()})
        EXPECT_EQ(plane->rowBytes(r), std::vector<std::uint8_t>(width, plane->canary()))
            << "row " << r;
    if (c.nth == 1) {  // the first copy is green row 0: nothing green is written
      EXPECT_TRUE(green_->untouched());
    }
  }
}

// The planar path copies green before the missing colour, at row 0 and at
// the last row. Pattern type 1, five rows (red rows 0, 2, 4): the writes
// are R0, B1, copy G0, copy B0, then rows 1 to 3 and R4, copy G4, copy B4.
// When copy n fails, exactly the plane rows written before it hold the
// model; every other row keeps its canary.
TEST_F(BayerFaults, PlanarCopiesGreenBeforeTheMissingColour) {
  // Unscoped, because the values index planes, modelPlanes and the letters of "RGB"; all three
  // have to keep this order.
  enum Plane { R, G, B };
  // Thirteen of the fifteen plane rows. G4 and B4 are left out because copies 3 and 4 produce
  // them: G4 is added only when copy 4 fails, and B4 is never expected since its own copy is the
  // last one to fail.
  const std::vector<std::pair<Plane, std::int32_t>> allButLast = {
      {R, 0}, {B, 1}, {G, 0}, {B, 0}, {G, 1}, {R, 1}, {R, 2},
      {G, 2}, {B, 2}, {B, 3}, {G, 3}, {R, 3}, {R, 4}};
  const struct {
    int nth;
    std::size_t writtenBefore;  // leading entries of the write order above
    bool lastGreenWritten;
  } cases[] = {{1, 2, false}, {2, 3, false}, {3, allButLast.size(), false},
               {4, allButLast.size(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "copy #" << c.nth);
    faultrt::reset();
    prepare(5);
    faultrt::failNth(Op::CopyBytes, c.nth, failure);
    ASSERT_EQ(run(Path::Planar), static_cast<std::uint32_t>(failure));
    const auto model = pxltest::modelOf(*mosaic_, 1, pxltest::VerticalMean::Rounded);
    // Takes the leading entries only. For copy 2 these are R0, B1 and G0, so B0 must still hold
    // its canary.
    std::vector<std::pair<Plane, std::int32_t>> written(
        allButLast.begin(), allButLast.begin() + static_cast<std::ptrdiff_t>(c.writtenBefore));
    if (c.lastGreenWritten) written.push_back({G, 4});
    const CanaryImage* planes[3] = {red_.get(), green_.get(), blue_.get()};
    const std::vector<std::uint8_t>* modelPlanes[3] = {&model.red, &model.green, &model.blue};
    for (const Plane p : {R, G, B})
      for (std::int32_t r = 0; r < 5; ++r) {
        const bool isWritten =
            std::find(written.begin(), written.end(), std::pair{p, r}) != written.end();
        const std::vector<std::uint8_t> expected =
            isWritten ? pxltest::RgbPlanes::rowOf(*modelPlanes[p], width, r)
                      : std::vector<std::uint8_t>(width, planes[p]->canary());
        EXPECT_EQ(planes[p]->rowBytes(r), expected) << "plane " << "RGB"[p] << " row " << r;
      }
    EXPECT_TRUE(cleanedUpOnce(1));
  }
}

TEST_F(BayerFaults, PackedPelFailureStopsAtThatPel) {
  for (const Path path : {Path::Packed16, Path::Packed32})
    for (const int nth : {1, 7, 30}) {
      SCOPED_TRACE(::testing::Message() << int(path) << ", pel #" << nth);
      faultrt::reset();
      prepare(5);
      const Op op = path == Path::Packed16 ? Op::PackRGB16 : Op::PackRGB32;
      faultrt::failNth(op, nth, RT_ERR_OUT_OF_MEMORY);
      EXPECT_EQ(run(path), static_cast<std::uint32_t>(RT_ERR_OUT_OF_MEMORY));
      EXPECT_EQ(faultrt::calls(op), nth);
      EXPECT_TRUE(cleanedUpOnce(1));

      // Pels before the failing one hold the model's value, the rest their
      // canaries.
      const auto model = pxltest::modelOf(*mosaic_, 1, pxltest::VerticalMean::Truncated);
      const CanaryImage& image = path == Path::Packed16 ? *packed16_ : *packed32_;
      const std::size_t pelBytes = path == Path::Packed16 ? 2 : 4;
      // i counts pels in row order without the stride gap, matching the model's layout; i = 8 is
      // row 1, column 2.
      for (int i = 0; i < width * height_; ++i) {
        const std::vector<std::uint8_t> row = image.rowBytes(i / width);
        // Zeroed first because a 16-bit pel fills only two of the four bytes, and the comparison
        // below covers all four.
        std::uint32_t pel = 0;
        std::memcpy(&pel, row.data() + (i % width) * pelBytes, pelBytes);
        const std::size_t at = static_cast<std::size_t>(i);
        std::uint32_t expected =
            pelBytes == 2 ? pxltest::pel16(model.red[at], model.green[at], model.blue[at])
                          : pxltest::pel32(model.red[at], model.green[at], model.blue[at]);
        // Pel number nth has index nth - 1, so with nth = 7 the canaries start at i = 6. Only
        // pelBytes bytes are overwritten: a 16-bit pel becomes 0x5555 and the other two bytes stay
        // as they were, in line with pel.
        if (i >= nth - 1) std::memset(&expected, image.canary(), pelBytes);
        EXPECT_EQ(pel, expected) << "pel " << i;
      }
    }
}

}  // namespace
