// Support-runtime failures under the band layer, with the test runtime and
// an executor that runs the bands one after another on the test's thread
// (the test runtime counts calls and is not meant for several threads).
// The failing status comes back unchanged, the first failing band by band
// order wins whatever order the bands ran in, the bands that did not fail
// hold exactly the one-call rows, a failed Bayer band keeps the chunks it
// made before the failure and nothing else of it is written, and every
// scratch vector is released. A failing release of the layer's scratch is
// returned as the exports return theirs: when nothing failed before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canary.h"
#include "fault_fixture.h"
#include "fault_runtime.h"
#include "pxl/bands.hpp"
#include "random_bytes.h"

#if PXL_BANDS_HAVE_THREADS
#  include <condition_variable>
#  include <mutex>
#  include <thread>
#endif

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
  std::vector<std::pair<int, std::int32_t>> destroyFailures;  // (n-th destroy, status)
  void operator()(std::size_t count, const pxl::bands::Task& task) const {
    if (handed != nullptr) *handed = count;
    for (const auto& [n, status] : createFailures)
      faultrt::failNth(Op::ByteVectorCreate, n, status);
    for (const auto& [n, status] : destroyFailures)
      faultrt::failNth(Op::ByteVectorDestroy, n, status);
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

  // Every row as the one call wrote it, nothing outside the frame.
  static void expectOneCallRows(const std::vector<CanaryImage>& planes,
                                const std::vector<CanaryImage>& expected) {
    for (int p = 0; p < 3; ++p) {
      for (std::int32_t r = 0; r < kHeight; ++r)
        EXPECT_EQ(planes[p].rowBytes(r), expected[p].rowBytes(r)) << "plane " << p << " row " << r;
      EXPECT_TRUE(planes[p].untouchedOutside());
    }
  }

  std::vector<std::uint8_t> mosaic_;
};

TEST_F(BandFaults, FirstFailingBandByBandOrderIsReturned) {
  const auto expected = oneCall();
  faultrt::reset();
  // Bands run last to first: band 3's band call fails first, then band 2's;
  // bands 1 and 0 succeed. Band 2 comes first by band order.
  auto planes = canaryPlanes();
  const ArmingExecutor executor{
      {3, 2, 1, 0}, {{1, kFirstFailure}, {2, kSecondFailure}}, nullptr, {}};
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

TEST_F(BandFaults, FailingReleaseOfTheLayersScratchIsReturned) {
  // Each band is one call of the export, which creates and releases one
  // vector; the layer's scratch block is released after the four bands,
  // the fifth release. Its failure is the result, as a failing release is
  // an export's; every row is complete.
  const auto expected = oneCall();
  faultrt::reset();
  auto planes = canaryPlanes();
  const ArmingExecutor executor{{0, 1, 2, 3}, {}, nullptr, {{5, kFirstFailure}}};
  EXPECT_EQ(planar(planes, pxl::bands::Parallelism(executor, kBands)),
            static_cast<std::uint32_t>(kFirstFailure));
  EXPECT_EQ(faultrt::calls(Op::ByteVectorDestroy), 6);  // the check call's first
  expectOneCallRows(planes, expected);
}

TEST_F(BandFaults, FailingReleaseInABandIsThatBandsStatus) {
  // Band 2's call fails its release (the third), as the export reports it:
  // the band's status, before the layer's own failing release (the fifth).
  const auto expected = oneCall();
  faultrt::reset();
  auto planes = canaryPlanes();
  const ArmingExecutor executor{
      {0, 1, 2, 3}, {}, nullptr, {{3, kSecondFailure}, {5, kFirstFailure}}};
  EXPECT_EQ(planar(planes, pxl::bands::Parallelism(executor, kBands)),
            static_cast<std::uint32_t>(kSecondFailure));
  // The failed call's chunk is not copied out: band 2's rows keep their
  // contents, the other bands are complete.
  for (int p = 0; p < 3; ++p) {
    for (std::int32_t r = 0; r < kHeight; ++r) {
      if (r >= 16 && r < 24)
        EXPECT_EQ(planes[p].rowBytes(r), std::vector<std::uint8_t>(kWidth, planes[p].canary()))
            << "plane " << p << " row " << r;
      else
        EXPECT_EQ(planes[p].rowBytes(r), expected[p].rowBytes(r)) << "plane " << p << " row " << r;
    }
    EXPECT_TRUE(planes[p].untouchedOutside());
  }
}

TEST_F(BandFaults, EarlierBandFailureWinsOverTheLayersRelease) {
  // Band 1's call cannot create its ring; the layer's release fails too.
  // The band's failure comes first.
  faultrt::reset();
  auto planes = canaryPlanes();
  const ArmingExecutor executor{
      {0, 1, 2, 3}, {{2, kFirstFailure}}, nullptr, {{4, kSecondFailure}}};
  EXPECT_EQ(planar(planes, pxl::bands::Parallelism(executor, kBands)),
            static_cast<std::uint32_t>(kFirstFailure));
  // Band 1 made no ring, so the block's is the fourth release of the bands
  // (the check call's came before).
  EXPECT_EQ(faultrt::calls(Op::ByteVectorDestroy), 5);
}

#if PXL_BANDS_HAVE_THREADS
// Band 0 runs on a thread of its own and waits inside its export call (in
// the hook, holding the layer's only scratch block) while band 1 runs on
// the test's thread, finds no free block and creates scratch of its own.
// One thread at a time calls the runtime: each waits for the other.
struct HandOff {
  std::mutex mutex;
  std::condition_variable changed;
  std::thread::id test = std::this_thread::get_id();
  bool waiting = false, released = false;
};
HandOff* handOff = nullptr;

// Band 0's thread is the only one other than the test's to call the hook.
std::int32_t waitInBandZero(const char*) {
  HandOff& h = *handOff;
  std::unique_lock<std::mutex> lock(h.mutex);
  if (std::this_thread::get_id() == h.test || h.waiting) return 0;
  h.waiting = true;
  h.changed.notify_all();
  h.changed.wait(lock, [&] { return h.released; });
  return 0;
}

struct OverlappingExecutor {
  std::vector<std::pair<int, std::int32_t>> destroyFailures;
  void operator()(std::size_t count, const pxl::bands::Task& task) const {
    ASSERT_EQ(count, 2u);
    for (const auto& [n, status] : destroyFailures)
      faultrt::failNth(Op::ByteVectorDestroy, n, status);
    HandOff& h = *handOff;
    std::thread first([&] { task(0); });
    {
      std::unique_lock<std::mutex> lock(h.mutex);
      h.changed.wait(lock, [&] { return h.waiting; });
    }
    task(1);
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      h.released = true;
    }
    h.changed.notify_all();
    first.join();
  }
};

TEST_F(BandFaults, FailingReleaseOfABandsOwnScratch) {
  // Declared as one thread, the executor runs two bands at once: band 1
  // creates its own scratch. Its call's ring is the first release, its own
  // scratch the second, which fails: band 1's status. Band 0 then ends its
  // call (third), the layer's block is the fourth.
  const auto expected = oneCall();
  faultrt::reset();
  HandOff h;
  handOff = &h;
  rt_optimizationInhibitedHook = waitInBandZero;
  auto planes = canaryPlanes();
  const std::uint32_t status = planar(
      planes, pxl::bands::Parallelism(OverlappingExecutor{{{2, kFirstFailure}}}, 2, 1));
  rt_optimizationInhibitedHook = nullptr;
  handOff = nullptr;
  EXPECT_EQ(status, static_cast<std::uint32_t>(kFirstFailure));
  // The check call's ring, the block, band 1's own scratch and ring, band
  // 0's ring: five vectors, each released once.
  EXPECT_EQ(faultrt::calls(Op::ByteVectorDestroy), 5);
  EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 5);
  expectOneCallRows(planes, expected);
}

#endif  // PXL_BANDS_HAVE_THREADS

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
  const ArmingExecutor executor{{0, 1}, {{2, kFirstFailure}}, nullptr, {}};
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
  const ArmingExecutor executor{{0, 1, 2, 3}, {}, &handed, {}};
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
  const ArmingExecutor executor{{0, 1, 2, 3}, {}, &handed, {}};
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
