// The accelerated Bayer paths against the portable ones, called directly:
// greyscale and planar output identical to the portable path, packed
// output identical to the demosaic model with the rounded vertical mean;
// the declines (geometry, processor) write nothing; through the exports a
// decline or a hook veto gives the portable output.
//
// The unit suite runs with every processor flag, SSE2 only and none: with
// the packed-integer flag clear every accelerated call must decline, so the
// expected status follows from the record the runtime reports.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/paths.h"
#include "bayer_model.h"
#include "bayer_runs.h"
#include "canary.h"
#include "guarded_buffer.h"
#include "hook_recorder.h"
#include "pxl/geometry.h"
#include "pxl/pxlrt.h"
#include "random_bytes.h"

namespace {

using pxl::Status;
using pxl::bayer::PhasePair;
using pxltest::CanaryImage;
using pxltest::GuardedBuffer;

// Whether the accelerated paths run here: the record has a flag set for
// which the build has Bayer kernels (the packed-integer flag alone is not
// enough on an architecture with no Bayer kernel set).
bool processorAccelerates() {
  rt_CpuFeatures features{};
  EXPECT_EQ(rt_queryCpuFeatures(&features), RT_STATUS_OK);
  return !pxl::frame::isScalar(pxl::bayer::kernels::variantFor(features.flags).set);
}

// Widths from the smallest accepted through every narrower final step
// (16 + 8, 32 + 8, 32 + 16 + 8) to a wide one with an 8-column tail.
constexpr std::array<std::int32_t, 6> kWidths = {16, 24, 40, 56, 64, 1032};

std::vector<std::int32_t> heightsFrom(std::int32_t first) {
  std::vector<std::int32_t> heights;
  for (std::int32_t h = first; h <= 10; ++h) heights.push_back(h);
  heights.push_back(37);
  return heights;
}

// A random mosaic whose last row ends at a guard page; the stride leaves a
// few random bytes after each row that must not matter.
GuardedBuffer randomMosaic(std::int32_t width, std::int32_t height) {
  return pxltest::randomMosaic({width, height, width + pxltest::randomInt(0, 9), width, 0});
}

// Runs body(type, phase, mosaic) for every pattern type, every tested width
// and the heights from `firstHeight`, each on a fresh random mosaic.
template <typename Body>
void forEachGeometry(std::int32_t firstHeight, Body&& body) {
  for (std::int32_t type = 0; type < 4; ++type)
    for (const std::int32_t width : kWidths)
      for (const std::int32_t height : heightsFrom(firstHeight)) {
        SCOPED_TRACE("pattern type " + std::to_string(type) + ", " + std::to_string(width) +
                     " x " + std::to_string(height));
        body(type, pxl::bayer::phasePairOf(type), randomMosaic(width, height));
      }
}

// What an accelerated call must have done: with the packed-integer flag
// set, converted (statusOk) writing nothing outside the outputs' rows;
// with it clear, declined writing nothing at all. True when the rows are
// to be compared.
bool convertedAsExpected(Status s, bool accelerates,
                         const std::vector<const CanaryImage*>& outputs) {
  if (!accelerates) {
    EXPECT_EQ(s, errNotAccelerated);
    for (const CanaryImage* image : outputs) EXPECT_TRUE(image->untouched());
    return false;
  }
  EXPECT_EQ(s, statusOk);
  for (const CanaryImage* image : outputs) EXPECT_TRUE(image->untouchedOutside());
  return s == statusOk;
}

struct Weights {
  double red, green, blue;
};

// Weights that pass the export's checks: the tabled examples and random
// splits of 1.
Weights weightsFor(int n) {
  static const Weights fixed[] = {{0.299, 0.587, 0.114},    {1.0 / 3, 1.0 / 3, 1.0 / 3},
                                  {0.2126, 0.7152, 0.0722}, {0.002, 0.002, 0.996},
                                  {1, 0, 0},                {0, 1, 0},
                                  {0, 0, 1}};
  if (n < 7) return fixed[n];
  const double a = pxltest::randomInt(0, 1000) / 1000.0;
  const double b = a + (1.0 - a) * (pxltest::randomInt(0, 1000) / 1000.0);
  return {a, b - a, 1.0 - b};
}

// ---- Equality with the portable paths ------------------------------------

TEST(BayerAcceleratedPaths, GreyscaleEqualsPortableForEveryHeightFromOne) {
  const bool accelerates = processorAccelerates();
  int weightCase = 0;
  forEachGeometry(1, [&](std::int32_t, const PhasePair& phase, const GuardedBuffer& mosaic) {
    const std::int32_t width = mosaic.width(), height = mosaic.height();
    const Weights w = weightsFor(weightCase++ % 12);
    const std::int32_t dstStride = width + 5;
    CanaryImage portable(height, dstStride, width, 0x11);
    CanaryImage accelerated(height, dstStride, width, 0xEE);
    ASSERT_EQ(pxl::bayer::bayerToGreyscalePortable(width, height, mosaic.data(), mosaic.stride(),
                                                   &phase, w.red, w.green, w.blue,
                                                   portable.data(), dstStride),
              statusOk);
    const Status s = pxl::bayer::bayerToGreyscaleAccelerated(
        width, height, mosaic.data(), mosaic.stride(), &phase, w.red, w.green, w.blue,
        accelerated.data(), dstStride);
    if (!convertedAsExpected(s, accelerates, {&accelerated})) return;
    for (std::int32_t r = 0; r < height; ++r)
      ASSERT_EQ(accelerated.rowBytes(r), portable.rowBytes(r)) << "row " << r;
  });
}

// Three planes with a canary each, `stride` bytes per row.
struct Planes {
  Planes(std::int32_t width, std::int32_t height, std::int32_t stride, std::uint8_t canary)
      : red(height, stride, width, canary),
        green(height, stride, width, static_cast<std::uint8_t>(canary + 1)),
        blue(height, stride, width, static_cast<std::uint8_t>(canary + 2)) {}
  std::vector<const CanaryImage*> all() const { return {&red, &green, &blue}; }
  CanaryImage red, green, blue;
};

TEST(BayerAcceleratedPaths, PlanarEqualsPortableFromHeightFour) {
  const bool accelerates = processorAccelerates();
  forEachGeometry(4, [&](std::int32_t, const PhasePair& phase, const GuardedBuffer& mosaic) {
    const std::int32_t width = mosaic.width(), height = mosaic.height();
    const std::int32_t dstStride = width + 3;
    Planes portable(width, height, dstStride, 0x21);
    Planes accelerated(width, height, dstStride, 0xD1);
    ASSERT_EQ(pxl::bayer::bayerToRGBPortable(width, height, mosaic.data(), mosaic.stride(),
                                             &phase, portable.red.data(), portable.green.data(),
                                             portable.blue.data(), dstStride),
              statusOk);
    const Status s = pxl::bayer::bayerToRGBAccelerated(
        width, height, mosaic.data(), mosaic.stride(), &phase, accelerated.red.data(),
        accelerated.green.data(), accelerated.blue.data(), dstStride);
    if (!convertedAsExpected(s, accelerates, accelerated.all())) return;
    for (std::int32_t r = 0; r < height; ++r) {
      ASSERT_EQ(accelerated.red.rowBytes(r), portable.red.rowBytes(r)) << "red row " << r;
      ASSERT_EQ(accelerated.green.rowBytes(r), portable.green.rowBytes(r)) << "green row " << r;
      ASSERT_EQ(accelerated.blue.rowBytes(r), portable.blue.rowBytes(r)) << "blue row " << r;
    }
  });
}

// The accelerated packed path of one pel size, called directly.
template <typename Pel>
Status packedAccelerated(const GuardedBuffer& m, const PhasePair& phase, Pel* dst,
                         std::int32_t dstStride) {
  if constexpr (sizeof(Pel) == 2)
    return pxl::bayer::bayerToPacked16Accelerated(m.width(), m.height(), m.data(), m.stride(),
                                                  &phase, dst, dstStride);
  else
    return pxl::bayer::bayerToPacked32Accelerated(m.width(), m.height(), m.data(), m.stride(),
                                                  &phase, dst, dstStride);
}

template <typename Pel>
class BayerAcceleratedPacked : public ::testing::Test {};
using PelTypes = ::testing::Types<std::uint16_t, std::uint32_t>;
TYPED_TEST_SUITE(BayerAcceleratedPacked, PelTypes);

TYPED_TEST(BayerAcceleratedPacked, EqualsTheModelWithRoundedVerticalMeans) {
  using Pel = TypeParam;
  const bool accelerates = processorAccelerates();
  forEachGeometry(4, [&](std::int32_t type, const PhasePair& phase, const GuardedBuffer& mosaic) {
    const std::int32_t width = mosaic.width(), height = mosaic.height();
    const std::int32_t dstStride = width + 2;  // pels
    const std::int64_t pel = sizeof(Pel);
    CanaryImage dst(height, dstStride * pel, width * pel, 0x3C);
    const Status s = packedAccelerated<Pel>(mosaic, phase, dst.as<Pel>(), dstStride);
    if (!convertedAsExpected(s, accelerates, {&dst})) return;
    std::vector<Pel> pels(std::size_t(width) * std::size_t(height));
    for (std::int32_t r = 0; r < height; ++r)
      std::memcpy(pels.data() + std::size_t(r) * std::size_t(width), dst.row(r),
                  std::size_t(width) * sizeof(Pel));
    ASSERT_TRUE(pxltest::sameImage(
        pels,
        pxltest::bayerPelsModel<Pel>(
            pxltest::modelOf(mosaic, type, pxltest::VerticalMean::Rounded)),
        width));
  });
}

// Outputs of 8 MiB and more take the streaming kernels where the processor
// has streaming stores; the bytes stay the portable path's and the model's,
// with rows on 16-byte boundaries (streaming) and off them (ordinary
// stores).
TEST(BayerAcceleratedPaths, OutputsOfEightMebibytesAndMoreEqualTheSmallerForms) {
  const bool accelerates = processorAccelerates();
  const PhasePair phase = pxl::bayer::phasePairOf(2);
  {
    const std::int32_t width = 4096, height = 2048;  // greyscale, 8 MiB
    static_assert(std::int64_t{width} * height >= pxl::bayer::kernels::kStreamingOutputBytes);
    const GuardedBuffer mosaic = randomMosaic(width, height);
    for (const std::int32_t dstStride : {width, width + 3}) {
      SCOPED_TRACE("greyscale, stride " + std::to_string(dstStride));
      CanaryImage portable(height, dstStride, width, 0x11);
      CanaryImage accelerated(height, dstStride, width, 0xEE);
      ASSERT_EQ(pxl::bayer::bayerToGreyscalePortable(width, height, mosaic.data(),
                                                     mosaic.stride(), &phase, 0.299, 0.587,
                                                     0.114, portable.data(), dstStride),
                statusOk);
      const Status s = pxl::bayer::bayerToGreyscaleAccelerated(
          width, height, mosaic.data(), mosaic.stride(), &phase, 0.299, 0.587, 0.114,
          accelerated.data(), dstStride);
      if (!convertedAsExpected(s, accelerates, {&accelerated})) return;
      for (std::int32_t r = 0; r < height; ++r)
        ASSERT_EQ(accelerated.rowBytes(r), portable.rowBytes(r)) << "row " << r;
    }
  }
  {
    const std::int32_t width = 2048, height = 1366;  // three planes of 8.4 MB
    static_assert(3 * std::int64_t{width} * height >= pxl::bayer::kernels::kStreamingOutputBytes);
    const GuardedBuffer mosaic = randomMosaic(width, height);
    for (const std::int32_t dstStride : {width, width + 8}) {
      SCOPED_TRACE("planes, stride " + std::to_string(dstStride));
      Planes portable(width, height, dstStride, 0x21);
      Planes accelerated(width, height, dstStride, 0xD1);
      ASSERT_EQ(pxl::bayer::bayerToRGBPortable(width, height, mosaic.data(), mosaic.stride(),
                                               &phase, portable.red.data(),
                                               portable.green.data(), portable.blue.data(),
                                               dstStride),
                statusOk);
      const Status s = pxl::bayer::bayerToRGBAccelerated(
          width, height, mosaic.data(), mosaic.stride(), &phase, accelerated.red.data(),
          accelerated.green.data(), accelerated.blue.data(), dstStride);
      if (!convertedAsExpected(s, accelerates, accelerated.all())) return;
      for (std::int32_t r = 0; r < height; ++r) {
        ASSERT_EQ(accelerated.red.rowBytes(r), portable.red.rowBytes(r)) << "red row " << r;
        ASSERT_EQ(accelerated.green.rowBytes(r), portable.green.rowBytes(r)) << "green row " << r;
        ASSERT_EQ(accelerated.blue.rowBytes(r), portable.blue.rowBytes(r)) << "blue row " << r;
      }
    }
  }
  // Pels of 8 MiB: 16-bit at 2048 x 2048, 32-bit at 2048 x 1024.
  const auto packed = [&]<typename Pel>(std::int32_t width, std::int32_t height) {
    ASSERT_GE(std::int64_t{width} * height * std::int64_t{sizeof(Pel)},
              pxl::bayer::kernels::kStreamingOutputBytes);
    const GuardedBuffer mosaic = randomMosaic(width, height);
    const auto model = pxltest::bayerPelsModel<Pel>(
        pxltest::modelOf(mosaic, 2, pxltest::VerticalMean::Rounded));
    for (const std::int32_t dstStride : {width, width + 1}) {  // pels
      SCOPED_TRACE(std::to_string(8 * sizeof(Pel)) + "-bit pels, stride " +
                   std::to_string(dstStride));
      const std::int64_t pel = sizeof(Pel);
      CanaryImage dst(height, dstStride * pel, width * pel, 0x3C);
      const Status s = packedAccelerated<Pel>(mosaic, phase, dst.as<Pel>(), dstStride);
      if (!convertedAsExpected(s, accelerates, {&dst})) return;
      std::vector<Pel> pels(std::size_t(width) * std::size_t(height));
      for (std::int32_t r = 0; r < height; ++r)
        std::memcpy(pels.data() + std::size_t(r) * std::size_t(width), dst.row(r),
                    std::size_t(width) * sizeof(Pel));
      ASSERT_TRUE(pxltest::sameImage(pels, model, width));
    }
  };
  packed.template operator()<std::uint16_t>(2048, 2048);
  packed.template operator()<std::uint32_t>(2048, 1024);
}

// ---- The rounding of the vertical mean in packed pels ----------------------

// Pattern type 1 (R G / G B), 16 x 4: red samples `above` and `below` at
// column 0 of rows 0 and 2, so the red of pixel (1, 0) is their mean.
GuardedBuffer verticalMeanMosaic(std::uint8_t above, std::uint8_t below,
                                std::int32_t height = 4) {
  GuardedBuffer image(16, height, 16);
  std::memset(image.data(), 0, image.size());
  image.row(0)[0] = above;
  image.row(2)[0] = below;
  return image;
}

struct MeanCase {
  std::uint8_t above, below;
  unsigned roundedRed, truncatedRed;      // 32-bit pels: the red byte
  unsigned roundedRed5, truncatedRed5;    // 16-bit pels: the 5-bit red field
};
constexpr MeanCase kMeanCases[] = {{11, 90, 51, 50, 6, 6}, {15, 16, 16, 15, 2, 1}};

unsigned red32(const pxltest::PackedRun<std::uint32_t>& run) { return (run.pels[16] >> 16) & 0xFF; }
unsigned red16(const pxltest::PackedRun<std::uint16_t>& run) { return run.pels[16] >> 11; }

TEST(BayerAcceleratedRounding, PackedPelsRoundTheVerticalMeanHalfUp) {
  const bool accelerates = processorAccelerates();
  for (const MeanCase& c : kMeanCases) {
    SCOPED_TRACE(::testing::Message() << +c.above << "/" << +c.below);
    const GuardedBuffer mosaic = verticalMeanMosaic(c.above, c.below);
    const pxltest::BayerShape shape{16, 4, 16, 16, 1};
    using pxltest::PackedPath;
    const auto p32 = pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape,
                                                            PackedPath::Dispatched);
    const auto p16 = pxltest::runBayerPacked<std::uint16_t>(mosaic.data(), shape,
                                                            PackedPath::Dispatched);
    ASSERT_EQ(p32.status, statusOk);
    ASSERT_EQ(p16.status, statusOk);
    EXPECT_EQ(red32(p32), accelerates ? c.roundedRed : c.truncatedRed);
    EXPECT_EQ(red16(p16), accelerates ? c.roundedRed5 : c.truncatedRed5);
    // The hook's veto gives the portable, truncating path.
    EXPECT_EQ(red32(pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape,
                                                           PackedPath::Portable)),
              c.truncatedRed);
    EXPECT_EQ(red16(pxltest::runBayerPacked<std::uint16_t>(mosaic.data(), shape,
                                                           PackedPath::Portable)),
              c.truncatedRed5);
  }
}

TEST(BayerAcceleratedRounding, HookVetoForcesThePortablePathForThatExportOnly) {
  const bool accelerates = processorAccelerates();
  const MeanCase& c = kMeanCases[1];  // 15/16: both pel sizes show the path
  const GuardedBuffer mosaic = verticalMeanMosaic(c.above, c.below);
  const pxltest::BayerShape shape{16, 4, 16, 16, 1};
  pxltest::HookRecorder veto({"pxl_convertBayer8ToPacked32Typed"});
  std::vector<std::uint32_t> p32(64);
  std::vector<std::uint16_t> p16(64);
  ASSERT_EQ(pxltest::callPacked(mosaic.data(), shape, p32.data()), statusOk);
  ASSERT_EQ(pxltest::callPacked(mosaic.data(), shape, p16.data()), statusOk);
  EXPECT_EQ((p32[16] >> 16) & 0xFF, c.truncatedRed);
  EXPECT_EQ(p16[16] >> 11u, accelerates ? c.roundedRed5 : c.truncatedRed5);
  EXPECT_EQ(veto.names(), (std::vector<std::string>{"pxl_convertBayer8ToPacked32Typed",
                                                    "pxl_convertBayer8ToPacked16Typed"}));
}

// ---- Declines ---------------------------------------------------------------

// Geometries the kernels do not take decline whatever the processor, write
// nothing, and the export gives the portable path's output.
TEST(BayerAcceleratedDeclines, UnsuitableGeometryDeclinesAndTheExportRunsPortable) {
  struct Shape {
    std::int32_t width, height;
    bool colourDeclines, greyDeclines;
  };
  const Shape shapes[] = {
      {8, 4, true, true},     // below 16
      {20, 4, true, true},    // not a multiple of 8
      {642, 5, true, true},   // not a multiple of 8
      {16, 3, true, false},   // colour needs four rows; greyscale takes any height
  };
  const bool accelerates = processorAccelerates();
  for (const Shape& g : shapes) {
    SCOPED_TRACE(std::to_string(g.width) + " x " + std::to_string(g.height));
    const GuardedBuffer mosaic = randomMosaic(g.width, g.height);
    const PhasePair phase = pxl::bayer::phasePairOf(1);
    const pxltest::BayerShape shape{g.width, g.height, mosaic.stride(), g.width, 1};

    CanaryImage grey(g.height, g.width, g.width);
    const Status greyStatus = pxl::bayer::bayerToGreyscaleAccelerated(
        g.width, g.height, mosaic.data(), mosaic.stride(), &phase, 0.299, 0.587, 0.114,
        grey.data(), g.width);
    EXPECT_EQ(greyStatus, g.greyDeclines || !accelerates ? errNotAccelerated : statusOk);
    if (greyStatus != statusOk) {
      EXPECT_TRUE(grey.untouched());
    }

    Planes planes(g.width, g.height, g.width, 0x40);
    EXPECT_EQ(pxl::bayer::bayerToRGBAccelerated(g.width, g.height, mosaic.data(),
                                                mosaic.stride(), &phase, planes.red.data(),
                                                planes.green.data(), planes.blue.data(),
                                                g.width),
              errNotAccelerated);
    EXPECT_TRUE(planes.red.untouched() && planes.green.untouched() && planes.blue.untouched());

    CanaryImage pels(g.height, 4 * g.width, 4 * g.width);
    EXPECT_EQ(pxl::bayer::bayerToPacked16Accelerated(g.width, g.height, mosaic.data(),
                                                     mosaic.stride(), &phase,
                                                     pels.as<std::uint16_t>(), g.width),
              errNotAccelerated);
    EXPECT_EQ(pxl::bayer::bayerToPacked32Accelerated(g.width, g.height, mosaic.data(),
                                                     mosaic.stride(), &phase,
                                                     pels.as<std::uint32_t>(), g.width),
              errNotAccelerated);
    EXPECT_TRUE(pels.untouched());

    // Through the exports: the portable path's output.
    using pxltest::PackedPath;
    const auto dispatched = pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape,
                                                                   PackedPath::Dispatched);
    const auto portable = pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape,
                                                                 PackedPath::Portable);
    EXPECT_EQ(dispatched.status, statusOk);
    EXPECT_EQ(dispatched.pels, portable.pels);
  }
}

// The geometries the accelerated paths take are exactly those the public
// rule names (pxl_bayerAcceleratedGeometry), for every width and height
// around its classes; where the processor has no packed-integer feature
// every call declines.
TEST(BayerAcceleratedDeclines, TakenGeometriesAreThePublicRules) {
  const bool accelerates = processorAccelerates();
  const PhasePair phase = pxl::bayer::phasePairOf(2);
  for (std::int32_t width = 1; width <= 41; ++width)
    for (std::int32_t height = 1; height <= 6; ++height) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      const GuardedBuffer mosaic = randomMosaic(width, height);
      const auto expected = [&](std::int32_t output) {
        return accelerates && pxl_bayerAcceleratedGeometry(output, width, height) != 0
                   ? statusOk
                   : errNotAccelerated;
      };
      std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height * 3);
      std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(out.data());
      const std::int64_t plane = std::int64_t{width} * height;
      EXPECT_EQ(pxl::bayer::bayerToGreyscaleAccelerated(width, height, mosaic.data(),
                                                        mosaic.stride(), &phase, 0.299, 0.587,
                                                        0.114, bytes, width),
                expected(PXL_BAYER_GREYSCALE));
      EXPECT_EQ(pxl::bayer::bayerToRGBAccelerated(width, height, mosaic.data(), mosaic.stride(),
                                                  &phase, bytes, bytes + plane,
                                                  bytes + 2 * plane, width),
                expected(PXL_BAYER_PLANAR));
      EXPECT_EQ(pxl::bayer::bayerToPacked16Accelerated(
                    width, height, mosaic.data(), mosaic.stride(), &phase,
                    reinterpret_cast<std::uint16_t*>(out.data()), width),
                expected(PXL_BAYER_PACKED));
      EXPECT_EQ(pxl::bayer::bayerToPacked32Accelerated(width, height, mosaic.data(),
                                                       mosaic.stride(), &phase, out.data(),
                                                       width),
                expected(PXL_BAYER_PACKED));
    }
}

// Three rows decline for the colour paths, so the export's packed pels
// truncate the vertical mean there even where the processor accelerates.
TEST(BayerAcceleratedDeclines, ThreeRowPackedExportTruncatesLikeThePortablePath) {
  const MeanCase& c = kMeanCases[0];
  const GuardedBuffer mosaic = verticalMeanMosaic(c.above, c.below, 3);
  const pxltest::BayerShape shape{16, 3, 16, 16, 1};
  const auto p32 = pxltest::runBayerPacked<std::uint32_t>(mosaic.data(), shape,
                                                          pxltest::PackedPath::Dispatched);
  ASSERT_EQ(p32.status, statusOk);
  EXPECT_EQ(red32(p32), c.truncatedRed);
}

}  // namespace
