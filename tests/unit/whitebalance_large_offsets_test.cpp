// Row offsets formed in 64 bits. Source and destination rows 2^31 - 1 bytes
// apart, so row 3 lies about 6 GiB from row 0 (and a 32-bit offset would
// wrap close to row 1), on rows of 6 columns (the scalar row code), 16
// and 70 (the vector steps of every width, with a tail). And a partial
// update of a 16384-column frame from row 131072, 2 GiB from row 0, where
// a signed 32-bit row offset would be -2 GiB. Only the pages under the rows
// a call may touch are accessible; a wrapped offset lands on an
// inaccessible page.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "whitebalance_model.h"
#include "guarded_buffer.h"

namespace {

using namespace wbtest;
using pxltest::GuardedBuffer;

constexpr std::int32_t kHeight = 4;
// The largest stride an int32 can hold: row 2 starts at byte 4294967294, two short of 2^32, and
// row 3 at 6442450941.
constexpr std::int32_t kStride = std::numeric_limits<std::int32_t>::max();

class WhiteBalancedLargeOffsets : public ::testing::TestWithParam<std::int32_t> {
 protected:
  void SetUp() override {
    source_ = std::make_unique<GuardedBuffer>(pxltest::pagedRows(kHeight, kStride, width_));
    source_->openRows(kHeight);
    for (auto& p : planes_) {
      p = std::make_unique<GuardedBuffer>(pxltest::pagedRows(kHeight, kStride, width_));
      p->openRows(kHeight);
      for (std::int32_t r = 0; r < kHeight; ++r) std::memset(p->row(r), 0xA5, width_);
    }
    for (std::int32_t r = 0; r < kHeight; ++r) {
      pxltest::fillRandom(source_->row(r), width_);
      rows_.push_back(source_->row(r));
    }
    expected_ = std::make_unique<Planes>(
        wbtest::model::convert(width_, rows_, nullptr, nullptr, kType, kBalance));
  }

  std::uint8_t* plane(int p, std::int32_t row = 0) { return planes_[p]->row(row); }

  ::testing::AssertionResult planesEqualTheModel() {
    Planes actual(width_, kHeight);
    for (int p = 0; p < 4; ++p)
      for (std::int32_t r = 0; r < kHeight; ++r)
        for (std::int32_t c = 0; c < width_; ++c) actual.at(p, r, c) = plane(p, r)[c];
    return wbtest::samePlanes(actual, *expected_);
  }

  static constexpr int kType = 1;
  static constexpr Balance kBalance{1.2, 0.9, 1.6, 0.3, 0.6, 0.1};
  const std::int32_t width_ = GetParam();
  std::unique_ptr<GuardedBuffer> source_;
  std::array<std::unique_ptr<GuardedBuffer>, 4> planes_;
  std::vector<const std::uint8_t*> rows_;
  std::unique_ptr<Planes> expected_;
};

TEST_P(WhiteBalancedLargeOffsets, WholeImage) {
  const Balance& b = kBalance;
  ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITyped(
                width_, kHeight, source_->row(0), kStride, kType, b.redGain, b.greenGain,
                b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, plane(0), plane(1),
                plane(2), plane(3), kStride),
            statusOk);
  EXPECT_TRUE(planesEqualTheModel());
}

TEST_P(WhiteBalancedLargeOffsets, ChunksWithNeighbourRows) {
  const Balance& b = kBalance;
  for (std::int32_t first : {0, 2})
    ASSERT_EQ(pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
                  width_, 2, source_->row(first), first > 0 ? source_->row(first - 1) : nullptr,
                  first == 0 ? source_->row(2) : nullptr, kStride, kType, b.redGain,
                  b.greenGain, b.blueGain, b.redWeight, b.greenWeight, b.blueWeight,
                  plane(0, first), plane(1, first), plane(2, first), plane(3, first), kStride),
              statusOk);
  EXPECT_TRUE(planesEqualTheModel());
}

TEST_P(WhiteBalancedLargeOffsets, PartialProcessing) {
  const Balance& b = kBalance;
  RGBIPartialState st;
  ASSERT_EQ(pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
                width_, kHeight, source_->row(0), kStride, kType, b.redGain, b.greenGain,
                b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, plane(0), plane(1),
                plane(2), plane(3), kStride, &st),
            statusOk);
  ASSERT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(2, 0, 0, &st), statusOk);
  ASSERT_EQ(st.lastRowDone, 1);
  ASSERT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(3, 0, 1, &st), statusOk);
  EXPECT_TRUE(planesEqualTheModel());
}

INSTANTIATE_TEST_SUITE_P(Widths, WhiteBalancedLargeOffsets, ::testing::Values(6, 16, 70));

// A frame of 16384-byte rows whose rows 0 .. 131071 a record has converted
// already; the update converts rows 131072 and 131073, at 2^31 bytes from
// row 0, reading row 131071 above them and, when not final, row 131074
// below. Only those rows are accessible.
TEST(WhiteBalancedPartialFarRows, UpdateFromRow131072) {
  constexpr std::int32_t kFrameWidth = 16384, kFirst = 131072, kRows = kFirst + 3;
  constexpr int kType = 2;
  constexpr Balance b{0.8, 1.1, 1.7, 0.2, 0.7, 0.1};
  struct Case {
    const char* name;
    std::int32_t height;  // negative: open height
    std::int32_t lastRow, isLast;
    bool rowBelow;
    std::int32_t lastRowDoneAfter;
  };
  const Case cases[] = {
      {"open height, final", -1, kFirst + 1, 1, false, kFirst - 1},
      {"open height, not final", -1, kFirst + 2, 0, true, kFirst + 1},
      {"known height, final", kFirst + 2, kFirst + 1, 0, false, kFirst - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedBuffer source = pxltest::pagedRows(kRows, kFrameWidth, kFrameWidth);
    std::array<std::unique_ptr<GuardedBuffer>, 4> planes;
    for (std::int32_t r = kFirst - 1; r < kRows; ++r) {
      source.openRow(r);
      pxltest::fillRandom(source.row(r), kFrameWidth);
    }
    for (auto& p : planes) {
      p = std::make_unique<GuardedBuffer>(pxltest::pagedRows(kRows, kFrameWidth, kFrameWidth));
      for (std::int32_t r = kFirst; r < kFirst + 2; ++r) {
        p->openRow(r);
        std::memset(p->row(r), 0xA5, kFrameWidth);
      }
    }
    RGBIPartialState st;
    st.height = 0;
    ASSERT_EQ(pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
                  kFrameWidth, c.height, source.row(0), kFrameWidth, kType, b.redGain,
                  b.greenGain, b.blueGain, b.redWeight, b.greenWeight, b.blueWeight,
                  planes[0]->row(0), planes[1]->row(0), planes[2]->row(0), planes[3]->row(0),
                  kFrameWidth, &st),
              statusOk);
    st.lastRowDone = kFirst - 1;  // as the updates that converted rows 0 .. 131071 left it
    ASSERT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(c.lastRow, c.isLast,
                                                                   kFirst - 1, &st),
              statusOk);
    EXPECT_EQ(st.lastRowDone, c.lastRowDoneAfter);
    // The chunk starts at an even row, so its rows have the frame's type.
    const Planes expected = wbtest::model::convert(
        kFrameWidth, {source.row(kFirst), source.row(kFirst + 1)}, source.row(kFirst - 1),
        c.rowBelow ? source.row(kFirst + 2) : nullptr, kType, b);
    Planes actual(kFrameWidth, 2);
    for (int p = 0; p < 4; ++p)
      for (std::int32_t r = 0; r < 2; ++r)
        std::memcpy(&actual.at(p, r, 0), planes[p]->row(kFirst + r), kFrameWidth);
    EXPECT_TRUE(wbtest::samePlanes(actual, expected));
  }
}

}  // namespace
