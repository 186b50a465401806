// Partial processing: init's step-by-step stores, the update's row plan in
// both height modes, and an arriving frame whose rows beyond lastRow are
// inaccessible while destination rows outside each chunk are watched.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hook_recorder.h"
#include "whitebalance_model.h"
#include "guarded_buffer.h"
#include "page_memory.h"

namespace {

using namespace wbtest;
using pxltest::GuardedBuffer;

constexpr std::uint8_t kConsumed = 0x5A;  // written by the test over checked rows

// ---- init ------------------------------------------------------------------

struct Field {
  const char* name;
  std::size_t offset, size;
};
#define PXL_FIELD(f) Field{#f, offsetof(RGBIPartialState, f), sizeof(RGBIPartialState::f)}
const Field kFields[] = {
    PXL_FIELD(src),       PXL_FIELD(width),      PXL_FIELD(srcStride),   PXL_FIELD(height),
    PXL_FIELD(patternType), PXL_FIELD(dstR),     PXL_FIELD(dstG),        PXL_FIELD(dstB),
    PXL_FIELD(dstI),      PXL_FIELD(dstStride),  PXL_FIELD(redGain),     PXL_FIELD(blueGain),
    PXL_FIELD(greenGain), PXL_FIELD(redWeight),  PXL_FIELD(greenWeight), PXL_FIELD(blueWeight),
    PXL_FIELD(lastRowDone), PXL_FIELD(heightOpen)};
#undef PXL_FIELD

constexpr std::uint8_t kUnwritten = 0xCD;

std::set<std::string> writtenFields(const RGBIPartialState& st) {
  std::set<std::string> written;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&st);
  for (const Field& f : kFields)
    for (std::size_t i = 0; i < f.size; ++i)
      if (bytes[f.offset + i] != kUnwritten) {
        written.insert(f.name);
        break;
      }
  return written;
}

TEST(WhiteBalancedPartialInit, EachStepStoresItsFieldsBeforeTheNextCheck) {
  std::uint8_t src[64], r[64], g[64], b[64], i[64];
  struct Case {
    std::int32_t width, height, srcStride, dstStride, type;
    double blueWeight;
    std::uint32_t status;
    std::set<std::string> written;
  };
  const std::set<std::string> geometry{"src", "width", "srcStride", "heightOpen"};
  auto with = [](std::set<std::string> s, std::initializer_list<std::string> more) {
    s.insert(more);
    return s;
  };
  const std::set<std::string> planes =
      with(geometry, {"height", "dstR", "dstG", "dstB", "dstI", "dstStride"});
  const std::set<std::string> all = with(planes, {"patternType", "redGain", "blueGain",
                                                  "greenGain", "redWeight", "greenWeight",
                                                  "blueWeight", "lastRowDone"});
  std::set<std::string> allButHeight = all;
  allButHeight.erase("height");
  const Case cases[] = {
      {0, 0, 0, 0, 4, 9.0, errBadWidth, {"src"}},
      {-7, 4, 8, 8, 0, 0.25, errBadWidth, {"src"}},
      {8, 0, 4, 4, 4, 9.0, errBadHeight, geometry},
      {8, 4, 7, 8, 4, 9.0, errBadStride, with(geometry, {"height"})},
      {8, -3, 7, 8, 4, 9.0, errBadStride, geometry},
      {8, 4, 8, 7, 4, 9.0, errBadStride, with(geometry, {"height"})},
      {8, 4, 8, 8, 4, 9.0, errBadPatternType, planes},
      {8, 4, 8, 8, -1, 0.25, errBadPatternType, planes},
      {8, 4, 8, 8, 2, 9.0, errIntensityWeightSum, with(planes, {"patternType"})},
      {8, 4, 8, 8, 2, 0.25, statusOk, all},
      {8, -1, 8, 8, 2, 0.25, statusOk, allButHeight},
      {8, std::numeric_limits<std::int32_t>::min(), 8, 8, 2, 0.25, statusOk, allButHeight},
  };
  pxltest::HookRecorder hook;
  for (const Case& c : cases) {
    RGBIPartialState st;
    std::memset(&st, kUnwritten, sizeof st);
    EXPECT_EQ(pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
                  c.width, c.height, src, c.srcStride, c.type, 1.25, 0.75, 2.5, 0.25, 0.5,
                  c.blueWeight, r, g, b, i, c.dstStride, &st),
              c.status)
        << "case " << (&c - cases);
    EXPECT_EQ(writtenFields(st), c.written) << "case " << (&c - cases);
    // Every written field holds what a successful init stores there; the
    // gains in the record's order red, blue, green.
    const RGBIPartialState want{src, c.width, c.srcStride, c.height, c.type, r, g, b, i, c.dstStride,
                                1.25, 2.5, 0.75, 0.25, 0.5, c.blueWeight, 0,
                                c.height < 0 ? 1 : 0};
    for (const Field& f : kFields) {
      if (c.written.count(f.name) == 0) continue;
      EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(&st) + f.offset,
                              reinterpret_cast<const std::uint8_t*>(&want) + f.offset, f.size),
                  0)
            << "case " << (&c - cases) << " field " << f.name;
    }
  }
  EXPECT_TRUE(hook.names().empty()) << "init never consults the hook";
}

TEST(WhiteBalancedPartialInit, UntypedInitRecordsPatternTypeThree) {
  std::uint8_t buffer[16] = {};
  RGBIPartialState st;
  std::memset(&st, kUnwritten, sizeof st);
  ASSERT_EQ(pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
                4, 4, buffer, 4, 1, 1, 1, 0.25, 0.5, 0.25, buffer, buffer, buffer, buffer,
                4, &st),
            statusOk);
  EXPECT_EQ(st.patternType, 3);
  EXPECT_EQ(st.heightOpen, 0);
}

// ---- An arriving frame -------------------------------------------------------

// The source rows live on pages of their own: before each update only rows
// 0 .. lastRow (and never a row at or past the image's height) are
// accessible. Each update's chunk is compared with the whole-image planes,
// then overwritten with a marker, so any later write outside a chunk shows.
class ArrivingFrame {
 public:
  static constexpr std::int32_t kRowsPastImage = 4;

  ArrivingFrame(std::int32_t w, std::int32_t h, int type, const Balance& b)
      : width_(w), height_(h), type_(type), balance_(b), mosaic_(Mosaic::random(w, h)),
        source_(pxltest::pagedRows(h + kRowsPastImage, static_cast<std::int64_t>(pxltest::pageSize()), w)), destination_(w, h),
        consumed_(static_cast<std::size_t>(h), false) {
    source_.openRows(h);
    for (std::int32_t r = 0; r < h; ++r) std::memcpy(source_.row(r), mosaic_.row(r), w);
    source_.openRows(0);
    Destination whole(w, h);
    EXPECT_EQ(wbtest::convertWhole(w, h, mosaic_.row(0), mosaic_.stride, type, b, whole),
              statusOk);
    reference_ = whole.read();
  }

  // Init with `height` (negative: open height) on a record whose height
  // field holds `staleHeight`.
  std::uint32_t init(std::int32_t height, std::int32_t staleHeight = 3) {
    std::memset(&state_, kUnwritten, sizeof state_);
    state_.height = staleHeight;
    const Balance& b = balance_;
    return pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
        width_, height, source_.row(0), static_cast<std::int32_t>(source_.strideBytes()), type_,
        b.redGain, b.greenGain, b.blueGain, b.redWeight, b.greenWeight, b.blueWeight,
        destination_.plane(0), destination_.plane(1), destination_.plane(2),
        destination_.plane(3), destination_.stride(), &state_);
  }

  std::uint32_t update(std::int32_t lastRow, std::int32_t isLast, std::int32_t checkRow = 0) {
    source_.openRows(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{lastRow} + 1, 0, height_)));
    return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(lastRow, isLast, checkRow,
                                                                &state_);
  }

  // Rows [first, first + count) were converted by the last update and equal
  // the whole-image planes; every other row is untouched or still holds the
  // marker over rows checked before.
  ::testing::AssertionResult converted(std::int32_t first, std::int32_t count) {
    for (std::int32_t r = 0; r < height_; ++r) {
      const bool now = r >= first && r < first + count;
      for (int p = 0; p < 4; ++p)
        for (std::int32_t c = 0; c < width_; ++c) {
          const std::uint8_t v = destination_.plane(p, r)[c];
          const std::uint8_t expected =
              now ? reference_.at(p, r, c) : consumed_[r] ? kConsumed : 0xA5;
          if (v != expected)
            return ::testing::AssertionFailure()
                   << "plane " << wbtest::kPlaneNames[p] << " row " << r << " column " << c
                   << ": " << int(v) << ", expected " << int(expected)
                   << (now ? " (chunk row)" : " (outside the chunk)");
        }
    }
    for (std::int32_t r = first; r < first + count; ++r) {
      for (int p = 0; p < 4; ++p) std::memset(destination_.plane(p, r), kConsumed, width_);
      consumed_[r] = true;
    }
    return destination_.untouchedOutside();
  }

  RGBIPartialState& state() { return state_; }
  Destination& destination() { return destination_; }
  const Planes& reference() const { return reference_; }

 private:
  std::int32_t width_, height_;
  int type_;
  Balance balance_;
  Mosaic mosaic_;
  pxltest::GuardedBuffer source_;
  Destination destination_;
  Planes reference_{0, 0};
  std::vector<bool> consumed_;
  RGBIPartialState state_{};
};

struct Step {
  std::int32_t lastRow, isLast;
  std::int32_t first, count;  // rows converted by this update
  std::int32_t lastRowDone;
  std::vector<std::string> hookNames;
};

void runSteps(std::int32_t height, const std::vector<Step>& steps, int type) {
  ArrivingFrame frame(13, 8, type, {1.4, 0.9, 1.8, 0.3, 0.6, 0.1});
  ASSERT_EQ(frame.init(height), statusOk);
  ASSERT_EQ(frame.state().lastRowDone, 0);
  for (const Step& s : steps) {
    pxltest::HookRecorder hook;
    ASSERT_EQ(frame.update(s.lastRow, s.isLast), statusOk) << "lastRow " << s.lastRow;
    EXPECT_EQ(frame.state().lastRowDone, s.lastRowDone) << "lastRow " << s.lastRow;
    EXPECT_EQ(hook.names(), s.hookNames) << "lastRow " << s.lastRow;
    ASSERT_TRUE(frame.converted(s.first, s.count)) << "lastRow " << s.lastRow;
  }
}

const std::vector<std::string> kChunkOnly{kChunkName};

TEST(WhiteBalancedPartialUpdate, KnownHeightWorkedSequence) {
  for (int type = 0; type < 4; ++type)
    runSteps(8,
             {{0, 0, 0, 0, 0, {}},
              {3, 0, 0, 2, 1, kChunkOnly},
              {4, 0, 2, 2, 3, kChunkOnly},
              {5, 0, 0, 0, 3, {}},
              {7, 0, 4, 4, 3, kChunkOnly}},
             type);
}

TEST(WhiteBalancedPartialUpdate, OpenHeightWorkedSequence) {
  for (int type = 0; type < 4; ++type)
    runSteps(-1,
             {{3, 0, 0, 2, 1, kChunkOnly},
              {7, 0, 2, 4, 5, kChunkOnly},
              {7, 1, 6, 2, 5, kChunkOnly}},
             type);
}

// In known-height mode isLast is ignored; an update whose lastRow lies below
// its start row changes nothing, final or not.
TEST(WhiteBalancedPartialUpdate, IgnoredFlagsAndEmptyUpdates) {
  runSteps(8,
           {{1, 1, 0, 0, 0, {}},
            {3, 1, 0, 2, 1, kChunkOnly},
            {-5, 0, 0, 0, 1, {}},
            {2, 0, 0, 0, 1, {}},
            {std::numeric_limits<std::int32_t>::min(), 1, 0, 0, 1, {}},
            {6, 0, 2, 4, 5, kChunkOnly},
            {7, 1, 6, 2, 5, kChunkOnly}},
           2);
  runSteps(-1,
           {{3, 0, 0, 2, 1, kChunkOnly},
            {1, 1, 0, 0, 1, {}},
            {7, 1, 2, 6, 1, kChunkOnly}},
           1);
}

// A single final update on a fresh record has no neighbour rows: it converts
// the whole image through the whole-image path and asks a set hook twice.
TEST(WhiteBalancedPartialUpdate, SingleFinalUpdateIsAWholeImageConversion) {
  for (std::int32_t height : {8, -1})
    runSteps(height, {{7, 1, 0, 8, 0, {kChunkName, kWholeName}}}, 3);
}

// Known height: a lastRow past the image is a final update at the image's
// last row; the rows past the image are never accessible.
TEST(WhiteBalancedPartialUpdate, LastRowPastTheImageIsFinalAtTheLastRow) {
  runSteps(8, {{9, 0, 0, 8, 0, {kChunkName, kWholeName}}}, 0);
  runSteps(8, {{std::numeric_limits<std::int32_t>::max(), 0, 0, 8, 0,
                {kChunkName, kWholeName}}},
           1);
  runSteps(8, {{4, 0, 0, 4, 3, kChunkOnly}, {50, 0, 4, 4, 3, kChunkOnly}}, 2);
}

// Open height: the height field holds whatever the caller's record held and
// is never read; only isLast ends the image.
TEST(WhiteBalancedPartialUpdate, OpenHeightNeverReadsTheHeightField) {
  for (std::int32_t stale : {3, 0, std::numeric_limits<std::int32_t>::min(), 1}) {
    ArrivingFrame frame(9, 8, 0, wbtest::kNeutral);
    ASSERT_EQ(frame.init(-2, stale), statusOk);
    EXPECT_EQ(frame.state().height, stale);
    ASSERT_EQ(frame.update(5, 0), statusOk);
    EXPECT_EQ(frame.state().lastRowDone, 3) << "stale height " << stale;
    ASSERT_TRUE(frame.converted(0, 4));
    ASSERT_EQ(frame.update(7, 1), statusOk);
    ASSERT_TRUE(frame.converted(4, 4));
  }
}

// Rows 0 to 2^31 - 1 cannot form one chunk: errBadHeight, nothing touched.
TEST(WhiteBalancedPartialUpdate, OpenHeightChunkTallerThanAChunkCanBe) {
  ArrivingFrame frame(5, 8, 0, kNeutral);
  ASSERT_EQ(frame.init(-1), statusOk);
  pxltest::HookRecorder hook;
  EXPECT_EQ(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(
                std::numeric_limits<std::int32_t>::max(), 1, 0, &frame.state()),
            errBadHeight);
  EXPECT_EQ(frame.state().lastRowDone, 0);
  EXPECT_TRUE(hook.names().empty());
  EXPECT_TRUE(frame.destination().untouched());
}

TEST(WhiteBalancedPartialUpdate, CheckRowBeyondLastRowDone) {
  ArrivingFrame frame(6, 8, 1, wbtest::kNeutral);
  ASSERT_EQ(frame.init(8), statusOk);
  pxltest::HookRecorder hook;
  const RGBIPartialState fresh = frame.state();
  EXPECT_EQ(frame.update(7, 1, 1), errRowNotReached);
  EXPECT_EQ(std::memcmp(&fresh, &frame.state(), sizeof fresh), 0) << "the record changed";
  EXPECT_TRUE(frame.destination().untouched());
  EXPECT_TRUE(hook.names().empty());
  ASSERT_EQ(frame.update(3, 0, -1), statusOk);
  ASSERT_EQ(frame.update(4, 0, 1), statusOk);
  EXPECT_EQ(frame.state().lastRowDone, 3);
  EXPECT_EQ(frame.update(7, 0, 4), errRowNotReached);
  EXPECT_EQ(frame.state().lastRowDone, 3);
  ASSERT_EQ(frame.update(7, 0, 3), statusOk);
  EXPECT_TRUE(frame.converted(0, 8));
}

// A chunk that fails (here: a record spoiled after init, so the chunk's
// own checks reject it; the chunk path uses no scratch, so no runtime
// failure can reach it) leaves the record and every destination row as
// they were. Once the record is mended, the retry converts the same rows,
// and the sequence ends with the whole-image planes.
TEST(WhiteBalancedPartialUpdate, FailingChunkLeavesTheRecordAndARetryConvertsTheSameRows) {
  struct Spoil {
    const char* what;
    std::uint32_t status;
    void (*apply)(RGBIPartialState&);
  };
  const Spoil spoils[] = {
      {"greenWeight", errIntensityWeightSum, [](RGBIPartialState& st) { st.greenWeight += 0.5; }},
      {"patternType", errBadPatternType, [](RGBIPartialState& st) { st.patternType = 4; }},
      {"width", errBadWidth, [](RGBIPartialState& st) { st.width = 0; }},
      {"dstStride", errBadStride, [](RGBIPartialState& st) { st.dstStride = st.width - 1; }},
  };
  // (lastRow, isLast, first row, rows) of each update; every update is
  // first tried on the spoiled record.
  struct Step {
    std::int32_t lastRow, isLast, first, count, lastRowDone;
  };
  const std::vector<Step> known{{3, 0, 0, 2, 1}, {6, 0, 2, 4, 5}, {7, 0, 6, 2, 5}};
  const std::vector<Step> open{{4, 0, 0, 4, 3}, {7, 0, 4, 2, 5}, {7, 1, 6, 2, 5}};
  for (const Spoil& spoil : spoils)
    for (const bool openHeight : {false, true})
      for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(::testing::Message() << "spoiled " << spoil.what << ", type " << type
                                          << (openHeight ? ", open height" : ""));
        ArrivingFrame frame(11, 8, type, {1.3, 0.8, 1.6, 0.3, 0.6, 0.1});
        ASSERT_EQ(frame.init(openHeight ? -1 : 8), statusOk);
        for (const Step& step : openHeight ? open : known) {
          const RGBIPartialState good = frame.state();
          spoil.apply(frame.state());
          const RGBIPartialState spoiled = frame.state();
          {
            pxltest::HookRecorder hook;
            EXPECT_EQ(frame.update(step.lastRow, step.isLast), spoil.status)
                << "lastRow " << step.lastRow;
            EXPECT_TRUE(hook.names().empty()) << "the chunk failed its checks";
          }
          EXPECT_EQ(std::memcmp(&spoiled, &frame.state(), sizeof spoiled), 0)
              << "a failing update changed the record";
          ASSERT_TRUE(frame.converted(0, 0)) << "a failing update wrote rows";
          frame.state() = good;
          ASSERT_EQ(frame.update(step.lastRow, step.isLast), statusOk);
          EXPECT_EQ(frame.state().lastRowDone, step.lastRowDone);
          ASSERT_TRUE(frame.converted(step.first, step.count)) << "lastRow " << step.lastRow;
        }
      }
}

// A repeated final update converts the final chunk again, identically.
TEST(WhiteBalancedPartialUpdate, RepeatedFinalUpdateGivesTheSamePlanes) {
  ArrivingFrame frame(10, 8, 2, {0.7, 1.3, 2.2, 0.2, 0.7, 0.1});
  ASSERT_EQ(frame.init(8), statusOk);
  ASSERT_EQ(frame.update(4, 0), statusOk);
  ASSERT_EQ(frame.update(7, 0), statusOk);
  const Planes once = frame.destination().read();
  ASSERT_EQ(frame.update(7, 0), statusOk);
  EXPECT_EQ(frame.state().lastRowDone, 3);
  EXPECT_TRUE(wbtest::samePlanes(frame.destination().read(), once));
  EXPECT_TRUE(wbtest::samePlanes(once, frame.reference()));
}

// Random arrival sequences in both modes: after each non-final update with
// lastRow a the converted rows reach a - 1 (a even) or a - 2 (a odd) when
// that takes at least two new rows; the final update converts the rest; no
// row is converted twice and the planes end equal to the whole image.
TEST(WhiteBalancedPartialUpdate, RandomArrivalsEqualTheWholeImage) {
  for (int trial = 0; trial < 150; ++trial) {
    const auto h = static_cast<std::int32_t>(pxltest::randomInt(1, 20));
    const auto w = static_cast<std::int32_t>(pxltest::randomInt(1, 20));
    const bool open = trial % 2 == 1;
    ArrivingFrame frame(w, h, trial % 4, wbtest::randomBalance());
    ASSERT_EQ(frame.init(open ? -1 : h), statusOk);
    std::int32_t arrived = -1, done = 0;
    while (true) {
      std::int32_t lastRow = arrived + pxltest::randomInt(-2, 4);
      const bool final = lastRow >= h - 1;
      if (final) lastRow = open ? h - 1 : h - 1 + pxltest::randomInt(0, 2);
      arrived = std::max(arrived, lastRow);
      const std::int32_t isLast = final ? 1 : (open ? 0 : pxltest::randomInt(0, 1));
      ASSERT_EQ(frame.update(lastRow, isLast), statusOk);
      const std::int32_t start = done == 0 ? 0 : done + 1;
      if (final) {
        ASSERT_EQ(frame.state().lastRowDone, done);
        ASSERT_TRUE(frame.converted(start, h - start)) << "trial " << trial;
        break;
      }
      const std::int32_t reach = lastRow % 2 == 0 ? lastRow - 1 : lastRow - 2;
      if (reach >= start + 1) done = reach;
      ASSERT_EQ(frame.state().lastRowDone, done) << "trial " << trial << " lastRow " << lastRow;
      ASSERT_TRUE(frame.converted(start, done == 0 ? 0 : done + 1 - start))
          << "trial " << trial << " lastRow " << lastRow;
    }
  }
}

}  // namespace
