// The scratch rows of the greyscale and packed Bayer paths at the widest
// rows: with a width of 715827888 (a multiple of 8, so the accelerated
// path takes it) the fourth ring row starts 3 x width = 2147483664 bytes
// into its area, past 2^31.
// The areas are one reserved, inaccessible range: the offsets are formed
// but nothing is touched.
//
// The whole export at that width is not driven here: its scratch (nine
// rows) and three output rows are written in full, about 8 GiB of real
// memory, more than a test machine can be asked for.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "bayer/slot_rows.h"
#include "page_memory.h"

namespace {

constexpr std::int32_t kWidth = 715827888;

TEST(BayerSlotRows, RowOffsetsPastTwoGiBAreFormedIn64Bits) {
  const std::size_t page = pxltest::pageSize();
  const std::size_t areaBytes = (std::size_t{4} * kWidth + page - 1) / page * page;
  std::uint8_t* const area = pxltest::reservePages(areaBytes);
  if (area == nullptr) GTEST_SKIP() << "no address space for a 2.7 GiB area";

  const pxl::bayer::GreenRing ring{area, kWidth};
  for (std::int32_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ring(k) - area, std::ptrdiff_t{k & 3} * kWidth);
  }
  EXPECT_EQ(pxl::bayer::areaRow(area, 3, kWidth) - area, std::ptrdiff_t{2147483664});
  pxltest::releasePages(area, areaBytes);
}

}  // namespace
