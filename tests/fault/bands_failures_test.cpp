// Support-runtime failures under the band layer, with the test runtime and
// an executor that runs the bands one after another on the test's thread
// (the test runtime counts calls and is not meant for several threads).
// The failing status comes back unchanged, the first failing band by band
// order wins whatever order the bands ran in, the bands that did not fail
// hold exactly the one-call rows, and every scratch vector is released.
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

TEST_F(BandFaults, FailingWindowScratchEndsOnlyItsBand) {
  const auto expected = oneCall();
  faultrt::reset();
  // In order: band 0's band call creates its ring (1st), then the band's
  // window scratch (2nd), which fails. Band 0 stops with its last row
  // holding the band call's border value; the other bands are complete.
  auto planes = canaryPlanes();
  const ArmingExecutor executor{{0, 1, 2, 3}, {{2, kFirstFailure}}, nullptr};
  EXPECT_EQ(planar(planes, pxl::bands::Parallelism(executor, kBands)),
            static_cast<std::uint32_t>(kFirstFailure));
  bool edgeDiffers = false;
  for (int p = 0; p < 3; ++p) {
    for (std::int32_t r = 0; r < 7; ++r) EXPECT_EQ(planes[p].rowBytes(r), expected[p].rowBytes(r));
    edgeDiffers = edgeDiffers || planes[p].rowBytes(7) != expected[p].rowBytes(7);
    for (std::int32_t r = 8; r < kHeight; ++r)
      EXPECT_EQ(planes[p].rowBytes(r), expected[p].rowBytes(r)) << "plane " << p << " row " << r;
    EXPECT_TRUE(planes[p].untouchedOutside());
  }
  EXPECT_TRUE(edgeDiffers) << "the edge row should still hold the band call's border row";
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
  // Band 1's call wrote four pels of its first row (the band call's border
  // row, never mended), then stopped: the rest of its rows are untouched.
  const auto row8 = pels.rowBytes(8);
  EXPECT_EQ(std::vector<std::uint8_t>(row8.begin() + 16, row8.end()),
            std::vector<std::uint8_t>(row8.size() - 16, pels.canary()));
  for (std::int32_t r = 9; r < 16; ++r)
    EXPECT_EQ(pels.rowBytes(r), std::vector<std::uint8_t>(kWidth * 4, pels.canary()));
  EXPECT_TRUE(pels.untouchedOutside());
}

}  // namespace
