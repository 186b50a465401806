// The AVX2 row kernels: 32 columns per step, finished with the 16- and
// 8-column SSE steps (VEX-encoded here). This file alone is compiled with
// AVX2 enabled; everything in it except the table has internal linkage, so
// none of its code can be merged into or inlined by baseline code. The
// table is only read after the CPU record reported AVX2.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "bayer/kernels/kernel_set.h"
#include "bayer/kernels/kernels.h"
#include "bayer/kernels/steps128.h"
#include "bayer/kernels/table_of.h"
#include "bayer/model.h"
#include "frame/compiler.h"
#include "frame/rows.h"

namespace pxl::bayer::kernels {

namespace {

struct Steps256 : Steps128 {
  static constexpr int widest = 32;

  static __m256i load32(Row p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store32(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static __m256i green32(const GreenRows& g, std::int32_t i) {
    const __m256i outer = _mm256_avg_epu8(load32(g.outerA + i), load32(g.outerB + i));
    return _mm256_avg_epu8(load32(g.middle + i), outer);
  }
  static __m256i colour32(Row row, std::int32_t width, std::int32_t i, bool paired) {
    const __m256i v = load32(row + i);
    return paired ? _mm256_avg_epu8(v, load32(row + width + i)) : v;
  }

  template <int N>
  static void split(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::split<N>(evenDst, oddDst, src, i);
    } else {
      const __m256i v = load32(src + i);
      const __m256i a = _mm256_avg_epu8(load32(src + i - 1), load32(src + i + 1));
      const __m256i oddLanes = _mm256_set1_epi16(static_cast<short>(0xFF00));
      store32(evenDst + i, _mm256_blendv_epi8(v, a, oddLanes));
      store32(oddDst + i, _mm256_blendv_epi8(a, v, oddLanes));
    }
  }

  template <int N>
  static void blend(Row outerA, Row outerB, Row middle, std::uint8_t* dst, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::blend<N>(outerA, outerB, middle, dst, i);
    } else {
      const __m256i outer = _mm256_avg_epu8(load32(outerA + i), load32(outerB + i));
      store32(dst + i, _mm256_avg_epu8(load32(middle + i), outer));
    }
  }

  template <int N>
  static void average(Row a, Row b, std::uint8_t* out, std::int32_t i) {
    if constexpr (N != 32) Steps128::average<N>(a, b, out, i);
    else store32(out + i, _mm256_avg_epu8(load32(a + i), load32(b + i)));
  }

  static __m256i greyLanes(__m256i b, __m256i g, __m256i r, const Weights& w) {
    const __m256i rg =
        _mm256_adds_epu16(_mm256_mullo_epi16(r, _mm256_set1_epi16(static_cast<short>(w.red))),
                          _mm256_mullo_epi16(g, _mm256_set1_epi16(static_cast<short>(w.green))));
    const __m256i bw = _mm256_mullo_epi16(b, _mm256_set1_epi16(static_cast<short>(w.blue)));
    return _mm256_srli_epi16(_mm256_adds_epu16(rg, bw), 8);
  }

  // WR * r + WB * b in one multiply-add of byte pairs (r, b) with the
  // weights as signed bytes: exact when WR and WB are at most 127 and
  // WR + WB at most 128, as for the usual luma weights, since then the sum
  // is at most 128 * 255 and the instruction's signed saturation never
  // acts. WG * g is added in 16 bits, where the whole sum (at most
  // 257 * 255) fits.
  static bool redBluePairFits(const Weights& w) {
    return w.red <= 127 && w.blue <= 127 && w.red + w.blue <= 128;
  }
  static __m256i greyLanesPaired(__m256i rb, __m256i g, __m256i redBlueWeights,
                                 __m256i greenWeight) {
    const __m256i sum =
        _mm256_add_epi16(_mm256_maddubs_epi16(rb, redBlueWeights), _mm256_mullo_epi16(g, greenWeight));
    return _mm256_srli_epi16(sum, 8);
  }

  // Unpacking and packing both work within 128-bit lanes, so the bytes
  // come back in their original order.
  template <Pair P, int N>
  static void grey(const GreySources<P>& s, std::uint8_t* dst, const Weights& w, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::grey<P, N>(s, dst, w, i);
    } else {
      const __m256i zero = _mm256_setzero_si256();
      const __m256i b = colour32(s.blue(), s.width, i, P == Pair::Blue);
      const __m256i g = green32(s.green, i);
      const __m256i r = colour32(s.red(), s.width, i, P == Pair::Red);
      const __m256i gLo = _mm256_unpacklo_epi8(g, zero), gHi = _mm256_unpackhi_epi8(g, zero);
      __m256i lo, hi;
      if (redBluePairFits(w)) {
        const __m256i rbWeights = _mm256_set1_epi16(static_cast<short>(w.red | (w.blue << 8)));
        const __m256i gWeight = _mm256_set1_epi16(static_cast<short>(w.green));
        lo = greyLanesPaired(_mm256_unpacklo_epi8(r, b), gLo, rbWeights, gWeight);
        hi = greyLanesPaired(_mm256_unpackhi_epi8(r, b), gHi, rbWeights, gWeight);
      } else {
        lo = greyLanes(_mm256_unpacklo_epi8(b, zero), gLo, _mm256_unpacklo_epi8(r, zero), w);
        hi = greyLanes(_mm256_unpackhi_epi8(b, zero), gHi, _mm256_unpackhi_epi8(r, zero), w);
      }
      store32(dst + i, _mm256_packus_epi16(lo, hi));
    }
  }

  // The in-lane unpacks leave pels 0-7 and 16-23 in one register and 8-15
  // and 24-31 in the other; the 128-bit permutes restore pel order.
  template <Pair P, int N>
  static void pack16(const PackSources<P>& s, std::uint8_t* out, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::pack16<P, N>(s, out, i);
    } else {
      const __m256i zero = _mm256_setzero_si256();
      const __m256i r = _mm256_and_si256(colour32(s.red, s.width, i, P == Pair::Red),
                                         _mm256_set1_epi8(static_cast<char>(0xF8)));
      const __m256i g =
          _mm256_and_si256(green32(s.green, i), _mm256_set1_epi8(static_cast<char>(0xFC)));
      const __m256i b =
          _mm256_and_si256(_mm256_srli_epi16(colour32(s.blue, s.width, i, P == Pair::Blue), 3),
                           _mm256_set1_epi8(0x1F));
      const __m256i lo = _mm256_or_si256(_mm256_unpacklo_epi8(b, r),
                                         _mm256_slli_epi16(_mm256_unpacklo_epi8(g, zero), 3));
      const __m256i hi = _mm256_or_si256(_mm256_unpackhi_epi8(b, r),
                                         _mm256_slli_epi16(_mm256_unpackhi_epi8(g, zero), 3));
      std::uint8_t* o = out + 2 * static_cast<std::ptrdiff_t>(i);  // 64-bit
      store32(o, _mm256_permute2x128_si256(lo, hi, 0x20));
      store32(o + 32, _mm256_permute2x128_si256(lo, hi, 0x31));
    }
  }

  template <Pair P, int N>
  static void pack32(const PackSources<P>& s, std::uint8_t* out, std::int32_t i) {
    if constexpr (N != 32) {
      Steps128::pack32<P, N>(s, out, i);
    } else {
      const __m256i zero = _mm256_setzero_si256();
      const __m256i r = colour32(s.red, s.width, i, P == Pair::Red);
      const __m256i g = green32(s.green, i);
      const __m256i b = colour32(s.blue, s.width, i, P == Pair::Blue);
      const __m256i bgLo = _mm256_unpacklo_epi8(b, g), r0Lo = _mm256_unpacklo_epi8(r, zero);
      const __m256i bgHi = _mm256_unpackhi_epi8(b, g), r0Hi = _mm256_unpackhi_epi8(r, zero);
      // Pels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27, 12-15 | 28-31.
      const __m256i q0 = _mm256_unpacklo_epi16(bgLo, r0Lo), q1 = _mm256_unpackhi_epi16(bgLo, r0Lo);
      const __m256i q2 = _mm256_unpacklo_epi16(bgHi, r0Hi), q3 = _mm256_unpackhi_epi16(bgHi, r0Hi);
      std::uint8_t* o = out + 4 * static_cast<std::ptrdiff_t>(i);  // 64-bit
      store32(o, _mm256_permute2x128_si256(q0, q1, 0x20));
      store32(o + 32, _mm256_permute2x128_si256(q2, q3, 0x20));
      store32(o + 64, _mm256_permute2x128_si256(q0, q1, 0x31));
      store32(o + 96, _mm256_permute2x128_si256(q2, q3, 0x31));
    }
  }
};

// The greyscale demosaic in one pass (greyscaleFromMosaic), with no
// scratch rows. The rows between the first and the last go in blocks of
// eight (or two), each block in strips of 32 columns: within a strip, each mosaic
// row's horizontal pass is computed once and kept in registers for the
// output rows that use it. The first and the last row, and rows left
// over after the blocks, take the same strips one row at a time.
namespace mosaic {

// A mosaic row's 32 columns after the horizontal pass, before sorting by
// colour: the samples, and the rounded mean of each column's two
// horizontal neighbours (the gap value wherever the column's sample is
// the other colour).
struct Horizontal {
  __m256i sample, between;
};

// Which ends of the row a strip touches.
enum Ends : int { inner = 0, leftEnd = 1, rightEnd = 2 };

// The first and the last column have one horizontal neighbour; their gap
// copies it, which is the mean of that neighbour with itself. Strips at an
// end of the row build that neighbour row from the samples themselves
// (shifted by one column, the one neighbour on the outside) and read
// nothing outside the row.
template <int E>
PXL_ALWAYS_INLINE Horizontal horizontalOf(Row row, std::int32_t i) {
  const Row p = row + i;
  const __m256i v = Steps256::load32(p);
  __m256i left, right;
  if constexpr (E == inner) {
    left = Steps256::load32(p - 1);
    right = Steps256::load32(p + 1);
  } else {
    // v shifted up one column (column 0 zero) and down one (column 31 zero).
    const __m256i up = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
    const __m256i down = _mm256_alignr_epi8(_mm256_permute2x128_si256(v, v, 0x81), v, 1);
    const __m256i column0 = _mm256_setr_epi64x(0xFF, 0, 0, 0);
    const __m256i column31 = _mm256_setr_epi64x(0, 0, 0, static_cast<long long>(0xFF00000000000000ull));
    left = (E & leftEnd) != 0 ? _mm256_or_si256(up, _mm256_and_si256(down, column0))
                              : Steps256::load32(p - 1);
    right = (E & rightEnd) != 0 ? _mm256_or_si256(down, _mm256_and_si256(up, column31))
                                : Steps256::load32(p + 1);
  }
  return {v, _mm256_avg_epu8(left, right)};
}

// Calls f.operator()<E>(i) for each strip of a row: 32 columns each, a
// width that is no multiple of 32 ending with a strip that overlaps the
// one before it.
template <typename F>
PXL_ALWAYS_INLINE void forEachStrip(std::int32_t width, F&& f) {
  if (width == 32) {
    f.template operator()<leftEnd | rightEnd>(0);
    return;
  }
  f.template operator()<leftEnd>(0);
  for (std::int32_t i = 32; width - i > 32; i += 32) f.template operator()<inner>(i);
  f.template operator()<rightEnd>(width - 32);
}

// What stays the same for a whole call.
struct Call {
  // The lanes where a red row's own colour is a gap, and a blue row's.
  __m256i redGaps, blueGaps;
  // The paired route: the general weights for the first and last rows.
  __m256i redBlueWeights, greenWeight;
  // The difference route: weights on the lanes of one column parity each
  // (own colour, missing colour, green minus 256) for red and blue rows.
  __m256i redOwn[2], redMissing[2], blueOwn[2], blueMissing[2], green[2];
  Weights w;  // the general route
  std::int32_t p0, p1, height;
};

// Which sums a route forms.
enum class Route {
  General,     // each product in 16 bits
  Paired,      // red and blue by one byte-pair multiply-add
  Difference,  // green plus a signed byte correction, all by multiply-adds
};

// The three colours of output row m's 32 pixels from the horizontal
// passes of rows m - 1 (`up`), m and m + 1 (`down`); at the first and the
// last row `up` and `down` are both the one neighbour row. The neighbour
// rows' own colour sits at the columns where row m's own colour is a gap
// (`gaps`), so the vertical means can be taken before sorting by colour:
// the byte-wise mean commutes with picking lanes.
template <Route R, int P0>
PXL_ALWAYS_INLINE void greyRow(const Horizontal& up, const Horizontal& mid, const Horizontal& down,
                               bool red, bool blendGreen, const Call& c, std::uint8_t* out) {
  const __m256i gaps = red ? c.redGaps : c.blueGaps;
  const __m256i samples = _mm256_avg_epu8(up.sample, down.sample);
  const __m256i betweens = _mm256_avg_epu8(up.between, down.between);
  if constexpr (R == Route::Difference) {
    // At the lanes where row m has its own sample (not `gaps`): own colour
    // mid.sample, missing colour `betweens`, green m(mid.between,
    // samples); at the gap lanes: mid.between, `samples` and
    // m(mid.sample, betweens). Each sum W_own * own + W_missing * missing
    // + (WG - 256) * green stays within 16 bits (route condition), and
    // grey = green + (sum >> 8) since the 256 * green left out is a
    // multiple of 256. The gap lanes' weights sit on the other byte of
    // each pair, so the two sums cover alternate pixels; the high byte of
    // each 16-bit sum is its correction.
    const __m256i gSample = blendGreen ? _mm256_avg_epu8(mid.between, samples) : mid.between;
    const __m256i gGap = blendGreen ? _mm256_avg_epu8(mid.sample, betweens) : mid.sample;
    // Index 0: the weights on even columns, 1: on odd columns.
    const int gapParity = ownColourAtEvenColumns(red ? 0 : 1, P0) ? 1 : 0;
    const __m256i* own = red ? c.redOwn : c.blueOwn;
    const __m256i* missing = red ? c.redMissing : c.blueMissing;
    const __m256i sampleSum =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(mid.sample, own[1 - gapParity]),
                                          _mm256_maddubs_epi16(betweens, missing[1 - gapParity])),
                         _mm256_maddubs_epi16(gSample, c.green[1 - gapParity]));
    const __m256i gapSum =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(mid.between, own[gapParity]),
                                          _mm256_maddubs_epi16(samples, missing[gapParity])),
                         _mm256_maddubs_epi16(gGap, c.green[gapParity]));
    const __m256i evenSum = gapParity == 1 ? sampleSum : gapSum;
    const __m256i oddSum = gapParity == 1 ? gapSum : sampleSum;
    const __m256i oddLanes = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i correction =
        _mm256_blendv_epi8(_mm256_srli_epi16(evenSum, 8), oddSum, oddLanes);
    const __m256i g = _mm256_blendv_epi8(gSample, gGap, gaps);
    Steps256::store32(out, _mm256_add_epi8(g, correction));
  } else {
    const __m256i ownColour = _mm256_blendv_epi8(mid.sample, mid.between, gaps);
    const __m256i ownGreen = _mm256_blendv_epi8(mid.between, mid.sample, gaps);
    const __m256i missing = _mm256_blendv_epi8(betweens, samples, gaps);
    const __m256i g =
        blendGreen ? _mm256_avg_epu8(ownGreen, _mm256_blendv_epi8(samples, betweens, gaps))
                   : ownGreen;
    const __m256i r = red ? ownColour : missing;
    const __m256i b = red ? missing : ownColour;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i gLo = _mm256_unpacklo_epi8(g, zero), gHi = _mm256_unpackhi_epi8(g, zero);
    __m256i lo, hi;
    if constexpr (R == Route::Paired) {
      lo = Steps256::greyLanesPaired(_mm256_unpacklo_epi8(r, b), gLo, c.redBlueWeights,
                                     c.greenWeight);
      hi = Steps256::greyLanesPaired(_mm256_unpackhi_epi8(r, b), gHi, c.redBlueWeights,
                                     c.greenWeight);
    } else {
      lo = Steps256::greyLanes(_mm256_unpacklo_epi8(b, zero), gLo, _mm256_unpacklo_epi8(r, zero),
                               c.w);
      hi = Steps256::greyLanes(_mm256_unpackhi_epi8(b, zero), gHi, _mm256_unpackhi_epi8(r, zero),
                               c.w);
    }
    Steps256::store32(out, _mm256_packus_epi16(lo, hi));
  }
}

// Rows mBegin .. mEnd - 1 one at a time, any of them the first or the last
// row.
template <Route R, int P0>
void singleRows(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t mBegin,
                std::int32_t mEnd, std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
  const auto row = [&](std::int32_t r) { return frame::rowAt(src, r, srcStride); };
  forEachStrip(width, [&]<int E>(std::int32_t i) {
    Horizontal up = horizontalOf<E>(row(mBegin > 0 ? mBegin - 1 : 1), i);
    Horizontal mid = horizontalOf<E>(row(mBegin), i);
    for (std::int32_t m = mBegin; m < mEnd; ++m) {
      const Horizontal down = m + 1 < c.height ? horizontalOf<E>(row(m + 1), i) : up;
      greyRow<R, P0>(up, mid, down, isRedRow(m + c.p1), m != 0 && m != c.height - 1, c,
                 frame::rowAt(dst, m, dstStride) + i);
      up = mid;
      mid = down;
    }
  });
}

// A block of `Rows` rows m0 .. m0 + Rows - 1 (an even count), all between
// the first and the last; `firstRed` tells whether row m0 is a red row.
template <Route R, int P0, int Rows, bool FirstRed>
void block(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t m0,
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
      greyRow<R, P0>(up, mid, down, FirstRed == ((j & 1) == 0), true, c,
                 first + static_cast<std::ptrdiff_t>(j) * dstStride + i);
      up = mid;
      mid = down;
    }
  });
}

template <Route R, int P0, int Rows>
void rowsOf(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t height,
               std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
  // Row 0, then blocks from row 1 while they end before the last row.
  singleRows<R, P0>(src, srcStride, width, 0, 1, dst, dstStride, c);
  std::int32_t m = 1;
  const bool firstRed = isRedRow(1 + c.p1);
  for (; height - 1 - m >= Rows; m += Rows) {
    if (firstRed) block<R, P0, Rows, true>(src, srcStride, width, m, dst, dstStride, c);
    else block<R, P0, Rows, false>(src, srcStride, width, m, dst, dstStride, c);
  }
  singleRows<R, P0>(src, srcStride, width, m, height, dst, dstStride, c);
}

// Whether `rows` rows `stride` bytes apart put more than `most` of their
// cache lines at one column into one set of a 64-set first-level cache
// (64-byte lines): a strip of a block keeps the lines of ten mosaic rows
// and eight output rows in use at once, and with strides such as 4096
// they all share one set and evict each other between strips.
bool crowdsCacheSets(std::int32_t stride, int rows, int most) {
  std::array<int, 64> inSet{};
  for (int j = 0; j < rows; ++j) {
    const auto line = static_cast<std::uint64_t>(static_cast<std::int64_t>(j) * stride) >> 6;
    if (++inSet[line & 63] > most) return true;
  }
  return false;
}

// The column phase as a constant, so that every lane choice is one; blocks
// of eight rows, or of two where eight would crowd the cache.
template <Route R, int P0>
void rowsIn(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t height,
            std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
  if (crowdsCacheSets(srcStride, 10, 4) || crowdsCacheSets(dstStride, 8, 4))
    rowsOf<R, P0, 2>(src, srcStride, width, height, dst, dstStride, c);
  else
    rowsOf<R, P0, 8>(src, srcStride, width, height, dst, dstStride, c);
}

template <Route R>
void greyscale(Row src, std::int32_t srcStride, std::int32_t width, std::int32_t height,
               std::uint8_t* dst, std::int32_t dstStride, const Call& c) {
  if (c.p0 == 1) rowsIn<R, 1>(src, srcStride, width, height, dst, dstStride, c);
  else rowsIn<R, 0>(src, srcStride, width, height, dst, dstStride, c);
}

// Weight w on the bytes of one column parity (0 even, 1 odd), as the
// signed byte multipliers of a multiply-add.
__m256i onParity(std::int32_t w, int parity) {
  const auto byte =
      static_cast<std::uint16_t>(static_cast<std::uint8_t>(static_cast<std::int8_t>(w)));
  return _mm256_set1_epi16(static_cast<short>(parity == 0 ? byte : byte << 8));
}

// The difference route's condition: WR and WB as signed bytes, WG - 256
// too, and every partial sum within 16 bits (at most 128 * 255 either way).
bool differenceFits(const Weights& w) {
  return w.red <= 127 && w.blue <= 127 && w.red + w.blue <= 128 && w.green >= 128 &&
         w.green <= 256;
}

void greyscaleFromMosaic(Row src, std::int32_t srcStride, std::int32_t width,
                         std::int32_t height, std::int32_t p0, std::int32_t p1,
                         std::uint8_t* dst, std::int32_t dstStride, std::uint32_t wr,
                         std::uint32_t wg, std::uint32_t wb) {
  const Weights w{wr, wg, wb};
  const __m256i oddLanes = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const __m256i evenLanes = _mm256_set1_epi16(0x00FF);
  // A red row (index 0) has its own colour at even columns when p0 is 1.
  const bool redOwnEven = ownColourAtEvenColumns(0, p0);
  const auto r = static_cast<std::int32_t>(wr), b = static_cast<std::int32_t>(wb);
  const std::int32_t g = static_cast<std::int32_t>(wg) - 256;
  const Call c{redOwnEven ? oddLanes : evenLanes,
               redOwnEven ? evenLanes : oddLanes,
               _mm256_set1_epi16(static_cast<short>(wr | (wb << 8))),
               _mm256_set1_epi16(static_cast<short>(wg)),
               {onParity(r, 0), onParity(r, 1)},
               {onParity(b, 0), onParity(b, 1)},
               {onParity(b, 0), onParity(b, 1)},
               {onParity(r, 0), onParity(r, 1)},
               {onParity(g, 0), onParity(g, 1)},
               w,
               p0,
               p1,
               height};
  if (differenceFits(w))
    greyscale<Route::Difference>(src, srcStride, width, height, dst, dstStride, c);
  else if (Steps256::redBluePairFits(w))
    greyscale<Route::Paired>(src, srcStride, width, height, dst, dstStride, c);
  else
    greyscale<Route::General>(src, srcStride, width, height, dst, dstStride, c);
}

}  // namespace mosaic

}  // namespace

extern const KernelTable avx2Kernels;
const KernelTable avx2Kernels =
    withGreyscaleFromMosaic(tableOf<KernelSet<Steps256>>(), mosaic::greyscaleFromMosaic);

}  // namespace pxl::bayer::kernels
