#include "whitebalance/row_kernel.h"

#include <algorithm>

#include "bayer/model.h"

namespace pxl::whitebalance {

namespace {

using bayer::mean;

// The gain is at most 65536, so the product stays below 2^24.
inline std::int32_t balanced(std::int32_t gain, std::uint8_t x) noexcept {
  return std::min<std::int32_t>(255, (gain * x) >> 8);
}

// Everything one column contributes to its neighbours: the balanced sample
// of the current row and the mean of the balanced vertical pair.
struct Column {
  std::int32_t sample;
  std::int32_t verticalMean;
};

class RowWriter {
 public:
  RowWriter(const BalancedRowRule& rule, const BalancedRowSource& source,
            const BalancedRowPlanes& planes) noexcept
      : rule_(rule), source_(source), planes_(planes) {}

  // At an own-colour column the row holds the own colour and the rows
  // above and below hold green; at a green column the row holds green and
  // the rows above and below the missing colour.
  template <bool OwnSite>
  Column load(std::int32_t c) const noexcept {
    const std::int32_t rowGain = OwnSite ? rule_.ownGain : rule_.greenGain;
    const std::int32_t pairGain = OwnSite ? rule_.greenGain : rule_.missingGain;
    return {balanced(rowGain, source_.row[c]),
            mean(balanced(pairGain, source_.above[c]),
                 balanced(pairGain, source_.below[c]))};
  }

  // Column c from itself and its left and right neighbour columns.
  template <bool OwnSite>
  void emit(std::int32_t c, const Column& left, const Column& here,
            const Column& right) const noexcept {
    const std::int32_t horizontalMean = mean(left.sample, right.sample);
    std::int32_t own, missing, green;
    if constexpr (OwnSite) {
      own = here.sample;
      green = mean(here.verticalMean, horizontalMean);
      missing = mean(left.verticalMean, right.verticalMean);
    } else {
      green = here.sample;
      own = horizontalMean;
      missing = here.verticalMean;
    }
    store(c, own, missing, green);
  }

  // A one-column row: both horizontal neighbours are the column itself.
  void emitSingleColumn() const noexcept {
    const std::uint8_t p = source_.above[0], x = source_.row[0], n = source_.below[0];
    const std::int32_t missing =
        mean(balanced(rule_.missingGain, p), balanced(rule_.missingGain, n));
    if (rule_.ownColourFirst) {
      const std::int32_t verticalGreen =
          mean(balanced(rule_.greenGain, p), balanced(rule_.greenGain, n));
      store(0, balanced(rule_.ownGain, x), missing,
            mean(verticalGreen, balanced(rule_.greenGain, x)));
    } else {
      store(0, balanced(rule_.ownGain, x), missing, balanced(rule_.greenGain, x));
    }
  }

  // Columns in pairs (even, odd): the site kind alternates with the column
  // parity, so each kind has its own code and no column tests its kind.
  // Each column is loaded once; the last three are carried along.
  template <bool OwnFirst>
  void emitPairs(std::int32_t width) const noexcept {
    constexpr bool kEven = OwnFirst;  // site kind of even columns
    constexpr bool kOdd = !OwnFirst;
    Column left = load<kOdd>(1);  // column 0 mirrors its left neighbour
    Column here = load<kEven>(0);
    Column right = load<kOdd>(1);
    std::int32_t c = 0;
    for (; c + 3 < width; c += 2) {
      const Column next = load<kEven>(c + 2);
      emit<kEven>(c, left, here, right);
      emit<kOdd>(c + 1, here, right, next);
      left = right;
      here = next;
      right = load<kOdd>(c + 3);
    }
    // Two or three columns remain; the last mirrors its right neighbour.
    if (c + 2 == width) {
      emit<kEven>(c, left, here, right);
      emit<kOdd>(c + 1, here, right, here);
    } else {
      const Column next = load<kEven>(c + 2);
      emit<kEven>(c, left, here, right);
      emit<kOdd>(c + 1, here, right, next);
      emit<kEven>(c + 2, right, next, right);
    }
  }

 private:
  void store(std::int32_t c, std::int32_t own, std::int32_t missing,
             std::int32_t green) const noexcept {
    planes_.own[c] = static_cast<std::uint8_t>(own);
    planes_.missing[c] = static_cast<std::uint8_t>(missing);
    planes_.green[c] = static_cast<std::uint8_t>(green);
    // |weight| <= 2^24 and samples <= 255: the sum stays below 2^34.
    const std::int64_t sum =
        rule_.ownWeight * own + rule_.missingWeight * missing + rule_.greenWeight * green;
    planes_.intensity[c] = static_cast<std::uint8_t>(
        std::clamp<std::int64_t>(sum >> 8, 0, 255));  // arithmetic shift
  }

  // Copies, not references: the byte stores may alias anything the caller
  // passed, and a local copy lets the compiler keep these in registers.
  const BalancedRowRule rule_;
  const BalancedRowSource source_;
  const BalancedRowPlanes planes_;
};

}  // namespace

void demosaicBalancedRow(const BalancedRowRule& rule, const BalancedRowSource& source,
                         std::int32_t width, const BalancedRowPlanes& planes) noexcept {
  const RowWriter writer(rule, source, planes);
  if (width == 1)
    writer.emitSingleColumn();
  else if (rule.ownColourFirst)
    writer.emitPairs<true>(width);
  else
    writer.emitPairs<false>(width);
}

}  // namespace pxl::whitebalance
