// Row offsets beyond 2^32: source and destination rows 2^31 - 1 bytes apart,
// so row 3 lies about 6 GiB from row 0. Only the pages under the rows are
// accessible; a 32-bit offset product would land on an inaccessible page.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "whitebalance_model.h"
#include "paged_rows.h"

namespace {

using namespace wbtest;
using pxltest::PagedRows;

constexpr std::int32_t kWidth = 6, kHeight = 4;
// The largest stride an int32 can hold: row 2 starts at byte 4294967294, two short of 2^32, and
// row 3 at 6442450941.
constexpr std::int32_t kStride = std::numeric_limits<std::int32_t>::max();

class WhiteBalancedLargeOffsets : public ::testing::Test {
 protected:
  // Rows have to be opened before anything is written to them. The planes start as 0xA5, so a
  // sample the conversion skips shows up as a mismatch unless the model expects that very value.
  void SetUp() override {
    source_ = std::make_unique<PagedRows>(kHeight, kStride, kWidth);
    source_->openRows(kHeight);
    for (auto& p : planes_) {
      p = std::make_unique<PagedRows>(kHeight, kStride, kWidth);
      p->openRows(kHeight);
      for (std::int32_t r = 0; r < kHeight; ++r) std::memset(p->row(r), 0xA5, kWidth);
    }
    for (std::int32_t r = 0; r < kHeight; ++r) {
      pxltest::fillRandom(source_->row(r), kWidth);
      rows_.push_back(source_->row(r));
    }
    // The model reads through row pointers and multiplies no stride, so its result can't share an
    // offset error with the exports. Null neighbours make it treat the four rows as a whole image.
    expected_ = std::make_unique<Planes>(
        wbtest::model::convert(kWidth, rows_, nullptr, nullptr, kType, kBalance));
  }

  std::uint8_t* plane(int p, std::int32_t row = 0) { return planes_[p]->row(row); }

  ::testing::AssertionResult planesEqualTheModel() {
    // Gathers the spread-out rows into packed planes, the layout samePlanes compares. Bytes beyond
    // column kWidth - 1 are not looked at.
    Planes actual(kWidth, kHeight);
    for (int p = 0; p < 4; ++p)
      for (std::int32_t r = 0; r < kHeight; ++r)
        for (std::int32_t c = 0; c < kWidth; ++c) actual.at(p, r, c) = plane(p, r)[c];
    return wbtest::samePlanes(actual, *expected_);
  }

  // Even rows run red, green and odd rows green, blue.
  static constexpr int kType = 1;
  // In the model the gains scale to 307, 230 and 410, and the weights to 77, 154 and 26.
  static constexpr Balance kBalance{1.2, 0.9, 1.6, 0.3, 0.6, 0.1};
  std::unique_ptr<PagedRows> source_;
  std::array<std::unique_ptr<PagedRows>, 4> planes_;
  std::vector<const std::uint8_t*> rows_;
  std::unique_ptr<Planes> expected_;
};

// Only the row 0 pointers go in, so the export itself has to derive the addresses of rows 1 to 3
// from the stride.
TEST_F(WhiteBalancedLargeOffsets, WholeImage) {
  const Balance& b = kBalance;
  ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITyped(
                kWidth, kHeight, source_->row(0), kStride, kType, b.redGain, b.greenGain,
                b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, plane(0), plane(1),
                plane(2), plane(3), kStride),
            statusOk);
  EXPECT_TRUE(planesEqualTheModel());
}

TEST_F(WhiteBalancedLargeOffsets, ChunksWithNeighbourRows) {
  const Balance& b = kBalance;
  // Both chunks start on an even row, so the same type describes each. Passing the real rows 2 and
  // 1 as neighbours at the seam is what lets the result equal the whole-image model.
  for (std::int32_t first : {0, 2})
    ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
                  kWidth, 2, source_->row(first), first > 0 ? source_->row(first - 1) : nullptr,
                  first == 0 ? source_->row(2) : nullptr, kStride, kType, b.redGain,
                  b.greenGain, b.blueGain, b.redWeight, b.greenWeight, b.blueWeight,
                  plane(0, first), plane(1, first), plane(2, first), plane(3, first), kStride),
              statusOk);
  EXPECT_TRUE(planesEqualTheModel());
}

TEST_F(WhiteBalancedLargeOffsets, PartialProcessing) {
  const Balance& b = kBalance;
  RGBIPartialState st;
  ASSERT_EQ(pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
                kWidth, kHeight, source_->row(0), kStride, kType, b.redGain, b.greenGain,
                b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, plane(0), plane(1),
                plane(2), plane(3), kStride, &st),
            statusOk);
  ASSERT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(2, 0, 0, &st), statusOk);
  ASSERT_EQ(st.lastRowDone, 1);
  // No image pointers are passed here: the state filled by the init call has to lead to the
  // remaining rows, which lie around and beyond 2^32.
  ASSERT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(3, 0, 1, &st), statusOk);
  EXPECT_TRUE(planesEqualTheModel());
}

}  // namespace
