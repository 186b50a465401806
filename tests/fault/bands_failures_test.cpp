// Support-runtime failures under the band layer, with the test runtime and
// an executor that runs the bands one after another on the test's thread
// (the test runtime counts calls and is not meant for several threads).
// The failing status comes back unchanged, the first failing band by band
// order wins whatever order the bands ran in, the bands that did not fail
// hold exactly the one-call rows, a failed Bayer band keeps the chunks it
// made before the failure and nothing else of it is written, and every
// scratch vector is released.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canary.h"
#include "fault_fixture.h"
#include "fault_runtime.h"
#include "pxl/bands.hpp"
#include "random_bytes.h"

namespace {

using faultrt::Op;
using pxltest::CanaryImage;

constexpr std::int32_t kWidth = 32;
constexpr std::int32_t kHeight = 32;
constexpr std::int32_t kBands = 4;  // rows 0-7, 8-15, 16-23, 24-31
constexpr std::int32_t kFirstFailure = static_cast<std::int32_t>(0x8000AB01u);
constexpr std::int32_t kSecondFailure = static_cast<std::int32_t>(0x8000AB02u);

// Runs the bands in the order given, first arming the faults (so that the
// calls made before any band starts are not counted).
struct ArmingExecutor {
  std::vector<std::size_t> order;
  std::vector<std::pair<int, std::int32_t>> createFailures;  // (n-th create, status)
  std::size_t* handed = nullptr;
  void operator()(std::size_t count, const pxl::bands::Task& task) const {
    if (handed != nullptr) *handed = count;
    for (const auto& [n, status] : createFailures)
      faultrt::failNth(Op::ByteVectorCreate, n, status);
    for (const std::size_t k : order) task(k);
  }
};

class BandFaults : public pxltest::FaultRuntimeTest {
 protected:
  BandFaults() : mosaic_(pxltest::randomBytes(kWidth * kHeight)) {}

  // Planar RGB: each call of the export creates exactly one byte vector
  // (its green ring) on either path, so the n-th creation is easy to place.
  std::uint32_t planar(std::vector<CanaryImage>& planes, const pxl::bands::Parallelism& p) {
    return pxl::bands::convertBayer8ToRGBTyped(kWidth, kHeight, mosaic_.data(), kWidth, 1,
                                               planes[0].data(), planes[1].data(),
                                               planes[2].data(), kWidth, p);
  }

  static std::vector<CanaryImage> canaryPlanes() {
    std::vector<CanaryImage> planes;
    for (int p = 0; p < 3; ++p) planes.emplace_back(kHeight, kWidth, kWidth);
    return planes;
  }

  std::vector<CanaryImage> oneCall() {
    auto planes = canaryPlanes();
    EXPECT_EQ(pxl_convertBayer8ToRGBTyped(kWidth, kHeight, mosaic_.data(), kWidth, 1,
                                          planes[0].data(), planes[1].data(), planes[2].data(),
                                          kWidth),
              statusOk);
    return planes;
  }

  std::vector<std::uint8_t> mosaic_;
};

TEST_F(BandFaults, FirstFailingBandByBandOrderIsReturned) {
  const auto expected = oneCall();
  faultrt::reset();
  // Bands run last to first: band 3's band call fails first, then band 2's;
  // bands 1 and 0 succeed. Band 2 comes first by band order.
  auto planes = canaryPlanes();
  const ArmingExecutor executor{{3, 2, 1, 0}, {{1, kFirstFailure}, {2, kSecondFailure}}, nullptr};
  EXPECT_EQ(planar(planes, pxl::bands::Parallelism(executor, kBands)),
            static_cast<std::uint32_t>(kSecondFailure));
  for (int p = 0; p < 3; ++p) {
    for (std::int32_t r = 0; r < 16; ++r)
      EXPECT_EQ(planes[p].rowBytes(r), expected[p].rowBytes(r)) << "plane " << p << " row " << r;
    // The failed bands' calls stopped before writing a row.
    for (std::int32_t r = 16; r < kHeight; ++r)
      EXPECT_EQ(planes[p].rowBytes(r), std::vector<std::uint8_t>(kWidth, planes[p].canary()))
          << "plane " << p << " row " << r;
    EXPECT_TRUE(planes[p].untouchedOutside());
  }
}

TEST_F(BandFaults, FailingChunkKeepsTheBandsEarlierChunks) {
  // Rows wide enough that a band of 16 rows is made in several chunks:
  // band 0's first chunk call creates its ring (1st), its second chunk
  // call's ring (2nd) fails. Bayer bands write through scratch, so band 0
  // keeps its first chunk's rows, its other rows are untouched, and band 1
  // is complete.
  constexpr std::int32_t width = 8800;
  const std::int32_t chunk = pxl::bands::detail::chunkRows(3 * std::int64_t{width});
  ASSERT_LT(chunk, 16);
  const auto mosaic = pxltest::randomBytes(width * kHeight);
  std::vector<CanaryImage> expected, planes;
  for (int p = 0; p < 3; ++p) {
    expected.emplace_back(kHeight, width, width);
    planes.emplace_back(kHeight, width, width);
  }
  ASSERT_EQ(pxl_convertBayer8ToRGBTyped(width, kHeight, mosaic.data(), width, 1,
                                        expected[0].data(), expected[1].data(),
                                        expected[2].data(), width),
            statusOk);
  faultrt::reset();
  const ArmingExecutor executor{{0, 1}, {{2, kFirstFailure}}, nullptr};
  EXPECT_EQ(pxl::bands::convertBayer8ToRGBTyped(width, kHeight, mosaic.data(), width, 1,
                                                planes[0].data(), planes[1].data(),
                                                planes[2].data(), width,
                                                pxl::bands::Parallelism(executor, 2)),
            static_cast<std::uint32_t>(kFirstFailure));
  for (int p = 0; p < 3; ++p) {
    for (std::int32_t r = 0; r < kHeight; ++r) {
      if (r >= chunk && r < 16)
        EXPECT_EQ(planes[p].rowBytes(r), std::vector<std::uint8_t>(width, planes[p].canary()))
            << "plane " << p << " row " << r;
      else
        EXPECT_EQ(planes[p].rowBytes(r), expected[p].rowBytes(r)) << "plane " << p << " row " << r;
    }
    EXPECT_TRUE(planes[p].untouchedOutside());
  }
}

TEST_F(BandFaults, FailingLayerScratchStartsNoBand) {
  // After the check call (1st creation) the layer creates the bands'
  // scratch (2nd); its failure is returned before any band starts.
  auto planes = canaryPlanes();
  std::size_t handed = 0;
  const ArmingExecutor executor{{0, 1, 2, 3}, {}, &handed};
  faultrt::failNth(Op::ByteVectorCreate, 2, kSecondFailure);
  EXPECT_EQ(planar(planes, pxl::bands::Parallelism(executor, kBands)),
            static_cast<std::uint32_t>(kSecondFailure));
  EXPECT_EQ(handed, 0u);
  for (const CanaryImage& plane : planes) EXPECT_TRUE(plane.untouched());
}

TEST_F(BandFaults, FailureOfTheCheckCallStartsNoBand) {
  // The family's checks run as a 1 x 1 call of the export before any band;
  // its failing scratch creation is returned and nothing is written.
  auto planes = canaryPlanes();
  std::size_t handed = 0;
  const ArmingExecutor executor{{0, 1, 2, 3}, {}, &handed};
  faultrt::failNth(Op::ByteVectorCreate, 1, kFirstFailure);
  EXPECT_EQ(planar(planes, pxl::bands::Parallelism(executor, kBands)),
            static_cast<std::uint32_t>(kFirstFailure));
  EXPECT_EQ(handed, 0u);
  for (const CanaryImage& plane : planes) EXPECT_TRUE(plane.untouched());
}

TEST_F(BandFaults, PelConstructorFailureInAPackedBand) {
  // Vetoed, the packed export builds every pel through the runtime; the
  // n-th pel of band 1's call fails. Bands 0, 2 and 3 are complete.
  rt_optimizationInhibitedHook = [](const char*) -> std::int32_t { return 1; };
  CanaryImage expected(kHeight, kWidth * 4, kWidth * 4);
  ASSERT_EQ(pxl_convertBayer8ToPacked32Typed(kWidth, kHeight, mosaic_.data(), kWidth, 2,
                                             expected.as<std::uint32_t>(), kWidth),
            statusOk);
  faultrt::reset();
  CanaryImage pels(kHeight, kWidth * 4, kWidth * 4);
  struct FailInBandOne {
    void operator()(std::size_t count, const pxl::bands::Task& task) const {
      for (std::size_t k = 0; k < count; ++k) {
        if (k == 1) faultrt::failNth(Op::PackRGB32, 5, kFirstFailure);
        task(k);
      }
    }
  };
  EXPECT_EQ(pxl::bands::convertBayer8ToPacked32Typed(
                kWidth, kHeight, mosaic_.data(), kWidth, 2, pels.as<std::uint32_t>(), kWidth,
                pxl::bands::Parallelism(FailInBandOne{}, kBands)),
            static_cast<std::uint32_t>(kFirstFailure));
  rt_optimizationInhibitedHook = nullptr;
  for (std::int32_t r = 0; r < kHeight; ++r) {
    if (r < 8 || r >= 16) {
      EXPECT_EQ(pels.rowBytes(r), expected.rowBytes(r)) << "row " << r;
    }
  }
  // Band 1's call stopped at its fifth pel, in the layer's scratch: none
  // of band 1's rows was written.
  for (std::int32_t r = 8; r < 16; ++r)
    EXPECT_EQ(pels.rowBytes(r), std::vector<std::uint8_t>(kWidth * 4, pels.canary()))
        << "row " << r;
  EXPECT_TRUE(pels.untouchedOutside());
}

}  // namespace
