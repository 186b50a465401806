// The picture-quality rows of the raw kernels in the kernel harness: the
// gradient-corrected demosaic row on windows of five guarded rows (every
// width from 2 to 300 and a few large ones, the four row classes, windows
// with repeated rows as the driver's mirrored ones have, random values and
// only the extremes 0 and W, white levels from 1 to 65535), the colour
// matrix with random coefficients over the whole allowed range, in place
// too, and the curve on a random table. Every source row ends at a guard
// page, or starts right after one; the three outputs have canaries around
// them, different for variant and reference.
#include "raw_quality_cases.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "canary.h"
#include "guarded_buffer.h"
#include "random_bytes.h"

namespace pxltest::kernels {

namespace {

namespace rk = pxl::raw::kernels;
using U16 = std::uint16_t;

constexpr std::size_t kMargin = 64;

std::vector<std::int32_t> widths(std::int32_t from) {
  std::vector<std::int32_t> w;
  for (std::int32_t n = from; n <= 300; ++n) w.push_back(n);
  for (std::int32_t n : {1000, 2047, 4100}) w.push_back(n);
  return w;
}

// A row of `width` values up to `white` between guard pages: random, or
// only 0 and white.
GuardedBuffer guardedRow(std::int32_t width, GuardAt at, std::uint32_t white, bool extremes) {
  GuardedBuffer row(2 * static_cast<std::size_t>(width), at);
  U16* v = reinterpret_cast<U16*>(row.data());
  const int top = static_cast<int>(white);
  for (std::int32_t i = 0; i < width; ++i)
    v[i] = static_cast<U16>(extremes ? randomInt(0, 1) * top : randomInt(0, top));
  return row;
}

// Three output rows (red, green, blue) of `width` values between canaries.
struct Outputs {
  Outputs(std::int32_t width, std::uint8_t canary) {
    for (auto& p : planes) p = std::make_unique<CanaryImage>(1, 2 * width, 2 * width, canary, kMargin, kMargin);
  }
  U16* at(int k) { return planes[static_cast<std::size_t>(k)]->as<U16>(); }
  std::array<std::unique_ptr<CanaryImage>, 3> planes;
};

::testing::AssertionResult same(const Outputs& actual, const Outputs& expected) {
  for (std::size_t k = 0; k < 3; ++k) {
    if (auto o = actual.planes[k]->untouchedOutside(); !o) return o << " (variant, plane " << k << ")";
    if (auto o = expected.planes[k]->untouchedOutside(); !o)
      return o << " (reference, plane " << k << ")";
    const auto a = actual.planes[k]->rowBytes(0), e = expected.planes[k]->rowBytes(0);
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != e[i])
        return ::testing::AssertionFailure()
               << "plane " << k << " byte " << i << " is " << int(a[i]) << ", expected " << int(e[i]);
  }
  return ::testing::AssertionSuccess();
}

// White levels: the usual depths' and the limits of the rows' forms (the
// gradient row's 16-bit sums up to 4680, the matrix's 16-bit products up
// to 32767), else any.
std::uint32_t randomWhite() {
  static constexpr std::uint32_t kWhites[] = {1,    2,     255,   1023,  4095,  4680,
                                              4681, 16383, 32767, 32768, 65535};
  constexpr int kLast = static_cast<int>(std::size(kWhites)) - 1;
  switch (randomInt(0, 2)) {
    case 0: return kWhites[randomInt(0, kLast)];
    case 1: return static_cast<std::uint32_t>(randomInt(1, 4681));
    default: return static_cast<std::uint32_t>(randomInt(1, 65535));
  }
}

// Matrix coefficients: over the whole allowed range with its ends now and
// then; within the 16-bit products' range (to 32767 or to 8.0, with the
// ends); or a camera-to-sRGB matrix of the usual size.
void randomCoefficients(std::int32_t (&m)[9]) {
  const int kind = randomInt(0, 2);
  for (std::int32_t& c : m) {
    if (kind == 0)
      c = randomInt(0, 3) == 0 ? (randomInt(0, 1) != 0 ? 131072 : -131072)
                               : randomInt(-131072, 131072);
    else if (kind == 1)
      c = randomInt(0, 3) == 0 ? (randomInt(0, 1) != 0 ? 32767 : -32768)
                               : randomInt(-32768, 32767);
    else
      c = randomInt(-4 * 4096, 4 * 4096);
  }
}

void compareGradient(const rk::KernelTable& variant, const rk::KernelTable& reference) {
  for (const std::int32_t width : widths(2))
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start})
      for (int round = 0; round < 4; ++round) {
        const std::uint32_t white = randomWhite();
        const bool extremes = randomInt(0, 2) == 0;
        std::vector<GuardedBuffer> rows;
        for (int i = 0; i < 5; ++i) rows.push_back(guardedRow(width, guard, white, extremes));
        rk::GradientWindow window{};
        for (int i = 0; i < 5; ++i) window.rows[i] = reinterpret_cast<const U16*>(rows[i].data());
        // The mirrored windows of the frame's first and last rows, now and then.
        if (randomInt(0, 3) == 0) {
          window.rows[0] = window.rows[4];
          window.rows[1] = window.rows[3];
        }
        window.white = white;
        const rk::MosaicRowClass rowClass{(round & 1) != 0, (round & 2) != 0};
        SCOPED_TRACE("width " + std::to_string(width) + ", white " + std::to_string(white) +
                     ", class " + std::to_string(round) + (extremes ? ", extremes" : ""));
        Outputs expected(width, 0xA5), actual(width, 0x5A);
        reference.gradientRow(window, rowClass, width, expected.at(0), expected.at(1),
                              expected.at(2));
        variant.gradientRow(window, rowClass, width, actual.at(0), actual.at(1), actual.at(2));
        ASSERT_TRUE(same(actual, expected));
      }
}

void compareMatrixAndCurve(const rk::KernelTable& variant, const rk::KernelTable& reference) {
  std::vector<U16> table(65536);
  for (U16& e : table) e = static_cast<U16>(randomInt(0, 65535));
  std::vector<U16> table8(65536);
  for (U16& e : table8) e = static_cast<U16>(randomInt(0, 255));
  for (const std::int32_t width : widths(1))
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start}) {
      const std::uint32_t white = randomWhite();
      std::int32_t coefficients[9];
      randomCoefficients(coefficients);
      const rk::ColourMatrix m = rk::colourMatrixOf(coefficients, white);
      const GuardedBuffer r = guardedRow(width, guard, white, false),
                          g = guardedRow(width, guard, white, false),
                          b = guardedRow(width, guard, white, randomInt(0, 1) != 0);
      const auto in = [](const GuardedBuffer& p) { return reinterpret_cast<const U16*>(p.data()); };
      SCOPED_TRACE("width " + std::to_string(width) + ", white " + std::to_string(white) +
                   (m.fits16 ? ", 16-bit products" : ""));
      Outputs expected(width, 0xA5), actual(width, 0x5A);
      reference.matrixRow(in(r), in(g), in(b), expected.at(0), expected.at(1), expected.at(2),
                          width, m);
      variant.matrixRow(in(r), in(g), in(b), actual.at(0), actual.at(1), actual.at(2), width, m);
      ASSERT_TRUE(same(actual, expected));
      // In place.
      for (int k = 0; k < 3; ++k)
        std::memcpy(actual.at(k), in(k == 0 ? r : k == 1 ? g : b), 2 * static_cast<std::size_t>(width));
      variant.matrixRow(actual.at(0), actual.at(1), actual.at(2), actual.at(0), actual.at(1),
                        actual.at(2), width, m);
      ASSERT_TRUE(same(actual, expected));
      Outputs expectedCurve(width, 0xA5), actualCurve(width, 0x5A);
      reference.curveRow(in(r), expectedCurve.at(0), width, table.data());
      variant.curveRow(in(r), actualCurve.at(0), width, table.data());
      for (int k = 1; k < 3; ++k) {
        std::memcpy(expectedCurve.at(k), in(g), 2 * static_cast<std::size_t>(width));
        std::memcpy(actualCurve.at(k), in(g), 2 * static_cast<std::size_t>(width));
      }
      ASSERT_TRUE(same(actualCurve, expectedCurve));
      // The curve fused into the interleaved 8-bit stores, on a table of
      // bytes.
      for (int f = 0; f < rk::kCurvePelsFormats; ++f) {
        const std::int32_t size = f < 2 ? 3 : 4;
        const std::int32_t rowBytes = size * width;
        CanaryImage expectedPels(1, rowBytes, rowBytes, 0xA5, kMargin, kMargin),
            actualPels(1, rowBytes, rowBytes, 0x5A, kMargin, kMargin);
        reference.curvePels8[f](in(r), in(g), in(b), expectedPels.as<std::uint8_t>(), width,
                                table8.data());
        variant.curvePels8[f](in(r), in(g), in(b), actualPels.as<std::uint8_t>(), width,
                              table8.data());
        ASSERT_TRUE(expectedPels.untouchedOutside()) << "format " << f;
        ASSERT_TRUE(actualPels.untouchedOutside()) << "format " << f;
        ASSERT_TRUE(actualPels.rowBytes(0) == expectedPels.rowBytes(0)) << "format " << f;
      }
    }
}

}  // namespace

void compareRawQualityRows(const rk::KernelTable& variant, const rk::KernelTable& reference) {
  {
    SCOPED_TRACE("gradient row");
    compareGradient(variant, reference);
  }
  {
    SCOPED_TRACE("matrix and curve rows");
    compareMatrixAndCurve(variant, reference);
  }
}

}  // namespace pxltest::kernels
