// The scalar row code: the plain reference every vector kernel is compared
// with, and the code the vector kernels run on rows too narrow for their
// vectors. Internal linkage: each kernel file instantiates its own copy
// with its own target flags, so no code built for a wider instruction set
// can be shared with, or inlined into, baseline code.
#pragma once

#include <algorithm>
#include <cstdint>

#include "bayer/model.h"
#include "whitebalance/kernels/kernels.h"

namespace pxl::whitebalance::kernels {
namespace {

using bayer::mean;

// clamp((W_R * red + W_G * green + W_B * blue) >> 8, 0, 255): weights at
// most 2^24 in magnitude, so three terms below 2^32 in magnitude, exact in
// 64 bits, arithmetic shift.
std::uint8_t intensityOf(const BalanceTables& tables, std::uint32_t red, std::uint32_t green,
                         std::uint32_t blue) noexcept {
  const std::int64_t sum = tables.weight[kRedIndex] * red + tables.weight[kGreenIndex] * green +
                           tables.weight[kBlueIndex] * blue;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(sum >> 8, 0, 255));
}

// Everything one column contributes to its neighbours: the balanced sample
// of the current row and the mean of the balanced vertical pair.
struct Column {
  std::uint32_t sample;
  std::uint32_t verticalMean;
};

template <bool RedRow>
class RowWriter {
  static constexpr int kOwn = RedRow ? kRedIndex : kBlueIndex;
  static constexpr int kMissing = RedRow ? kBlueIndex : kRedIndex;

 public:
  RowWriter(const BalanceTables& tables, const BalancedRowSource& source,
            const BalancedRowPlanes& planes) noexcept
      : tables_(tables), source_(source), planes_(planes) {}

  // At an own-colour column the row holds the own colour and the rows
  // above and below hold green; at a green column the row holds green and
  // the rows above and below the missing colour.
  template <bool OwnSite>
  Column load(std::int32_t c) const noexcept {
    const std::uint8_t* rowTable = tables_.balanced[OwnSite ? kOwn : kGreenIndex];
    const std::uint8_t* pairTable = tables_.balanced[OwnSite ? kGreenIndex : kMissing];
    return {rowTable[source_.row[c]],
            mean(pairTable[source_.above[c]], pairTable[source_.below[c]])};
  }

  // Column c from itself and its left and right neighbour columns.
  template <bool OwnSite>
  void emit(std::int32_t c, const Column& left, const Column& here,
            const Column& right) const noexcept {
    const std::uint32_t horizontalMean = mean(left.sample, right.sample);
    if constexpr (OwnSite)
      store(c, here.sample, mean(left.verticalMean, right.verticalMean),
            mean(here.verticalMean, horizontalMean));
    else
      store(c, horizontalMean, here.verticalMean, here.sample);
  }

  // A one-column row: both horizontal neighbours are the column itself.
  void emitSingleColumn(bool ownColourFirst) const noexcept {
    const std::uint8_t p = source_.above[0], x = source_.row[0], n = source_.below[0];
    const std::uint8_t* own = tables_.balanced[kOwn];
    const std::uint8_t* missing = tables_.balanced[kMissing];
    const std::uint8_t* green = tables_.balanced[kGreenIndex];
    const std::uint32_t missingMean = mean(missing[p], missing[n]);
    if (ownColourFirst)
      store(0, own[x], missingMean, mean(mean(green[p], green[n]), green[x]));
    else
      store(0, own[x], missingMean, green[x]);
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
  void store(std::int32_t c, std::uint32_t own, std::uint32_t missing,
             std::uint32_t green) const noexcept {
    const std::uint32_t red = RedRow ? own : missing, blue = RedRow ? missing : own;
    planes_.r[c] = static_cast<std::uint8_t>(red);
    planes_.g[c] = static_cast<std::uint8_t>(green);
    planes_.b[c] = static_cast<std::uint8_t>(blue);
    planes_.i[c] = intensityOf(tables_, red, green, blue);
  }

  const BalanceTables& tables_;
  // Copies, not references: the byte stores may alias anything the caller
  // passed, and local copies let the compiler keep these in registers.
  const BalancedRowSource source_;
  const BalancedRowPlanes planes_;
};

template <bool RedRow>
void demosaicRow(const BalanceTables& tables, bool ownColourFirst,
                 const BalancedRowSource& source, std::int32_t width,
                 const BalancedRowPlanes& planes) noexcept {
  const RowWriter<RedRow> writer(tables, source, planes);
  if (width == 1)
    writer.emitSingleColumn(ownColourFirst);
  else if (ownColourFirst)
    writer.template emitPairs<true>(width);
  else
    writer.template emitPairs<false>(width);
}

// Any width >= 1, one column at a time.
void scalarBalancedRow(const BalanceTables& tables, BalancedRowClass rowClass,
                       const BalancedRowSource& source, std::int32_t width,
                       const BalancedRowPlanes& planes) noexcept {
  if (rowClass.redRow)
    demosaicRow<true>(tables, rowClass.ownColourFirst, source, width, planes);
  else
    demosaicRow<false>(tables, rowClass.ownColourFirst, source, width, planes);
}

}  // namespace
}  // namespace pxl::whitebalance::kernels
