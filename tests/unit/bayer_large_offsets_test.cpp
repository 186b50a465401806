// Row offsets beyond 2^32 in every Bayer export: mosaic rows 2^31 - 1 bytes
// apart and output rows 2^31 - 1 bytes (pels for packed output) apart, so
// the last row lies more than 6 GiB (up to 25 GiB) from the first. Only the
// pages under the rows are accessible; an offset formed as a 32-bit product
// lands elsewhere. The geometry is one the accelerated paths accept, so
// whichever path runs, its output must equal that of the same mosaic with
// its rows packed tightly.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bayer_runs.h"
#include "guarded_buffer.h"

namespace {

using pxltest::BayerShape;
using pxltest::GuardedBuffer;

constexpr std::int32_t kWidth = 16, kHeight = 4;
constexpr std::int32_t kStride = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kPatternType = 2;

// Output rows `kStride` units of `unitBytes` apart, each holding a canary.
class FarRows {
 public:
  explicit FarRows(std::int64_t unitBytes)
      : rowBytes_(static_cast<std::int32_t>(kWidth * unitBytes)),
        rows_(pxltest::pagedRows(kHeight, kStride * unitBytes, rowBytes_)) {
    rows_.openRows(kHeight);
    for (std::int32_t r = 0; r < kHeight; ++r) std::memset(rows_.row(r), 0xA5, rowBytes_);
  }
  std::uint8_t* data() const { return rows_.row(0); }
  // The rows' bytes, packed: sized once, each row copied into its place.
  std::vector<std::uint8_t> bytes() const {
    const auto rowBytes = static_cast<std::size_t>(rowBytes_);
    std::vector<std::uint8_t> out(rowBytes * kHeight);
    for (std::int32_t r = 0; r < kHeight; ++r)
      std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(r), rows_.row(r), rowBytes);
    return out;
  }

 private:
  std::int32_t rowBytes_;
  GuardedBuffer rows_;
};

template <typename Pel>
std::vector<std::uint8_t> asBytes(const std::vector<Pel>& pels) {
  std::vector<std::uint8_t> bytes(pels.size() * sizeof(Pel));
  std::memcpy(bytes.data(), pels.data(), bytes.size());
  return bytes;
}

class BayerLargeOffsets : public ::testing::Test {
 protected:
  BayerLargeOffsets() : compact_(pxltest::randomMosaic(kCompact)) {
    source_.openRows(kHeight);
    for (std::int32_t r = 0; r < kHeight; ++r)
      std::memcpy(source_.row(r), compact_.row(r), kWidth);
  }

  template <typename Pel>
  void expectPackedPels() {
    SCOPED_TRACE(::testing::Message() << sizeof(Pel) * 8 << "-bit pels");
    const auto expected =
        pxltest::runBayerPacked<Pel>(compact_.data(), kCompact, pxltest::PackedPath::Dispatched);
    ASSERT_EQ(expected.status, statusOk);
    FarRows pels(sizeof(Pel));
    const BayerShape far{kWidth, kHeight, kStride, kStride, kPatternType};
    ASSERT_EQ(pxltest::callPacked(source_.row(0), far, reinterpret_cast<Pel*>(pels.data())),
              statusOk);
    EXPECT_EQ(pels.bytes(), asBytes(expected.pels));
  }

  static constexpr BayerShape kCompact{kWidth, kHeight, kWidth, kWidth, kPatternType};
  pxltest::GuardedBuffer compact_;
  GuardedBuffer source_ = pxltest::pagedRows(kHeight, kStride, kWidth);
};

TEST_F(BayerLargeOffsets, Greyscale) {
  const auto expected = pxltest::runBayerGrey(compact_.data(), kCompact, 0.299, 0.587, 0.114);
  ASSERT_EQ(expected.status, statusOk);
  FarRows grey(1);
  ASSERT_EQ(pxl_convertBayer8ToGreyscaleTyped(kWidth, kHeight, source_.row(0), kStride,
                                              kPatternType, 0.299, 0.587, 0.114, grey.data(),
                                              kStride),
            statusOk);
  EXPECT_EQ(grey.bytes(), expected.grey);
}

TEST_F(BayerLargeOffsets, PlanarRGB) {
  const auto expected = pxltest::runBayerPlanar(compact_.data(), kCompact);
  ASSERT_EQ(expected.status, statusOk);
  FarRows red(1), green(1), blue(1);
  ASSERT_EQ(pxl_convertBayer8ToRGBTyped(kWidth, kHeight, source_.row(0), kStride, kPatternType,
                                        red.data(), green.data(), blue.data(), kStride),
            statusOk);
  EXPECT_EQ(red.bytes(), expected.planes.red);
  EXPECT_EQ(green.bytes(), expected.planes.green);
  EXPECT_EQ(blue.bytes(), expected.planes.blue);
}

// dstStride counts pels: rows 2 * (2^31 - 1) or 4 * (2^31 - 1) bytes apart.
TEST_F(BayerLargeOffsets, PackedPels) {
  expectPackedPels<std::uint16_t>();
  expectPackedPels<std::uint32_t>();
}

}  // namespace
