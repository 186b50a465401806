// The picture-quality rows (gradient-corrected demosaic, colour matrix,
// curve) of every raw kernel variant of this build against the scalar
// reference, on random rows of widths 2 to 300 (1 for the matrix and the
// curve), also of only the extreme values: the same values, nothing
// written past the row. Every variant's table has all three rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/instruction_sets.h"
#include "processor.h"
#include "random_bytes.h"
#include "raw/kernels/kernels.h"

namespace {

using namespace pxl::raw::kernels;
using U16 = std::uint16_t;

constexpr U16 kCanary = 0xBEEF;

// Random values up to `maximum`, or only 0 and `maximum` (the sums' and
// the clamp's extremes), then canaries.
std::vector<U16> randomRow(std::int32_t width, std::uint32_t maximum, bool extremes = false) {
  std::vector<U16> row(static_cast<std::size_t>(width) + 40, kCanary);
  const int top = static_cast<int>(maximum);
  for (std::int32_t i = 0; i < width; ++i)
    row[static_cast<std::size_t>(i)] = static_cast<U16>(
        extremes ? pxltest::randomInt(0, 1) * top : pxltest::randomInt(0, top));
  return row;
}

std::vector<U16> outputRow(std::int32_t width) {
  return std::vector<U16>(static_cast<std::size_t>(width) + 40, kCanary);
}

bool runsHere(const Variant& v) {
  std::uint32_t flags = 0;
  if (pxltest::processorHasPackedInteger()) flags |= RT_CPU_PACKED_INTEGER;
  if (pxltest::processorHasAvx2()) flags |= RT_CPU_AVX2;
  return pxl::frame::allows(flags, v.set);
}

template <typename Body>
void forEachVariant(Body body) {
  for (const Variant& v : variants()) {
    if (v.table == &scalarKernels || !runsHere(v)) continue;
    body(*v.table, std::string(v.set.name));
  }
}

TEST(RawColourKernels, EveryVariantHasTheRows) {
  for (const Variant& v : variants()) {
    EXPECT_NE(v.table->gradientRow, nullptr) << v.set.name;
    EXPECT_NE(v.table->matrixRow, nullptr) << v.set.name;
    EXPECT_NE(v.table->curveRow, nullptr) << v.set.name;
  }
}

TEST(RawColourKernels, GradientRow) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    for (std::int32_t width = 2; width <= 300; width += width < 40 ? 1 : 7)
      for (std::uint32_t white : {255u, 4095u, 65535u})
        for (int cls = 0; cls < 8; ++cls) {
          std::vector<U16> rows[5];
          for (auto& r : rows) r = randomRow(width, white, cls >= 4);
          GradientWindow window{};
          for (int i = 0; i < 5; ++i) window.rows[i] = rows[i].data();
          // Rows repeated, as the driver's mirrored windows have them.
          if ((cls & 3) == 3) window.rows[0] = window.rows[4] = rows[2].data();
          window.white = white;
          const MosaicRowClass rowClass{(cls & 1) != 0, (cls & 2) != 0};
          auto wr = outputRow(width), wg = wr, wb = wr, gr = wr, gg = wr, gb = wr;
          scalarKernels.gradientRow(window, rowClass, width, wr.data(), wg.data(), wb.data());
          k.gradientRow(window, rowClass, width, gr.data(), gg.data(), gb.data());
          ASSERT_EQ(gr, wr) << name << " red, width " << width << " class " << cls;
          ASSERT_EQ(gg, wg) << name << " green, width " << width << " class " << cls;
          ASSERT_EQ(gb, wb) << name << " blue, width " << width << " class " << cls;
        }
  });
}

TEST(RawColourKernels, MatrixAndCurveRows) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    std::vector<U16> table(65536);
    for (U16& e : table) e = static_cast<U16>(pxltest::randomInt(0, 65535));
    for (std::int32_t width = 1; width <= 300; width += width < 40 ? 1 : 7)
      for (std::uint32_t white : {255u, 4095u, 65535u}) {
        ColourMatrix m{};
        for (std::int32_t& c : m.m) c = pxltest::randomInt(-131072, 131072);
        m.white = white;
        const auto r = randomRow(width, white), g = randomRow(width, white),
                   b = randomRow(width, white);
        auto wr = outputRow(width), wg = wr, wb = wr, gr = wr, gg = wr, gb = wr;
        scalarKernels.matrixRow(r.data(), g.data(), b.data(), wr.data(), wg.data(), wb.data(),
                                width, m);
        k.matrixRow(r.data(), g.data(), b.data(), gr.data(), gg.data(), gb.data(), width, m);
        ASSERT_EQ(gr, wr) << name << " matrix red, width " << width;
        ASSERT_EQ(gg, wg) << name << " matrix green, width " << width;
        ASSERT_EQ(gb, wb) << name << " matrix blue, width " << width;
        auto want = outputRow(width), got = want;
        scalarKernels.curveRow(r.data(), want.data(), width, table.data());
        k.curveRow(r.data(), got.data(), width, table.data());
        ASSERT_EQ(got, want) << name << " curve, width " << width;
      }
  });
}

}  // namespace
