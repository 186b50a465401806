// The Bayer exports' argument checks and their order, weight scaling, the
// hook each export consults, the untyped twins, and packed strides in pels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bayer/weights.h"
#include "bayer_model.h"
#include "bayer_runs.h"
#include "canary.h"
#include "guarded_buffer.h"
#include "hook_recorder.h"
#include "random_bytes.h"

namespace {

using pxltest::BayerShape;
using pxltest::CanaryImage;
using pxltest::HookRecorder;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

enum class Export { GreyscaleTyped, Greyscale, RGBTyped, RGB, Packed16, Packed32 };

// The tests loop over this list, so a new enumerator must be added here as well as to the switches
// in nameOf and callExport.
constexpr Export allExports[] = {Export::GreyscaleTyped, Export::Greyscale, Export::RGBTyped,
                                 Export::RGB,            Export::Packed16,  Export::Packed32};

const char* nameOf(Export e) {
  switch (e) {
    case Export::GreyscaleTyped: return "pxl_convertBayer8ToGreyscaleTyped";
    case Export::Greyscale: return "pxl_convertBayer8ToGreyscale";
    case Export::RGBTyped: return "pxl_convertBayer8ToRGBTyped";
    case Export::RGB: return "pxl_convertBayer8ToRGB";
    case Export::Packed16: return "pxl_convertBayer8ToPacked16Typed";
    case Export::Packed32: return "pxl_convertBayer8ToPacked32Typed";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn about a missing case.
  return "";
}

// The name the hook sees: the export's own, or its typed twin's.
std::string hookNameOf(Export e) {
  if (e == Export::Greyscale) return "pxl_convertBayer8ToGreyscaleTyped";
  if (e == Export::RGB) return "pxl_convertBayer8ToRGBTyped";
  return nameOf(e);
}

// The greyscale exports are the ones that take weights, so weight cases apply to them alone.
bool isGreyscale(Export e) { return e == Export::GreyscaleTyped || e == Export::Greyscale; }
// Typed here means taking a pattern type. The packed exports count as typed, since both receive
// one in callExport.
bool isTyped(Export e) { return e != Export::Greyscale && e != Export::RGB; }

// The defaults form a valid call: strides equal to the width and weights that sum to 1. A case
// therefore changes just the arguments it is about, and any error comes from those.
struct Call {
  std::int32_t width = 4;
  std::int32_t height = 3;
  std::int32_t srcStride = 4;
  std::int32_t dstStride = 4;
  std::int32_t patternType = 0;
  double red = 0.299, green = 0.587, blue = 0.114;
};

// Destinations large enough for every call below, all canary-filled.
struct Destinations {
  // 16 rows of 64 bytes. The largest output of the calls below is 4 x 3 pels of 32 bits, 48 bytes,
  // so it fits. The fill differs between the three images.
  CanaryImage a{16, 64, 0, 0x11};
  CanaryImage b{16, 64, 0, 0x22};
  CanaryImage c{16, 64, 0, 0x33};
  ::testing::AssertionResult untouched() const {
    // The first failing result is returned as it is, so its message reaches the test's output.
    if (auto r = a.untouched(); !r) return r;
    if (auto r = b.untouched(); !r) return r;
    return c.untouched();
  }
};

// Arguments an export does not have are dropped silently: the untyped ones ignore patternType, and
// the planar and packed ones ignore the weights. A case that relies on such an argument must be
// limited through Applies, or the export would simply succeed.
std::uint32_t callExport(Export e, const Call& k, const std::uint8_t* src, Destinations& d) {
  switch (e) {
    case Export::GreyscaleTyped:
      return pxl_convertBayer8ToGreyscaleTyped(k.width, k.height, src, k.srcStride,
                                               k.patternType, k.red, k.green, k.blue,
                                               d.a.data(), k.dstStride);
    case Export::Greyscale:
      return pxl_convertBayer8ToGreyscale(k.width, k.height, src, k.srcStride, k.red, k.green,
                                          k.blue, d.a.data(), k.dstStride);
    case Export::RGBTyped:
      return pxl_convertBayer8ToRGBTyped(k.width, k.height, src, k.srcStride, k.patternType,
                                         d.a.data(), d.b.data(), d.c.data(), k.dstStride);
    case Export::RGB:
      return pxl_convertBayer8ToRGB(k.width, k.height, src, k.srcStride, d.a.data(),
                                    d.b.data(), d.c.data(), k.dstStride);
    case Export::Packed16:
      // The stride is passed on unscaled and counts pels here, so a dstStride of 3 is one below
      // width 4 for the packed exports just as for the byte outputs.
      return pxl_convertBayer8ToPacked16Typed(k.width, k.height, src, k.srcStride,
                                              k.patternType, d.a.as<std::uint16_t>(),
                                              k.dstStride);
    case Export::Packed32:
      return pxl_convertBayer8ToPacked32Typed(k.width, k.height, src, k.srcStride,
                                              k.patternType, d.a.as<std::uint32_t>(),
                                              k.dstStride);
  }
  return 0;
}

// Which exports a case applies to.
enum class Applies { All, Typed, Greyscale, GreyscaleTyped };

// Greyscale covers both greyscale exports. GreyscaleTyped is for cases that combine a weight with
// a pattern type, which no other export takes together.
bool applies(Applies a, Export e) {
  switch (a) {
    case Applies::All: return true;
    case Applies::Typed: return isTyped(e);
    case Applies::Greyscale: return isGreyscale(e);
    case Applies::GreyscaleTyped: return e == Export::GreyscaleTyped;
  }
  return false;
}

struct CheckCase {
  const char* what;
  Applies applies;
  Call call;
  std::uint32_t expected;
};

// Takes a plain function pointer, to which the captureless lambdas of the table convert, and
// applies it to a default Call.
Call with(void (*change)(Call&)) {
  Call c;
  change(c);
  return c;
}

// The expected order is width, height, strides, weight signs, weight sum, pattern type. Cases with
// two bad arguments pin that order: a stride of 3 with pattern type 7 must report the stride. Near
// the limits, a sum 5e-7 away from 1 passes on either side while 2e-6 above fails. An infinite
// weight passes the sign check and fails the sum, and -0.0 passes because it does not compare
// below zero.
const CheckCase checkCases[] = {
    {"width 0 and height 0", Applies::All, with([](Call& c) { c.width = 0; c.height = 0; }),
     errBadWidth},
    {"width -1 with bad strides", Applies::All,
     with([](Call& c) { c.width = -1; c.srcStride = -9; c.dstStride = -9; }), errBadWidth},
    {"height 0", Applies::All, with([](Call& c) { c.height = 0; }), errBadHeight},
    {"height -5 with bad strides", Applies::All,
     with([](Call& c) { c.height = -5; c.srcStride = 0; c.dstStride = 0; }), errBadHeight},
    {"srcStride one below width", Applies::All, with([](Call& c) { c.srcStride = 3; }),
     errBadStride},
    {"dstStride one below width", Applies::All, with([](Call& c) { c.dstStride = 3; }),
     errBadStride},
    {"strides equal to width", Applies::All, Call{}, statusOk},
    {"srcStride before pattern type", Applies::Typed,
     with([](Call& c) { c.srcStride = 3; c.patternType = 7; }), errBadStride},
    {"dstStride before pattern type", Applies::Typed,
     with([](Call& c) { c.dstStride = 3; c.patternType = -1; }), errBadStride},
    {"pattern type -1", Applies::Typed, with([](Call& c) { c.patternType = -1; }),
     errBadPatternType},
    {"pattern type 4", Applies::Typed, with([](Call& c) { c.patternType = 4; }),
     errBadPatternType},
    {"pattern type INT32_MIN", Applies::Typed, with([](Call& c) { c.patternType = INT32_MIN; }),
     errBadPatternType},
    {"pattern type 3", Applies::Typed, with([](Call& c) { c.patternType = 3; }), statusOk},
    {"stride before weights", Applies::Greyscale,
     with([](Call& c) { c.dstStride = 3; c.red = nan; }), errBadStride},
    {"red -1e-300", Applies::Greyscale, with([](Call& c) { c.red = -1e-300; }),
     errNegativeWeight},
    // A sign test that lets NaN through would reach the sum check and
    // return errWeightSum: the other two weights alone sum to 1 here.
    {"red NaN", Applies::Greyscale,
     with([](Call& c) { c.red = nan; c.green = 0.5; c.blue = 0.5; }), errNegativeWeight},
    {"red -NaN", Applies::Greyscale,
     with([](Call& c) { c.red = -nan; c.green = 1.0; c.blue = 0.0; }), errNegativeWeight},
    {"green NaN", Applies::Greyscale, with([](Call& c) { c.green = nan; }), errNegativeWeight},
    {"blue NaN", Applies::Greyscale, with([](Call& c) { c.blue = -nan; }), errNegativeWeight},
    {"negative blue before a broken sum", Applies::Greyscale,
     with([](Call& c) { c.red = 5; c.blue = -1; }), errNegativeWeight},
    {"-0.0 passes", Applies::Greyscale,
     with([](Call& c) { c.red = -0.0; c.green = 0.5; c.blue = 0.5; }), statusOk},
    {"weights 0.5, 0.5, 0.5", Applies::Greyscale,
     with([](Call& c) { c.red = 0.5; c.green = 0.5; c.blue = 0.5; }), errWeightSum},
    {"infinite weight", Applies::Greyscale, with([](Call& c) { c.red = inf; }), errWeightSum},
    {"sum 2e-6 above 1", Applies::Greyscale,
     with([](Call& c) { c.red = 0.5; c.green = 0.5; c.blue = 2e-6; }), errWeightSum},
    {"sum 5e-7 above 1", Applies::Greyscale,
     with([](Call& c) { c.red = 0.5; c.green = 0.5; c.blue = 5e-7; }), statusOk},
    {"sum 5e-7 below 1", Applies::Greyscale,
     with([](Call& c) { c.red = 0.5; c.green = 0.5 - 5e-7; c.blue = 0; }), statusOk},
    {"negative weight before pattern type", Applies::GreyscaleTyped,
     with([](Call& c) { c.red = -1e-300; c.patternType = 4; }), errNegativeWeight},
    {"NaN weight before pattern type", Applies::GreyscaleTyped,
     with([](Call& c) { c.blue = nan; c.patternType = -1; }), errNegativeWeight},
    {"weight sum before pattern type", Applies::GreyscaleTyped,
     with([](Call& c) { c.red = 0.5; c.green = 0.5; c.blue = 0.5; c.patternType = 4; }),
     errWeightSum},
};

TEST(BayerChecks, FirstFailingCheckIsReturnedBeforeAnythingIsTouched) {
  // 256 bytes are ample: the valid calls read a 4 x 3 mosaic with stride 4, or 12 bytes.
  const std::vector<std::uint8_t> src = pxltest::randomBytes(16 * 16);
  for (const Export e : allExports)
    for (const CheckCase& c : checkCases) {
      if (!applies(c.applies, e)) continue;
      SCOPED_TRACE(::testing::Message() << nameOf(e) << ": " << c.what);
      // Fresh images and a fresh recorder for each case, so that a write or a hook call left by an
      // earlier case cannot be blamed on this one.
      Destinations d;
      HookRecorder hook;
      EXPECT_EQ(callExport(e, c.call, src.data(), d), c.expected);
      // Cases expected to succeed write output and consult the hook, so for them the status is all
      // that is compared.
      if (c.expected != statusOk) {
        EXPECT_TRUE(d.untouched());
        EXPECT_TRUE(hook.names().empty()) << "the hook is consulted only after the checks";
      }
    }
}

TEST(BayerWeights, ScaledToNineBitsRoundingHalfUp) {
  // A weight is multiplied by 256 and rounded: 0.299 gives 76.544, so 77, and 0.5 / 256 gives
  // exactly 0.5, so 1. Rounding is done per weight, so the sums may miss 256: thirds give 3 * 85 =
  // 255. Nine bits are kept, which is why 2, scaled to 512, becomes 0 while 1.5 stays 384.
  const struct {
    double r, g, b;
    std::uint32_t wr, wg, wb;
  } cases[] = {
      {0.299, 0.587, 0.114, 77, 150, 29},  {1.0 / 3, 1.0 / 3, 1.0 / 3, 85, 85, 85},
      {0.2126, 0.7152, 0.0722, 54, 183, 18}, {0.002, 0.002, 0.996, 1, 1, 255},
      {1, 0, -0.0, 256, 0, 0},              {2, 1.5, 0.5 / 256, 0, 384, 1},
  };
  // The portable path's floor and the runtime's (the accelerated path's)
  // give the same weights.
  const auto stdFloor = [](double x) { return std::floor(x); };
  for (const auto& c : cases) {
    for (const pxl::bayer::ScaledWeights& w :
         {pxl::bayer::scaleWeights(c.r, c.g, c.b, stdFloor),
          pxl::bayer::scaleWeights(c.r, c.g, c.b, &rt_floor)}) {
      EXPECT_EQ(w.red, c.wr) << c.r;
      EXPECT_EQ(w.green, c.wg) << c.g;
      EXPECT_EQ(w.blue, c.wb) << c.b;
    }
  }
  // No weight, however wild, makes an out-of-range conversion.
  for (const double w : {nan, inf, -inf, 1e300, -1e300, -1.0})
    EXPECT_LT(pxl::bayer::scaleWeight(w, stdFloor), 512u) << w;
  // Scaling gives -256, and keeping the low nine bits adds 512, leaving 256. Both floors must
  // agree on this negative input too.
  EXPECT_EQ(pxl::bayer::scaleWeight(-1.0, stdFloor), 256u);  // -256 in 9 bits
  EXPECT_EQ(pxl::bayer::scaleWeight(-1.0, &rt_floor), 256u);
}

TEST(BayerGreyscale, ConstantWhiteShowsTheScaledWeightSum) {
  // In an all-white mosaic the interpolated red, green and blue are 255 as well, so the grey is
  // 255 * sum >> 8. A sum of 255 gives 65025 >> 8 = 254. A sum of 257 gives 65535 >> 8 = 255,
  // which still fits a byte without clamping.
  const struct {
    double r, g, b;
    std::uint8_t grey;
  } cases[] = {
      {0.299, 0.587, 0.114, 255},     // sum 256
      {1.0 / 3, 1.0 / 3, 1.0 / 3, 254},  // sum 255
      {0.2126, 0.7152, 0.0722, 254},  // sum 255
      {0.002, 0.002, 0.996, 255},     // sum 257: 65535 >> 8
  };
  pxltest::GuardedBuffer mosaic(7, 5, 7);
  std::fill(mosaic.data(), mosaic.data() + mosaic.size(), 255);
  for (std::int32_t type = 0; type < 4; ++type)
    for (const auto& c : cases) {
      // The destination stride of 9 leaves two bytes after each row of 7, which the canaries check
      // watches.
      const auto run = pxltest::runBayerGrey(mosaic.data(), {7, 5, 7, 9, type}, c.r, c.g, c.b);
      EXPECT_EQ(run.status, statusOk);
      // The 35 values are the 7 x 5 pixels without the row padding.
      EXPECT_EQ(run.grey, std::vector<std::uint8_t>(35, c.grey)) << c.r << ", " << c.g;
      EXPECT_TRUE(run.canaries);
    }
}

TEST(BayerHook, EveryCallConsultsItOnceWithTheTypedName) {
  const std::vector<std::uint8_t> src = pxltest::randomBytes(16 * 16);
  for (const Export e : allExports) {
    SCOPED_TRACE(nameOf(e));
    HookRecorder hook;
    Destinations d;
    // Two identical calls must leave two entries, which shows that the hook's answer is not
    // remembered from one call to the next.
    EXPECT_EQ(callExport(e, Call{}, src.data(), d), statusOk);
    EXPECT_EQ(callExport(e, Call{}, src.data(), d), statusOk);
    EXPECT_EQ(hook.names(), (std::vector<std::string>{hookNameOf(e), hookNameOf(e)}));
  }
}

TEST(BayerHook, VetoingOneExportLeavesItsOutputAndTheOthersAlone) {
  // 24 x 6 is a geometry the accelerated paths accept, so the veto can make a difference to which
  // path runs, while the output must not change.
  const BayerShape shape{24, 6, 24, 24, 2};
  const pxltest::GuardedBuffer mosaic = pxltest::randomMosaic(shape);
  // One model serves both outputs, because greyscale and planar results are the same on the
  // portable and the accelerated path.
  const auto model = pxltest::modelOf(mosaic, 2, pxltest::VerticalMean::Rounded);
  HookRecorder hook({"pxl_convertBayer8ToGreyscaleTyped"});
  // Weights 0, 1, 0 scale to 0, 256, 0, so the grey value is green * 256 >> 8, the green sample
  // itself. That is why the result can be compared with the model's green plane.
  const auto grey = pxltest::runBayerGrey(mosaic.data(), shape, 0, 1, 0);
  const auto planar = pxltest::runBayerPlanar(mosaic.data(), shape);
  EXPECT_EQ(grey.grey, model.green);
  EXPECT_TRUE(pxltest::samePlanes(planar.planes, model));
  // The veto names the greyscale export, yet the planar call is still recorded, in call order and
  // once.
  EXPECT_EQ(hook.names(), (std::vector<std::string>{"pxl_convertBayer8ToGreyscaleTyped",
                                                    "pxl_convertBayer8ToRGBTyped"}));
}

// The untyped exports give exactly what their twins give with type 0:
// the same status and the same bytes, padding included.
TEST(BayerUntyped, EqualsTheTypedTwinWithPatternType0) {
  // Both strides exceed the width, by 3 bytes in the source and 2 in the destination, so mistaking
  // the width for a stride would show.
  const std::int32_t w = 13, h = 7, srcStride = 16, dstStride = 15;
  const pxltest::GuardedBuffer mosaic = pxltest::randomMosaic({w, h, srcStride, dstStride, 0});
  // With green 0.5 and blue 0.2, a red of 0.3 completes the sum to 1, and -0.3 fails the sign
  // check. A stride of 12 is one below the width.
  const struct {
    const char* what;
    std::int32_t dstStride;
    double red;
  } cases[] = {{"valid", dstStride, 0.3}, {"bad weight", dstStride, -0.3},
               {"bad stride", w - 1, 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The images keep the valid stride of 15 even when the call is given the bad one, so rows can
    // be compared in every case. Both start with the same fill, so their rows also match when the
    // two calls are refused and write nothing.
    CanaryImage typed(h, dstStride, w), untyped(h, dstStride, w);
    EXPECT_EQ(pxl_convertBayer8ToGreyscale(w, h, mosaic.data(), srcStride, c.red, 0.5, 0.2,
                                           untyped.data(), c.dstStride),
              pxl_convertBayer8ToGreyscaleTyped(w, h, mosaic.data(), srcStride, 0, c.red, 0.5,
                                                0.2, typed.data(), c.dstStride));
    EXPECT_TRUE(untyped.untouchedOutside());
    for (std::int32_t r = 0; r < h; ++r) EXPECT_EQ(typed.rowBytes(r), untyped.rowBytes(r));

    CanaryImage tr(h, dstStride, w), tg(h, dstStride, w), tb(h, dstStride, w);
    CanaryImage ur(h, dstStride, w), ug(h, dstStride, w), ub(h, dstStride, w);
    // The planar exports take no weights, so the "bad weight" case is a second valid conversion
    // here.
    EXPECT_EQ(pxl_convertBayer8ToRGB(w, h, mosaic.data(), srcStride, ur.data(), ug.data(),
                                     ub.data(), c.dstStride),
              pxl_convertBayer8ToRGBTyped(w, h, mosaic.data(), srcStride, 0, tr.data(),
                                          tg.data(), tb.data(), c.dstStride));
    for (std::int32_t r = 0; r < h; ++r) {
      EXPECT_EQ(tr.rowBytes(r), ur.rowBytes(r));
      EXPECT_EQ(tg.rowBytes(r), ug.rowBytes(r));
      EXPECT_EQ(tb.rowBytes(r), ub.rowBytes(r));
    }
    EXPECT_TRUE(ur.untouchedOutside() && ug.untouchedOutside() && ub.untouchedOutside());
  }
}

// dstStride counts pels: width 4, stride 6 puts rows 12 (16-bit) or 24
// (32-bit) bytes apart and leaves pels 4 and 5 of every row alone.
TEST(BayerPacked, DestinationStrideCountsPels) {
  const BayerShape shape{4, 3, 4, 6, 1};
  const pxltest::GuardedBuffer mosaic = pxltest::randomMosaic(shape);
  // The model truncates the vertical mean, as the portable packed path does: samples 11 and 90
  // average to 50, where the rounded mean would be 51. A rounded model could differ from the
  // output in its low bits.
  const auto model = pxltest::modelOf(mosaic, 1, pxltest::VerticalMean::Truncated);
  // The canary images have rows of 12 and 24 bytes, 8 and 16 of them written.
  EXPECT_TRUE(pxltest::portablePackedIs<std::uint16_t>(mosaic.data(), shape, model));
  // The same model serves both pel sizes; the template argument selects the format it is compared
  // in.
  EXPECT_TRUE(pxltest::portablePackedIs<std::uint32_t>(mosaic.data(), shape, model));
}

}  // namespace
