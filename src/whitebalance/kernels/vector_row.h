// The vector row loop shared by the SIMD kernels, over a set of vector
// steps V (Steps128 in steps128.h, Steps256 in avx2.cpp) of V::kLanes
// columns. Rows of at least two vectors run V::kLanes columns at a time;
// each vector of the current row and each vector of vertical means is
// formed once, and the neighbour columns come from the vectors before and
// after by byte shifts, so every chunk carries the previous one along.
// Lanes alternate between the two site kinds, and a lane mask picks each
// plane's value: no lane tests its kind. Internal linkage, like the steps.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/compiler.h"
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/kernels/scalar_row.h"

namespace pxl::whitebalance::kernels {
namespace {

// How a row's intensity sums are formed, from the call's weights:
//   Narrow16: every W_c in 0 .. 257 and their sum at most 257, so every
//             sum W_R * R + W_G * G + W_B * B is at most 257 * 255 = 65535
//             and fits 16 bits unsigned, and the shifted sum needs no clamp;
//   Wide32:   every W_c fits 16 bits signed: 32-bit sums of 16-bit products;
//   PerLane:  wider weights: each lane by the scalar sum.
enum class IntensityForm { Narrow16, Wide32, PerLane };

inline IntensityForm intensityFormOf(const BalanceTables& tables) noexcept {
  if (!tables.weightsFit16Bits) return IntensityForm::PerLane;
  std::int32_t sum = 0;
  bool narrow = true;
  for (const std::int16_t w : tables.weight16) {
    narrow = narrow && w >= 0;
    sum += w;
  }
  return narrow && sum <= 257 ? IntensityForm::Narrow16 : IntensityForm::Wide32;
}

// Whether a balanced product (x << 8) * F >> 16 can pass 32767, the
// largest value the signed saturating pack keeps: below F = 32768 it stays
// at most 255 * 32767 / 256 < 32767, so the pack alone clamps to 255.
inline bool gainsNeedLimit(const BalanceTables& tables) noexcept {
  for (const std::uint16_t f : tables.gainFactor)
    if (f > 32767) return true;
  return false;
}

// The row loop for one row colour, gain range and intensity form, so that
// no lane and no chunk tests any of them.
template <typename V, bool RedRow, bool LimitGains, IntensityForm Form>
class VectorRowWriter {
  using Reg = typename V::Reg;
  using Link = typename V::Link;

 public:
  static constexpr std::int32_t kLanes = V::kLanes;

  VectorRowWriter(const BalanceTables& tables, bool ownColourFirst,
                  const BalancedRowSource& source, const BalancedRowPlanes& planes) noexcept
      : tables_(tables), source_(source), planes_(planes) {
    constexpr int own = RedRow ? kRedIndex : kBlueIndex;
    constexpr int missing = RedRow ? kBlueIndex : kRedIndex;
    const bool first = ownColourFirst;
    // The gains of the row's samples and of the vertical pairs at even and
    // odd columns: own-colour sites balance the row with the own colour's
    // gain and the pair with green's; green sites green and the missing one.
    rowGains_ = alternating(tables.gainFactor[first ? own : kGreenIndex],
                            tables.gainFactor[first ? kGreenIndex : own]);
    pairGains_ = alternating(tables.gainFactor[first ? kGreenIndex : missing],
                             tables.gainFactor[first ? missing : kGreenIndex]);
    ownSites_ = first ? V::set1_16(0x00ff) : V::set1_16(static_cast<short>(0xff00));
    if constexpr (Form == IntensityForm::Narrow16) {
      weights_[0] = V::set1_16(tables.weight16[kRedIndex]);
      weights_[1] = V::set1_16(tables.weight16[kGreenIndex]);
      weights_[2] = V::set1_16(tables.weight16[kBlueIndex]);
    } else {
      weights_[0] = alternating16(tables.weight16[kRedIndex], tables.weight16[kGreenIndex]);
      weights_[1] = alternating16(tables.weight16[kBlueIndex], 0);
    }
  }

  // Columns 0 .. width - 1, width >= 2 * kLanes.
  void run(std::int32_t width) const noexcept {
    Chunk here = load(source_.above, source_.row, source_.below, 0);
    // Column 0's left neighbour mirrors column 1.
    Links before{V::mirrorLink(here.sample), V::mirrorLink(here.vertical)};
    std::int32_t c = 0;
    for (; c + 2 * kLanes <= width; c += kLanes) {
      const Chunk next = load(source_.above, source_.row, source_.below, c + kLanes);
      const Links after = linksOf(here, next);
      write(c, emit(before, here, after));
      before = after;
      here = next;
    }
    // 0 to kLanes - 1 columns remain after `here`. They go through a small
    // copy of the rows, followed by the mirrored column width - 2 in place
    // of column width, so nothing past the row is read.
    const std::int32_t rest = width - c - kLanes;
    alignas(32) std::uint8_t copy[3][kLanes] = {};
    const std::uint8_t* rows[3] = {source_.above, source_.row, source_.below};
    for (int r = 0; r < 3; ++r) {
      std::memcpy(copy[r], rows[r] + c + kLanes, static_cast<std::size_t>(rest));
      copy[r][rest] = rows[r][width - 2];
    }
    const Chunk last = load(copy[0], copy[1], copy[2], 0);
    const Links after = linksOf(here, last);
    write(c, emit(before, here, after));
    if (rest == 0) return;
    const Chunk none{V::zero(), V::zero()};  // lanes past the row
    alignas(32) std::uint8_t out[4][kLanes];
    std::uint8_t* const outRows[4] = {out[0], out[1], out[2], out[3]};
    store(outRows, 0, emit(after, last, linksOf(last, none)));
    std::uint8_t* const planes[4] = {planes_.r, planes_.g, planes_.b, planes_.i};
    for (int p = 0; p < 4; ++p)
      std::memcpy(planes[p] + c + kLanes, out[p], static_cast<std::size_t>(rest));
  }

 private:
  // Balanced samples of the current row and means of the balanced vertical
  // pairs, kLanes columns.
  struct Chunk {
    Reg sample;
    Reg vertical;
  };

  // What two neighbouring chunks share for the neighbour columns across
  // their boundary (V::link); each boundary's is formed once.
  struct Links {
    Link sample;
    Link vertical;
  };

  struct Pixels {
    Reg r, g, b, i;
  };

  static Links linksOf(const Chunk& a, const Chunk& b) noexcept {
    return {V::link(a.sample, b.sample), V::link(a.vertical, b.vertical)};
  }

  static Reg alternating(std::uint16_t even, std::uint16_t odd) noexcept {
    return V::set1_32(even | std::uint32_t{odd} << 16);
  }
  static Reg alternating16(std::int16_t even, std::int16_t odd) noexcept {
    return alternating(static_cast<std::uint16_t>(even), static_cast<std::uint16_t>(odd));
  }

  PXL_ALWAYS_INLINE Chunk load(const std::uint8_t* above, const std::uint8_t* row,
                               const std::uint8_t* below, std::int32_t c) const noexcept {
    // The byte average rounds up: the rounded mean m(a, b).
    return {V::template balance<LimitGains>(V::load(row + c), rowGains_),
            V::avg(V::template balance<LimitGains>(V::load(above + c), pairGains_),
                   V::template balance<LimitGains>(V::load(below + c), pairGains_))};
  }

  // The four planes of the chunk `here` between the links to its
  // neighbour chunks.
  PXL_ALWAYS_INLINE Pixels emit(const Links& before, const Chunk& here,
                                const Links& after) const noexcept {
    const Reg left = V::leftOf(before.sample, here.sample);
    const Reg right = V::rightOf(here.sample, after.sample);
    const Reg leftPair = V::leftOf(before.vertical, here.vertical);
    const Reg rightPair = V::rightOf(here.vertical, after.vertical);
    const Reg horizontal = V::avg(left, right);
    const Reg own = V::select(ownSites_, here.sample, horizontal);
    const Reg green = V::select(ownSites_, V::avg(here.vertical, horizontal), here.sample);
    const Reg missing = V::select(ownSites_, V::avg(leftPair, rightPair), here.vertical);
    Pixels p{RedRow ? own : missing, green, RedRow ? missing : own, V::zero()};
    if constexpr (Form == IntensityForm::Narrow16)
      p.i = V::intensity16(p.r, p.g, p.b, weights_);
    else if constexpr (Form == IntensityForm::Wide32)
      p.i = V::intensity32(p.r, p.g, p.b, weights_[0], weights_[1]);
    else
      p.i = intensityPerLane(p);
    return p;
  }

  // Weights beyond 16 bits: each lane by the scalar sum.
  Reg intensityPerLane(const Pixels& p) const noexcept {
    alignas(32) std::uint8_t r[kLanes], g[kLanes], b[kLanes], i[kLanes];
    V::store(r, p.r);
    V::store(g, p.g);
    V::store(b, p.b);
    for (int k = 0; k < kLanes; ++k) i[k] = intensityOf(tables_, r[k], g[k], b[k]);
    return V::load(i);
  }

  static void store(std::uint8_t* const (&rows)[4], std::int32_t c, const Pixels& p) noexcept {
    V::store(rows[0] + c, p.r);
    V::store(rows[1] + c, p.g);
    V::store(rows[2] + c, p.b);
    V::store(rows[3] + c, p.i);
  }

  void write(std::int32_t c, const Pixels& p) const noexcept {
    std::uint8_t* const rows[4] = {planes_.r, planes_.g, planes_.b, planes_.i};
    store(rows, c, p);
  }

  const BalanceTables& tables_;
  // Copies, not references: the byte stores may alias anything the caller
  // passed, and local copies let the compiler keep these in registers.
  const BalancedRowSource source_;
  const BalancedRowPlanes planes_;
  Reg rowGains_, pairGains_, ownSites_;
  Reg weights_[3];
};

template <typename V, bool RedRow, bool LimitGains>
void runVectorRow(IntensityForm form, const BalanceTables& tables, bool ownColourFirst,
                  const BalancedRowSource& source, std::int32_t width,
                  const BalancedRowPlanes& planes) noexcept {
  switch (form) {
    case IntensityForm::Narrow16:
      VectorRowWriter<V, RedRow, LimitGains, IntensityForm::Narrow16>(tables, ownColourFirst,
                                                                     source, planes)
          .run(width);
      return;
    case IntensityForm::Wide32:
      VectorRowWriter<V, RedRow, LimitGains, IntensityForm::Wide32>(tables, ownColourFirst,
                                                                   source, planes)
          .run(width);
      return;
    case IntensityForm::PerLane:
      VectorRowWriter<V, RedRow, LimitGains, IntensityForm::PerLane>(tables, ownColourFirst,
                                                                  source, planes)
          .run(width);
      return;
  }
}

template <typename V, bool RedRow>
void runVectorRow(const BalanceTables& tables, bool ownColourFirst,
                  const BalancedRowSource& source, std::int32_t width,
                  const BalancedRowPlanes& planes) noexcept {
  const IntensityForm form = intensityFormOf(tables);
  if (gainsNeedLimit(tables))
    runVectorRow<V, RedRow, true>(form, tables, ownColourFirst, source, width, planes);
  else
    runVectorRow<V, RedRow, false>(form, tables, ownColourFirst, source, width, planes);
}

// The narrowest row that V's steps run: two vectors.
template <typename V>
constexpr std::int32_t kVectorRowWidth = 2 * V::kLanes;

// Rows of two vectors or more through V, narrower ones through Narrow (a
// kernel of fewer lanes, or the scalar row code).
template <typename V, auto Narrow>
void vectorBalancedRow(const BalanceTables& tables, BalancedRowClass rowClass,
                       const BalancedRowSource& source, std::int32_t width,
                       const BalancedRowPlanes& planes) noexcept {
  if (width < kVectorRowWidth<V>)
    Narrow(tables, rowClass, source, width, planes);
  else if (rowClass.redRow)
    runVectorRow<V, true>(tables, rowClass.ownColourFirst, source, width, planes);
  else
    runVectorRow<V, false>(tables, rowClass.ownColourFirst, source, width, planes);
}

}  // namespace
}  // namespace pxl::whitebalance::kernels
