// The raw band layer's failures, with the fault-injecting runtime: a band
// whose pxlraw_convertRows call cannot create its scratch ends with that
// status, the other bands still run and hold the one-call rows, the result
// is the first failing band's status by band order whatever order the
// bands ran in, and no scratch is left alive.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fault_fixture.h"
#include "fault_runtime.h"
#include "pxl/raw_bands.hpp"
#include "random_bytes.h"

namespace pxltest {
namespace {

namespace b = pxl::bands;

constexpr std::int32_t kWidth = 16;
constexpr std::int32_t kHeight = 24;
constexpr std::int32_t kBands = 4;  // of 6 rows each
constexpr std::int64_t kStride = kWidth * 3;
constexpr std::uint8_t kCanary = 0xC3;

// Runs the bands one after another on the calling thread, in order or in
// reverse.
struct Sequential {
  bool reversed;
  void operator()(std::size_t count, const b::Task& task) const {
    for (std::size_t i = 0; i < count; ++i) task(reversed ? count - 1 - i : i);
  }
};

class RawBandFailures : public FaultRuntimeTest {
 protected:
  void SetUp() override {
    FaultRuntimeTest::SetUp();
    pxlraw_initSource(&source_, sizeof source_);
    source_.width = kWidth;
    source_.height = kHeight;
    source_.packing = PXLRAW_PACKING_CSI2;
    source_.bits = 12;
    source_.pattern = PXLRAW_PATTERN_RGGB;
    source_.data = bytes_.data();
    source_.stride = kWidth * 3 / 2;
    pxlraw_initOutput(&output_, sizeof output_);
    output_.format = PXLRAW_FORMAT_RGB24;  // demosaiced: each call creates scratch
    output_.stride = kStride;
    output_.data[0] = expected_.data();
    ASSERT_EQ(pxlraw_convert(&source_, nullptr, &output_), statusOk);
    faultrt::reset();
  }

  // The banded conversion into a fresh canary-filled image.
  std::uint32_t banded(bool reversed) {
    output_.data[0] = image_.data();
    return b::convertRaw(&source_, nullptr, &output_,
                         b::Parallelism(Sequential{reversed}, kBands));
  }

  bool bandIsOneCalls(std::int32_t band) const {
    const std::size_t first = static_cast<std::size_t>(band * (kHeight / kBands) * kStride);
    const std::size_t bytes = static_cast<std::size_t>((kHeight / kBands) * kStride);
    for (std::size_t i = first; i < first + bytes; ++i)
      if (image_[i] != expected_[i]) return false;
    return true;
  }

  const std::vector<std::uint8_t> bytes_ = randomBytes(kHeight * kWidth * 3 / 2);
  std::vector<std::uint8_t> expected_ = std::vector<std::uint8_t>(kHeight * kStride, kCanary);
  std::vector<std::uint8_t> image_ = std::vector<std::uint8_t>(kHeight * kStride, kCanary);
  pxlraw_Source source_{};
  pxlraw_Output output_{};
};

constexpr std::int32_t kFailure = -0x7FFEFFFE;
constexpr std::int32_t kOtherFailure = -0x7FFEFFFD;

TEST_F(RawBandFailures, OneFailingBandIsTheResultAndTheOthersConvert) {
  // One scratch vector per band call, the bands in order: band 2's is the
  // third.
  faultrt::failNth(faultrt::Op::ByteVectorCreate, 3, kFailure);
  EXPECT_EQ(banded(false), static_cast<std::uint32_t>(kFailure));
  EXPECT_EQ(faultrt::calls(faultrt::Op::ByteVectorCreate), kBands)
      << "the other bands did not all run";
  for (const std::int32_t band : {0, 1, 3}) EXPECT_TRUE(bandIsOneCalls(band)) << "band " << band;
}

TEST_F(RawBandFailures, FirstFailingBandByBandOrder) {
  // In reverse, band 3 runs first and band 1 third: both fail, band 1's
  // status is the result.
  faultrt::failNth(faultrt::Op::ByteVectorCreate, 1, kOtherFailure);
  faultrt::failNth(faultrt::Op::ByteVectorCreate, 3, kFailure);
  EXPECT_EQ(banded(true), static_cast<std::uint32_t>(kFailure));
  for (const std::int32_t band : {0, 2}) EXPECT_TRUE(bandIsOneCalls(band)) << "band " << band;
}

TEST_F(RawBandFailures, NoFailureIsTheOneCall) {
  EXPECT_EQ(banded(false), statusOk);
  for (std::int32_t band = 0; band < kBands; ++band)
    EXPECT_TRUE(bandIsOneCalls(band)) << "band " << band;
  // The check call before the bands creates nothing.
  EXPECT_EQ(faultrt::calls(faultrt::Op::ByteVectorCreate), kBands);
}

}  // namespace
}  // namespace pxltest
