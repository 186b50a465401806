// Row offsets beyond 2^32 in the planar exports: source rows and plane rows
// 2^31 - 1 bytes apart, so row 3 lies about 6 GiB from row 0. Only the pages
// under the rows are accessible; an offset formed as a 32-bit product lands
// elsewhere. The planes must equal those of the same rows packed tightly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "random_bytes.h"
#include "guarded_buffer.h"
#include "yuv_rgb_planes.h"

namespace {

using namespace pxltest::yuvrgb;
using pxltest::GuardedBuffer;

constexpr std::int32_t kWidth = 34, kHeight = 4;
constexpr std::int32_t kStride = std::numeric_limits<std::int32_t>::max();

class PlanarLargeOffsets : public ::testing::TestWithParam<PlanarFormat> {};

TEST_P(PlanarLargeOffsets, RowsFarApartGiveTheTightPlanes) {
  const std::vector<std::uint8_t> compact = pxltest::randomBytes(kWidth * kHeight);
  const std::int32_t pixels = pixelsPerRow(GetParam().source, kWidth);
  const auto tight = static_cast<std::int32_t>(minimumDstStride(GetParam().source, kWidth));
  Planes expected(kHeight, tight, pixels);
  ASSERT_EQ(expected.run(GetParam().convert, kWidth, kHeight, compact.data(), kWidth, tight),
            statusOk);

  GuardedBuffer source = pxltest::pagedRows(kHeight, kStride, kWidth);
  source.openRows(kHeight);
  for (std::int32_t r = 0; r < kHeight; ++r)
    std::memcpy(source.row(r), compact.data() + r * kWidth, kWidth);
  std::unique_ptr<GuardedBuffer> planes[3];
  for (auto& plane : planes) {
    plane = std::make_unique<GuardedBuffer>(pxltest::pagedRows(kHeight, kStride, pixels));
    plane->openRows(kHeight);
  }
  ASSERT_EQ(GetParam().convert(kWidth, kHeight, source.row(0), kStride, planes[0]->row(0),
                               planes[1]->row(0), planes[2]->row(0), kStride),
            statusOk);
  for (int p = 0; p < 3; ++p)
    for (std::int32_t r = 0; r < kHeight; ++r)
      EXPECT_EQ(std::vector<std::uint8_t>(planes[p]->row(r), planes[p]->row(r) + pixels),
                expected.plane(p).rowBytes(r))
          << "plane " << p << " row " << r;
}

INSTANTIATE_TEST_SUITE_P(Formats, PlanarLargeOffsets, ::testing::ValuesIn(kPlanarFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
