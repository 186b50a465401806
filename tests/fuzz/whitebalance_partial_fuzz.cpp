// Partial processing: an init, typed or untyped, with known or open height,
// then a run of updates with any lastRow, isLast and checkRow in any order.
// Checks the fields init stores before each of its checks; for every
// update its status, the record's counter, the hook calls, that no source
// row past lastRow is read (those pages are made inaccessible) and that
// only the rows it converts change, each as the model's chunk; after a
// final update that converts rows, the planes equal the whole-image model.
#include <cstring>
#include <limits>

#include "harness.h"
#include "source.h"
#include "whitebalance_args.h"

using namespace pxlfuzz;

namespace {

struct Update {
  std::int32_t lastRow, isLast, checkRow;
};

constexpr const char* kChunkName = "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk";
constexpr const char* kWholeName = "pxl_convertBayer8ToWhiteBalancedRGBITyped";
constexpr std::uint8_t kRecordFill = 0xCD;

// The record a failing or successful init leaves: the fields of the steps
// before the first failing check, the rest as the caller's memory held them.
struct InitResult {
  std::uint32_t status;
  RGBIPartialState record;
};

InitResult modelInit(const WhiteBalanceArgs& a, const std::uint8_t* src, std::uint8_t* const* planes) {
  InitResult out;
  std::memset(&out.record, kRecordFill, sizeof out.record);
  RGBIPartialState& r = out.record;
  const wbtest::Balance& b = a.balance;
  r.src = src;
  if (a.width < 1) return {errBadWidth, r};
  r.width = a.width;
  r.srcStride = a.srcStride;
  r.heightOpen = 0;
  if (a.height == 0) return {errBadHeight, r};
  if (a.height < 0)
    r.heightOpen = 1;
  else
    r.height = a.height;
  if (a.srcStride < a.width || a.dstStride < a.width) return {errBadStride, r};
  r.dstR = planes[0];
  r.dstG = planes[1];
  r.dstB = planes[2];
  r.dstI = planes[3];
  r.dstStride = a.dstStride;
  if (!validPatternType(a.type)) return {errBadPatternType, r};
  r.patternType = a.type;
  if (intensitySumFails(b.redWeight, b.greenWeight, b.blueWeight)) return {errIntensityWeightSum, r};
  r.redGain = b.redGain;
  r.blueGain = b.blueGain;
  r.greenGain = b.greenGain;
  r.redWeight = b.redWeight;
  r.greenWeight = b.greenWeight;
  r.blueWeight = b.blueWeight;
  r.lastRowDone = 0;
  return {statusOk, r};
}

// Field by field, so that padding does not count; doubles by their bits.
bool sameRecord(const RGBIPartialState& x, const RGBIPartialState& y) {
#define PXL_SAME_FIELD(f) (std::memcmp(&x.f, &y.f, sizeof x.f) == 0)
  return PXL_SAME_FIELD(src) && PXL_SAME_FIELD(width) && PXL_SAME_FIELD(srcStride) &&
         PXL_SAME_FIELD(height) && PXL_SAME_FIELD(patternType) && PXL_SAME_FIELD(dstR) &&
         PXL_SAME_FIELD(dstG) && PXL_SAME_FIELD(dstB) && PXL_SAME_FIELD(dstI) &&
         PXL_SAME_FIELD(dstStride) && PXL_SAME_FIELD(redGain) && PXL_SAME_FIELD(blueGain) &&
         PXL_SAME_FIELD(greenGain) && PXL_SAME_FIELD(redWeight) && PXL_SAME_FIELD(greenWeight) &&
         PXL_SAME_FIELD(blueWeight) && PXL_SAME_FIELD(lastRowDone) && PXL_SAME_FIELD(heightOpen);
#undef PXL_SAME_FIELD
}

std::uint32_t callInit(const WhiteBalanceArgs& a, const std::uint8_t* src,
                       std::uint8_t* const* planes, RGBIPartialState* state) {
  const wbtest::Balance& b = a.balance;
  return a.typed ? pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
                       a.width, a.height, src, a.srcStride, a.type, b.redGain, b.greenGain,
                       b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, planes[0], planes[1],
                       planes[2], planes[3], a.dstStride, state)
                 : pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
                       a.width, a.height, src, a.srcStride, b.redGain, b.greenGain, b.blueGain,
                       b.redWeight, b.greenWeight, b.blueWeight, planes[0], planes[1], planes[2],
                       planes[3], a.dstStride, state);
}

// One run of the whole sequence under a variant.
class Sequence {
 public:
  Sequence(const WhiteBalanceArgs& a, std::int32_t rows, GuardedBuffer& src, Destinations& dst,
           std::uint8_t canary, const Variant& v, const RGBIPartialState& state)
      : state_(state), a_(a), rows_(rows), src_(src), dst_(dst), canary_(canary), v_(v) {
    // What the planes must hold: the canary until a row is converted.
    expected_.assign(4, std::vector<std::uint8_t>(static_cast<std::size_t>(rows) * a.width, canary));
  }

  void update(const Update& u) {
    const bool open = state_.heightOpen != 0;
    const std::int32_t d = state_.lastRowDone;
    RGBIPartialState before = state_;
    src_.readableRows(u.lastRow == std::numeric_limits<std::int32_t>::max() ? rows_ : u.lastRow + 1);
    enter(v_);
    const std::uint32_t s = pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(
        u.lastRow, u.isLast, u.checkRow, &state_);
    src_.readableRows(rows_);

    std::uint32_t expected = statusOk;
    std::int64_t first = 0, n = 0;
    bool final = false;
    if (d < u.checkRow) {
      expected = errRowNotReached;
    } else {
      first = d == 0 ? 0 : std::int64_t{d} + 1;
      final = open ? u.isLast != 0 : u.lastRow >= a_.height - 1;
      if (final) {
        const std::int64_t last = open ? u.lastRow : a_.height - 1;
        n = last - first + 1;
      } else {
        const std::int64_t diff = std::int64_t{u.lastRow} - first;
        n = diff >= 0 ? diff & ~std::int64_t{1} : 0;
        if (n > 0) before.lastRowDone = static_cast<std::int32_t>(first + n - 1);
      }
      if (n > std::numeric_limits<std::int32_t>::max()) {
        expected = errBadHeight;
        n = 0;
      }
    }
    FUZZ_CHECK(s == expected, "update (%d, %d, %d) after row %d: status 0x%08X, expected 0x%08X (%s)",
               u.lastRow, u.isLast, u.checkRow, d, s, expected, v_.name().c_str());
    FUZZ_CHECK(sameRecord(state_, before), "update (%d, %d, %d) after row %d left the record %d",
               u.lastRow, u.isLast, u.checkRow, d, state_.lastRowDone);
    if (n <= 0) {
      checkHookCalls({}, v_);
    } else {
      const std::uint8_t* above = first == 0 ? nullptr : src_.row(static_cast<std::int32_t>(first - 1));
      const std::uint8_t* below = final ? nullptr : src_.row(static_cast<std::int32_t>(first + n));
      if (above == nullptr && below == nullptr)
        checkHookCalls({kChunkName, kWholeName}, v_);
      else
        checkHookCalls({kChunkName}, v_);
      const auto chunk = whiteBalanceModel(a_, src_, static_cast<std::int32_t>(first),
                                           static_cast<std::int32_t>(n), above, below);
      const std::size_t planeBytes = static_cast<std::size_t>(n) * a_.width;
      for (int p = 0; p < 4; ++p)
        std::memcpy(expected_[p].data() + first * a_.width, chunk.data() + p * planeBytes, planeBytes);
    }
    checkPlanes(u, d);
    if (n > 0 && final) checkWhole(static_cast<std::int32_t>(first + n));
  }

  RGBIPartialState state_;

 private:
  void checkPlanes(const Update& u, std::int32_t d) const {
    dst_.checkOutside(canary_, v_);
    const std::vector<std::uint8_t> written = dst_.written();
    std::size_t i = 0;
    for (const auto& plane : expected_)
      for (const std::uint8_t e : plane) {
        FUZZ_CHECK(written[i] == e, "update (%d, %d, %d) after row %d: plane byte %zu is %d, expected %d (%s)",
                   u.lastRow, u.isLast, u.checkRow, d, i, written[i], e, v_.name().c_str());
        ++i;
      }
  }
  // After a final update the planes' rows 0 to rows - 1 are the whole
  // image's of that many rows.
  void checkWhole(std::int32_t rows) const {
    const auto whole = whiteBalanceModel(a_, src_, 0, rows, nullptr, nullptr);
    const std::vector<std::uint8_t> written = dst_.written();
    const std::size_t planeBytes = static_cast<std::size_t>(rows) * a_.width;
    const std::size_t stride = static_cast<std::size_t>(rows_) * a_.width;
    for (int p = 0; p < 4; ++p)
      FUZZ_CHECK(std::memcmp(written.data() + p * stride, whole.data() + p * planeBytes, planeBytes) == 0,
                 "plane %d after the final update differs from the whole image of %d rows (%s)", p,
                 rows, v_.name().c_str());
  }

  const WhiteBalanceArgs& a_;
  std::int32_t rows_;
  GuardedBuffer& src_;
  Destinations& dst_;
  std::uint8_t canary_;
  const Variant& v_;
  std::vector<std::vector<std::uint8_t>> expected_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const WhiteBalanceArgs a(in);
  // The rows of the buffer: the image's in known-height mode, any number
  // in open-height mode.
  const std::int32_t rows = a.height > 0 ? a.height : 1 + in.byte() % 40;
  const bool open = a.height < 0;

  GuardedBuffer src;
  Destinations dst;
  const bool mapped = a.width > 0 && a.srcStride >= a.width && a.dstStride >= a.width &&
                      makeSource(in, src, rows, a.srcStride, a.width);
  if (mapped && !dst.addPlanes(in, 4, rows, a.dstStride, a.width)) return 0;
  std::uint8_t* planes[4] = {poison(), poison(), poison(), poison()};
  const std::uint8_t* source = poison();
  if (mapped) {
    source = src.data();
    for (int p = 0; p < 4; ++p) planes[p] = dst.data(p);
  }
  const InitResult init = modelInit(a, source, planes);
  if (init.status == statusOk && !mapped) return 0;  // over the budget

  // The updates, kept within the rows the buffer holds.
  std::vector<Update> updates(in.byte() % 10);
  for (Update& u : updates) {
    const std::uint8_t sel = in.byte();
    u.lastRow = sel < 200 ? static_cast<std::int32_t>(sel % (std::int64_t{rows} + 4)) - 2
                          : sel < 220 ? std::numeric_limits<std::int32_t>::max() : in.i32();
    u.isLast = in.byte() % 3 == 0 ? (in.flag() ? 1 : -7) : 0;
    const std::uint8_t c = in.byte();
    u.checkRow = c < 160 ? 0 : c < 224 ? static_cast<std::int32_t>(c % (std::int64_t{rows} + 2)) - 1 : in.i32();
  }

  const auto& list = variants();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Variant& v = list[i];
    RGBIPartialState state;
    std::memset(&state, kRecordFill, sizeof state);
    enter(v);
    const std::uint32_t s = callInit(a, source, planes, &state);
    FUZZ_CHECK(s == init.status, "init status 0x%08X, expected 0x%08X", s, init.status);
    FUZZ_CHECK(sameRecord(state, init.record), "init left other fields (status 0x%08X)", s);
    checkHookCalls({}, v);
    if (s != statusOk) continue;
    dst.fill(canaryFor(i));
    Sequence seq(a, rows, src, dst, canaryFor(i), v, state);
    for (Update u : updates) {
      // An open-height update must not name rows the buffer lacks, except
      // the final chunk of 2^31 rows on a fresh record, which fails.
      const bool tooBig = u.lastRow == std::numeric_limits<std::int32_t>::max() && u.isLast != 0 &&
                          seq.state_.lastRowDone == 0 && u.checkRow <= 0;
      if (open && u.lastRow > rows - 1 && !tooBig) u.lastRow = rows - 1;
      seq.update(u);
    }
  }
  return 0;
}
