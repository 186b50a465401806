// The white-balanced exports on rows of the widest width, 2^31 - 1 samples:
// whole image, chunk and partial processing, typed and untyped. Every
// source row and plane row is one block of 1 MiB repeated over 2 GiB of
// address space (repeated_pages.h), so a row costs 1 MiB of memory. A
// source row is periodic, so its interior columns convert as those of a
// short row of two periods; the conversion writes each plane row left to
// right, so after the call each plane block holds what the row's last
// columns wrote at it: the last whole period and the row's end column.
// Both are compared with the model on a row of two periods less one
// column, which ends as the wide row ends.
//
// The scalar reference reads the balanced-sample table on rows of every
// width, so it must find the table built at this width too; it runs under
// PXLRT_CPU_MASK=0, the widest vector kernels in the unmasked run. Each
// case converts 2^31 - 1 pixels, so the other masked runs and the suite
// with the scalar kernel choice leave it out, and under AddressSanitizer
// (some 50 s per scalar case) the scalar run takes the typed whole-image
// and chunk cases only, one for each way into the row driver.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frame/instruction_sets.h"
#include "machine_flags.h"
#include "random_bytes.h"
#include "repeated_pages.h"
#include "whitebalance/kernels/kernels.h"
#include "whitebalance_model.h"

#if defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define PXL_TEST_ADDRESS_SANITIZER 1
#  endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#  define PXL_TEST_ADDRESS_SANITIZER 1
#endif

namespace {

using namespace wbtest;
using pxltest::RepeatedPages;

constexpr std::int32_t kWidth = std::numeric_limits<std::int32_t>::max();
// Even, so a column and the column one period on share their colour.
constexpr std::size_t kPeriod = std::size_t{1} << 20;
constexpr auto kShortWidth = static_cast<std::int32_t>(2 * kPeriod - 1);
constexpr Balance kBalance{1.2, 0.9, 1.6, 0.3, 0.6, 0.1};

// One row of kWidth bytes over one repeated block.
class WideRow {
 public:
  WideRow() : pages_(std::size_t{kWidth}, kPeriod) {}
  bool mapped() const { return pages_.data() != nullptr; }
  std::uint8_t* data() const { return pages_.data(); }
  // The row's first two periods less one column: the short row the model
  // converts in its place.
  std::vector<std::uint8_t> shortRow() const {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kShortWidth));
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = pages_.data()[k % kPeriod];
    return row;
  }

 private:
  RepeatedPages pages_;
};

// The rows a call reads (above and below may be left out) and the four
// plane rows it writes.
struct WideImage {
  WideRow above, row, below;
  std::array<WideRow, 4> planes;

  bool mapped() const {
    bool all = above.mapped() && row.mapped() && below.mapped();
    for (const WideRow& p : planes) all = all && p.mapped();
    return all;
  }
};

struct Case {
  const char* name;
  bool underAddressSanitizer;   // run by the scalar kernels there too
  bool givesAbove, givesBelow;  // neighbour rows the call passes
  int type;                     // the pattern type the conversion uses
  std::function<std::uint32_t(WideImage&)> call;
};

std::uint8_t* plane(WideImage& m, int p) { return m.planes[p].data(); }

const Balance& b = kBalance;

const Case kCases[] = {
    {"whole image, typed", true, false, false, 1,
     [](WideImage& m) {
       return pxl_convertBayer8ToWhiteBalancedRGBITyped(
           kWidth, 1, m.row.data(), kWidth, 1, b.redGain, b.greenGain, b.blueGain,
           b.redWeight, b.greenWeight, b.blueWeight, plane(m, 0), plane(m, 1), plane(m, 2),
           plane(m, 3), kWidth);
     }},
    {"whole image, untyped", false, false, false, 3,
     [](WideImage& m) {
       return pxl_convertBayer8ToWhiteBalancedRGBI(
           kWidth, 1, m.row.data(), kWidth, b.redGain, b.greenGain, b.blueGain, b.redWeight,
           b.greenWeight, b.blueWeight, plane(m, 0), plane(m, 1), plane(m, 2), plane(m, 3),
           kWidth);
     }},
    {"chunk between two rows, typed", true, true, true, 2,
     [](WideImage& m) {
       return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
           kWidth, 1, m.row.data(), m.above.data(), m.below.data(), kWidth, 2, b.redGain,
           b.greenGain, b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, plane(m, 0),
           plane(m, 1), plane(m, 2), plane(m, 3), kWidth);
     }},
    {"chunk under a row, untyped", false, true, false, 3,
     [](WideImage& m) {
       return pxl_convertBayer8ToWhiteBalancedRGBIChunk(
           kWidth, 1, m.row.data(), m.above.data(), nullptr, kWidth, b.redGain, b.greenGain,
           b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, plane(m, 0), plane(m, 1),
           plane(m, 2), plane(m, 3), kWidth);
     }},
    {"partial processing, typed, known height", false, false, false, 0,
     [](WideImage& m) {
       RGBIPartialState st;
       const std::uint32_t init = pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
           kWidth, 1, m.row.data(), kWidth, 0, b.redGain, b.greenGain, b.blueGain, b.redWeight,
           b.greenWeight, b.blueWeight, plane(m, 0), plane(m, 1), plane(m, 2), plane(m, 3),
           kWidth, &st);
       return init != statusOk ? init
                               : pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(0, 0, 0, &st);
     }},
    {"partial processing, untyped, open height", false, false, false, 3,
     [](WideImage& m) {
       RGBIPartialState st{};
       const std::uint32_t init = pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
           kWidth, -1, m.row.data(), kWidth, b.redGain, b.greenGain, b.blueGain, b.redWeight,
           b.greenWeight, b.blueWeight, plane(m, 0), plane(m, 1), plane(m, 2), plane(m, 3),
           kWidth, &st);
       return init != statusOk ? init
                               : pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(0, 1, 0, &st);
     }},
};

TEST(WhiteBalancedWidestRows, EveryExportMatchesTheModel) {
  namespace kernels = pxl::whitebalance::kernels;
  const char* mask = std::getenv("PXLRT_CPU_MASK");
  const bool scalar = pxl::frame::isScalar(kernels::variantFor(pxltest::machineCpuFlags()).set);
  if (mask == nullptr ? scalar : std::string(mask) != "0")
    GTEST_SKIP() << "covered by the unmasked run and by PXLRT_CPU_MASK=0";
#if defined(PXL_TEST_ADDRESS_SANITIZER)
  const bool sanitizedScalar = mask != nullptr;
#else
  const bool sanitizedScalar = false;
#endif
  // One image for every case: its pages are touched once.
  const auto m = std::make_unique<WideImage>();
  if (!m->mapped()) GTEST_SKIP() << "no repeated mappings on this system";
  for (WideRow* r : {&m->above, &m->row, &m->below}) pxltest::fillRandom(r->data(), kPeriod);
  const std::vector<std::uint8_t> above = m->above.shortRow(), row = m->row.shortRow(),
                                  below = m->below.shortRow();
  for (const Case& c : kCases) {
    if (sanitizedScalar && !c.underAddressSanitizer) continue;
    SCOPED_TRACE(c.name);
    for (WideRow& p : m->planes) std::memset(p.data(), 0xA5, kPeriod);
    ASSERT_EQ(c.call(*m), statusOk);
    const Planes expected =
        model::convert(kShortWidth, {row.data()}, c.givesAbove ? above.data() : nullptr,
                       c.givesBelow ? below.data() : nullptr, c.type, kBalance);
    // Block offset k holds column k of the last whole period, except the
    // last offset, which the row's end column does not reach.
    for (int p = 0; p < 4; ++p)
      for (std::size_t k = 0; k < kPeriod; ++k) {
        const std::size_t column = k + 1 < kPeriod ? kPeriod + k : k;
        ASSERT_EQ(int{plane(*m, p)[k]}, int{expected.plane[p][column]})
            << "plane " << kPlaneNames[p] << ", column " << kWidth - kShortWidth + column;
      }
  }
}

}  // namespace
