// The AVX2 row kernels: 32 columns per step, finished with the 16- and
// 8-column SSE2 steps (VEX-encoded here), and the one-pass greyscale
// kernel. This file alone is compiled with AVX2 enabled; everything in it
// except the table has internal linkage, so none of its code can be merged
// into or inlined by baseline code. The table is only read after the
// processor record reported AVX2.
#include "frame/compiler.h"

#if PXL_ARCH_X86_64

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/simd_rows.h"
#include "bayer/kernels/table_of.h"
#include "bayer/model.h"
#include "frame/rows.h"
#include "frame/simd/avx2.h"
#include "frame/simd/sse2.h"

namespace pxl::bayer::kernels {

namespace {

using Avx2Steps = Steps<simd::Avx2, 32>;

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
  const __m256i v = simd::Avx2::load(p, 16);
  __m256i left, right;
  if constexpr (E == inner) {
    left = simd::Avx2::load(p - 1, 16);
    right = simd::Avx2::load(p + 1, 16);
  } else {
    // v shifted up one column (column 0 zero) and down one (column 31 zero).
    const __m256i up = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
    const __m256i down = _mm256_alignr_epi8(_mm256_permute2x128_si256(v, v, 0x81), v, 1);
    const __m256i column0 = _mm256_setr_epi64x(0xFF, 0, 0, 0);
    const __m256i column31 = _mm256_setr_epi64x(0, 0, 0, static_cast<long long>(0xFF00000000000000ull));
    left = (E & leftEnd) != 0 ? _mm256_or_si256(up, _mm256_and_si256(down, column0))
                              : simd::Avx2::load(p - 1, 16);
    right = (E & rightEnd) != 0 ? _mm256_or_si256(down, _mm256_and_si256(up, column31))
                                : simd::Avx2::load(p + 1, 16);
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
    simd::Avx2::store16(out, 16, _mm256_add_epi8(g, correction));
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
      lo = Avx2Steps::greyLanesPaired(_mm256_unpacklo_epi8(r, b), gLo, c.redBlueWeights,
                                     c.greenWeight);
      hi = Avx2Steps::greyLanesPaired(_mm256_unpackhi_epi8(r, b), gHi, c.redBlueWeights,
                                     c.greenWeight);
    } else {
      lo = Avx2Steps::greyLanes(_mm256_unpacklo_epi8(b, zero), gLo, _mm256_unpacklo_epi8(r, zero),
                               c.w);
      hi = Avx2Steps::greyLanes(_mm256_unpackhi_epi8(b, zero), gHi, _mm256_unpackhi_epi8(r, zero),
                               c.w);
    }
    simd::Avx2::store16(out, 16, _mm256_packus_epi16(lo, hi));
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
  else if (Avx2Steps::redBluePairFits(w))
    greyscale<Route::Paired>(src, srcStride, width, height, dst, dstStride, c);
  else
    greyscale<Route::General>(src, srcStride, width, height, dst, dstStride, c);
}

}  // namespace mosaic

}  // namespace

extern const KernelTable avx2Kernels;
const KernelTable avx2Kernels = withGreyscaleFromMosaic(
    tableOf<SimdRows<simd::Avx2, simd::Sse2>>(), mosaic::greyscaleFromMosaic);

}  // namespace pxl::bayer::kernels

#endif  // PXL_ARCH_X86_64
