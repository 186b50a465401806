// The greyscale demosaic in one pass (greyscaleFromMosaic), with no
// scratch rows, written once over an operation set O (src/frame/simd/).
// The rows between the first and the last go in blocks of eight (or two),
// each block in strips of 16 * O::kLanes columns: within a strip, each
// mosaic row's horizontal pass is computed once and kept in registers for
// the output rows that use it. The first and the last row, and rows left
// over after the blocks, take the same strips one row at a time.
//
// Internal linkage, like the operation sets: each kernel file instantiates
// its own copy (MosaicRows<O>::greyscaleFromMosaic) with its own options.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/pair.h"
#include "bayer/kernels/simd_rows.h"
#include "bayer/model.h"
#include "frame/compiler.h"
#include "frame/rows.h"

namespace pxl::bayer::kernels {
namespace {

// Byte 31 and byte 32 set: loaded from 32 - n, the last of n bytes is set;
// from 32, the first.
alignas(64) constexpr std::uint8_t kEndColumnMasks[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF,
    0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Whether `rows` rows `stride` bytes apart put more than `most` of their
// cache lines at one column into one set of a 64-set first-level cache
// (64-byte lines): a strip of a block keeps the lines of ten mosaic rows
// and eight output rows in use at once, and with strides such as 4096
// they all share one set and evict each other between strips.
inline bool crowdsCacheSets(std::int32_t stride, int rows, int most) {
  std::array<int, 64> inSet{};
  for (int j = 0; j < rows; ++j) {
    const auto line = static_cast<std::uint64_t>(static_cast<std::int64_t>(j) * stride) >> 6;
    if (++inSet[line & 63] > most) return true;
  }
  return false;
}

// Which sums a route forms.
enum class Route {
  General,     // each product in 16 bits
  Paired,      // red and blue by one byte-pair multiply-add
  Difference,  // green plus a signed byte correction, all by multiply-adds
};

// The difference route's condition: WR and WB as signed bytes, WG - 256
// too, and every partial sum within 16 bits (at most 128 * 255 either way).
inline bool differenceFits(const Weights& w) {
  return w.red <= 127 && w.blue <= 127 && w.red + w.blue <= 128 && w.green >= 128 &&
         w.green <= 256;
}

template <typename O>
struct MosaicRows {
  using V = typename O::V;
  using S = Steps<O, 16 * O::kLanes>;
  static constexpr int kColumns = 16 * O::kLanes;

  // A mosaic row's columns of a strip after the horizontal pass, before
  // sorting by colour: the samples, and the rounded mean of each column's
  // two horizontal neighbours (the gap value wherever the column's sample
  // is the other colour).
  struct Horizontal {
    V sample, between;
  };

  // Which ends of the row a strip touches.
  enum Ends : int { inner = 0, leftEnd = 1, rightEnd = 2 };

  // The first and the last column have one horizontal neighbour; their gap
  // copies it, which is the mean of that neighbour with itself. Strips at
  // an end of the row build that neighbour row from the samples themselves
  // (shifted by one column, the one neighbour on the outside) and read
  // nothing outside the row.
  template <int E>
  PXL_ALWAYS_INLINE static Horizontal horizontalOf(Row row, std::int32_t i) {
    const Row p = row + i;
    const V v = O::load(p, 16);
    V left, right;
    if constexpr (E == inner) {
      left = O::load(p - 1, 16);
      right = O::load(p + 1, 16);
    } else {
      // v moved up one column (column 0 zero) and down one (the last zero).
      const V up = O::template shiftRowUp<1>(v);
      const V down = O::template shiftRowDown<1>(v);
      const V first = O::load(kEndColumnMasks + 32, 16);
      const V last = O::load(kEndColumnMasks + 32 - kColumns, 16);
      left = (E & leftEnd) != 0 ? O::orBits(up, O::andBits(down, first)) : O::load(p - 1, 16);
      right = (E & rightEnd) != 0 ? O::orBits(down, O::andBits(up, last)) : O::load(p + 1, 16);
    }
    return {v, O::avgU8(left, right)};
  }

  // Calls f.operator()<E>(i) for each strip of a row: kColumns each, a
  // width that is no multiple of kColumns ending with a strip that
  // overlaps the one before it.
  template <typename F>
  PXL_ALWAYS_INLINE static void forEachStrip(std::int32_t width, F&& f) {
    if (width == kColumns) {
      f.template operator()<leftEnd | rightEnd>(0);
      return;
    }
    f.template operator()<leftEnd>(0);
    for (std::int32_t i = kColumns; width - i > kColumns; i += kColumns)
      f.template operator()<inner>(i);
    f.template operator()<rightEnd>(width - kColumns);
  }

  // What stays the same for a whole call.
  struct Call {
    // The lanes where a red row's own colour is a gap, and a blue row's.
    V redGaps, blueGaps;
    // The paired route: red and blue weights as byte pairs, green's.
    V redBlueWeights, greenWeight;
    // The difference route: weights on the bytes of one column parity each
    // (own colour, missing colour, green minus 256) for red and blue rows.
    V redOwn[2], redMissing[2], blueOwn[2], blueMissing[2], green[2];
    Weights w;  // the general route
    std::int32_t p0, p1, height;
  };

  // The three colours of output row m's pixels from the horizontal passes
  // of rows m - 1 (`up`), m and m + 1 (`down`); at the first and the last
  // row `up` and `down` are both the one neighbour row. The neighbour rows'
  // own colour sits at the columns where row m's own colour is a gap
  // (`gaps`), so the vertical means can be taken before sorting by colour:
  // the byte-wise mean commutes with picking lanes.
  // Sixteen * kLanes grey bytes to out: by streaming stores when St and out
  // is at a 16-byte boundary (a strip overlapping the one before may not
  // be; the bytes it writes twice are the same either way).
  template <bool St>
  PXL_ALWAYS_INLINE static void storeGrey(std::uint8_t* out, V v) {
    if constexpr (St) {
      if ((reinterpret_cast<std::uintptr_t>(out) & 15) == 0) {
        O::stream16(out, 16, v);
        return;
      }
    }
    O::store16(out, 16, v);
  }

  template <Route R, int P0, bool St>
  PXL_ALWAYS_INLINE static void greyRow(const Horizontal& up, const Horizontal& mid,
                                        const Horizontal& down, bool red, bool blendGreen,
                                        const Call& c, std::uint8_t* out) {
    const V gaps = red ? c.redGaps : c.blueGaps;
    const V samples = O::avgU8(up.sample, down.sample);
    const V betweens = O::avgU8(up.between, down.between);
    if constexpr (R == Route::Difference) {
      // At the lanes where row m has its own sample (not `gaps`): own
      // colour mid.sample, missing colour `betweens`, green m(mid.between,
      // samples); at the gap lanes: mid.between, `samples` and
      // m(mid.sample, betweens). Each sum W_own * own + W_missing * missing
      // + (WG - 256) * green stays within 16 bits (route condition), and
      // grey = green + (sum >> 8) since the 256 * green left out is a
      // multiple of 256. The gap lanes' weights sit on the other byte of
      // each pair, so the two sums cover alternate pixels; the high byte of
      // each 16-bit sum is its correction.
      const V gSample = blendGreen ? O::avgU8(mid.between, samples) : mid.between;
      const V gGap = blendGreen ? O::avgU8(mid.sample, betweens) : mid.sample;
      // Index 0: the weights on even columns, 1: on odd columns.
      const int gapParity = ownColourAtEvenColumns(red ? 0 : 1, P0) ? 1 : 0;
      const V* own = red ? c.redOwn : c.blueOwn;
      const V* missing = red ? c.redMissing : c.blueMissing;
      const V sampleSum = O::add16(O::add16(O::maddubs16(mid.sample, own[1 - gapParity]),
                                            O::maddubs16(betweens, missing[1 - gapParity])),
                                   O::maddubs16(gSample, c.green[1 - gapParity]));
      const V gapSum = O::add16(O::add16(O::maddubs16(mid.between, own[gapParity]),
                                         O::maddubs16(samples, missing[gapParity])),
                                O::maddubs16(gGap, c.green[gapParity]));
      const V evenSum = gapParity == 1 ? sampleSum : gapSum;
      const V oddSum = gapParity == 1 ? gapSum : sampleSum;
      const V oddLanes = O::set16(0xFF00);
      const V correction = O::selectBytes(oddLanes, oddSum, O::template srli16<8>(evenSum));
      const V g = O::selectBytes(gaps, gGap, gSample);
      storeGrey<St>(out, O::add8(g, correction));
    } else {
      const V ownColour = O::selectBytes(gaps, mid.between, mid.sample);
      const V ownGreen = O::selectBytes(gaps, mid.sample, mid.between);
      const V missing = O::selectBytes(gaps, samples, betweens);
      const V g = blendGreen ? O::avgU8(ownGreen, O::selectBytes(gaps, betweens, samples))
                             : ownGreen;
      const V r = red ? ownColour : missing;
      const V b = red ? missing : ownColour;
      if constexpr (R == Route::Paired) {
        const V zero = O::zero();
        const V gLo = O::unpackLo8(g, zero), gHi = O::unpackHi8(g, zero);
        const V lo = S::greyLanesPaired(O::unpackLo8(r, b), gLo, c.redBlueWeights, c.greenWeight);
        const V hi = S::greyLanesPaired(O::unpackHi8(r, b), gHi, c.redBlueWeights, c.greenWeight);
        storeGrey<St>(out, O::packus16(lo, hi));
      } else {
        storeGrey<St>(out, S::greyProducts(b, g, r, c.w));
      }
    }
  }

  // Rows mBegin .. mEnd - 1 one at a time, any of them the first or the
  // last row.
  template <Route R, int P0, bool St>
  static void singleRows(Row src, std::int32_t srcStride, std::int32_t width,
                         std::int32_t mBegin, std::int32_t mEnd, std::uint8_t* dst,
                         std::int32_t dstStride, const Call& c) {
    const auto row = [&](std::int32_t r) { return frame::rowAt(src, r, srcStride); };
    forEachStrip(width, [&]<int E>(std::int32_t i) {
      Horizontal up = horizontalOf<E>(row(mBegin > 0 ? mBegin - 1 : 1), i);
      Horizontal mid = horizontalOf<E>(row(mBegin), i);
      for (std::int32_t m = mBegin; m < mEnd; ++m) {
        const Horizontal down = m + 1 < c.height ? horizontalOf<E>(row(m + 1), i) : up;
        greyRow<R, P0, St>(up, mid, down, isRedRow(m + c.p1), m != 0 && m != c.height - 1, c,
                       frame::rowAt(dst, m, dstStride) + i);
        up = mid;
        mid = down;
      }
    });
  }

  // A block of `Rows` rows m0 .. m0 + Rows - 1 (an even count), all between
  // the first and the last; `FirstRed` tells whether row m0 is a red row.
  template <Route R, int P0, bool St, int Rows, bool FirstRed>
  static void block(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t m0,
                    std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
    const Row top = frame::rowAt(src, m0 - 1, srcStride);
    std::uint8_t* const first = frame::rowAt(dst, m0, dstStride);
    forEachStrip(width, [&]<int E>(std::int32_t i) {
      Horizontal up = horizontalOf<E>(top, i);
      Horizontal mid = horizontalOf<E>(top + srcStride, i);
      PXL_UNROLL(8)
      for (std::int32_t j = 0; j < Rows; ++j) {
        const Horizontal down =
            horizontalOf<E>(top + static_cast<std::ptrdiff_t>(j + 2) * srcStride, i);
        greyRow<R, P0, St>(up, mid, down, FirstRed == ((j & 1) == 0), true, c,
                       first + static_cast<std::ptrdiff_t>(j) * dstStride + i);
        up = mid;
        mid = down;
      }
    });
  }

  template <Route R, int P0, bool St, int Rows>
  static void rowsOf(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t height,
                     std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
    // Row 0, then blocks from row 1 while they end before the last row.
    singleRows<R, P0, St>(src, srcStride, width, 0, 1, dst, dstStride, c);
    std::int32_t m = 1;
    const bool firstRed = isRedRow(1 + c.p1);
    for (; height - 1 - m >= Rows; m += Rows) {
      if (firstRed) block<R, P0, St, Rows, true>(src, srcStride, width, m, dst, dstStride, c);
      else block<R, P0, St, Rows, false>(src, srcStride, width, m, dst, dstStride, c);
    }
    singleRows<R, P0, St>(src, srcStride, width, m, height, dst, dstStride, c);
  }

  // The column phase as a constant, so that every lane choice is one;
  // blocks of eight rows, or of two where eight would crowd the cache.
  template <Route R, int P0, bool St>
  static void rowsIn(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t height,
                     std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
    if (crowdsCacheSets(srcStride, 10, 4) || crowdsCacheSets(dstStride, 8, 4))
      rowsOf<R, P0, St, 2>(src, srcStride, width, height, dst, dstStride, c);
    else
      rowsOf<R, P0, St, 8>(src, srcStride, width, height, dst, dstStride, c);
  }

  template <Route R, bool St>
  static void greyscale(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t height,
                        std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
    if (c.p0 == 1) rowsIn<R, 1, St>(src, srcStride, width, height, dst, dstStride, c);
    else rowsIn<R, 0, St>(src, srcStride, width, height, dst, dstStride, c);
  }

  // Weight w on the bytes of one column parity (0 even, 1 odd), as the
  // signed byte multipliers of a multiply-add.
  static V onParity(std::int32_t w, int parity) {
    const auto byte =
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(static_cast<std::int8_t>(w)));
    return O::set16(parity == 0 ? byte : byte << 8);
  }

  // The kernel, with ordinary stores or (St, where the set has them) with
  // streaming stores. Only the difference route, the one of the usual
  // luma weights, streams: the other routes keep ordinary stores, so that
  // the library holds one copy of their rows.
  template <bool St>
  static void greyscaleFromMosaicOf(Row src, std::int32_t srcStride, std::int32_t width,
                                    std::int32_t height, std::int32_t p0, std::int32_t p1,
                                    std::uint8_t* dst, std::int32_t dstStride, std::uint32_t wr,
                                    std::uint32_t wg, std::uint32_t wb) {
    const Weights w{wr, wg, wb};
    const V oddLanes = O::set16(0xFF00);
    const V evenLanes = O::set16(0x00FF);
    // A red row (index 0) has its own colour at even columns when p0 is 1.
    const bool redOwnEven = ownColourAtEvenColumns(0, p0);
    const auto r = static_cast<std::int32_t>(wr), b = static_cast<std::int32_t>(wb);
    const std::int32_t g = static_cast<std::int32_t>(wg) - 256;
    const Call c{redOwnEven ? oddLanes : evenLanes,
                 redOwnEven ? evenLanes : oddLanes,
                 O::set16(static_cast<int>(wr | (wb << 8))),
                 O::set16(static_cast<int>(wg)),
                 {onParity(r, 0), onParity(r, 1)},
                 {onParity(b, 0), onParity(b, 1)},
                 {onParity(b, 0), onParity(b, 1)},
                 {onParity(r, 0), onParity(r, 1)},
                 {onParity(g, 0), onParity(g, 1)},
                 w,
                 p0,
                 p1,
                 height};
    if constexpr (kByteMultiplyAdds<O>) {
      if (differenceFits(w)) {
        greyscale<Route::Difference, St>(src, srcStride, width, height, dst, dstStride, c);
        return;
      }
      if (S::redBluePairFits(w)) {
        greyscale<Route::Paired, false>(src, srcStride, width, height, dst, dstStride, c);
        return;
      }
    }
    greyscale<Route::General, false>(src, srcStride, width, height, dst, dstStride, c);
  }
  static constexpr GreyscaleFromMosaic greyscaleFromMosaic = greyscaleFromMosaicOf<false>;
  static constexpr GreyscaleFromMosaic greyscaleFromMosaicStreaming =
      greyscaleFromMosaicOf<O::kStreamingStores>;
};

}  // namespace
}  // namespace pxl::bayer::kernels
