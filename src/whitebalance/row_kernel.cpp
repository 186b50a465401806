#include "whitebalance/row_kernel.h"

#include <algorithm>
#include <cstring>

#include "frame/compiler.h"
#if PXL_ARCH_X86_64
#include <emmintrin.h>
#endif

#include "bayer/model.h"

namespace pxl::whitebalance {

void buildBalanceTables(const std::int32_t (&gains)[3], const std::int64_t (&weights)[3],
                        BalanceTables& tables) noexcept {
  for (int colour = 0; colour < 3; ++colour)
    for (std::int32_t x = 0; x < 256; ++x) {
      // The gain is at most 65536, so the product stays below 2^24; the
      // weight at most 2^24 in magnitude, so this one below 2^32.
      tables.balanced[colour][x] =
          static_cast<std::uint8_t>(std::min<std::int32_t>(255, (gains[colour] * x) >> 8));
      tables.weighted[colour][x] = weights[colour] * x;
    }
  tables.weightsFit16Bits = true;
  for (int colour = 0; colour < 3; ++colour) {
    tables.gainFactor[colour] = static_cast<std::uint16_t>(std::min(gains[colour], 65535));
    const bool fits = weights[colour] >= -32768 && weights[colour] <= 32767;
    tables.weightsFit16Bits = tables.weightsFit16Bits && fits;
    tables.weight16[colour] = fits ? static_cast<std::int16_t>(weights[colour]) : std::int16_t{0};
  }
}

namespace {

using bayer::mean;

// clamp((W_R * red + W_G * green + W_B * blue) >> 8, 0, 255): three terms
// below 2^32 in magnitude, exact in 64 bits, arithmetic shift.
std::uint8_t intensityOf(const BalanceTables& tables, std::uint32_t red, std::uint32_t green,
                         std::uint32_t blue) noexcept {
  const std::int64_t sum = tables.weighted[kRedIndex][red] +
                           tables.weighted[kGreenIndex][green] +
                           tables.weighted[kBlueIndex][blue];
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

#if PXL_ARCH_X86_64
// Rows of at least two vectors, sixteen columns at a time. Each vector of
// the current row and each vector of vertical means is formed once; the
// neighbour columns come from the vectors before and after by byte shifts,
// so every chunk carries the previous one along. Lanes alternate between
// the two site kinds, and a lane mask picks each plane's value: no lane
// tests its kind.
class VectorRowWriter {
 public:
  static constexpr std::int32_t kLanes = 16;

  VectorRowWriter(const BalanceTables& tables, BalancedRowClass rowClass,
                  const BalancedRowSource& source, const BalancedRowPlanes& planes) noexcept
      : tables_(tables), source_(source), planes_(planes), redRow_(rowClass.redRow) {
    const int own = rowClass.redRow ? kRedIndex : kBlueIndex;
    const int missing = rowClass.redRow ? kBlueIndex : kRedIndex;
    const bool first = rowClass.ownColourFirst;
    // The gains of the row's samples and of the vertical pairs at even and
    // odd columns: own-colour sites balance the row with the own colour's
    // gain and the pair with green's; green sites green and the missing one.
    rowGains_ = alternating(tables.gainFactor[first ? own : kGreenIndex],
                            tables.gainFactor[first ? kGreenIndex : own]);
    pairGains_ = alternating(tables.gainFactor[first ? kGreenIndex : missing],
                             tables.gainFactor[first ? missing : kGreenIndex]);
    ownSites_ = first ? _mm_set1_epi16(0x00ff) : _mm_set1_epi16(static_cast<short>(0xff00));
    weightsRG_ = alternating16(tables.weight16[kRedIndex], tables.weight16[kGreenIndex]);
    weightB_ = alternating16(tables.weight16[kBlueIndex], 0);
  }

  // Columns 0 .. width - 1, width >= 2 * kLanes.
  void run(std::int32_t width) const noexcept {
    Chunk here = load(source_.above, source_.row, source_.below, 0);
    // Column 0's left neighbour mirrors column 1.
    Chunk before{_mm_slli_si128(here.sample, 14), _mm_slli_si128(here.vertical, 14)};
    std::int32_t c = 0;
    for (; c + 2 * kLanes <= width; c += kLanes) {
      const Chunk next = load(source_.above, source_.row, source_.below, c + kLanes);
      write(c, emit(before, here, next));
      before = here;
      here = next;
    }
    // 0 to 15 columns remain after `here`. They go through a small copy of
    // the rows, followed by the mirrored column width - 2 in place of
    // column width, so nothing past the row is read.
    const std::int32_t rest = width - c - kLanes;
    alignas(16) std::uint8_t copy[3][kLanes] = {};
    const std::uint8_t* rows[3] = {source_.above, source_.row, source_.below};
    for (int r = 0; r < 3; ++r) {
      std::memcpy(copy[r], rows[r] + c + kLanes, static_cast<std::size_t>(rest));
      copy[r][rest] = rows[r][width - 2];
    }
    const Chunk last = load(copy[0], copy[1], copy[2], 0);
    write(c, emit(before, here, last));
    if (rest == 0) return;
    const Chunk none{_mm_setzero_si128(), _mm_setzero_si128()};  // lanes past the row
    alignas(16) std::uint8_t out[4][kLanes];
    std::uint8_t* const outRows[4] = {out[0], out[1], out[2], out[3]};
    store(outRows, 0, emit(here, last, none));
    std::uint8_t* const planes[4] = {planes_.r, planes_.g, planes_.b, planes_.i};
    for (int p = 0; p < 4; ++p)
      std::memcpy(planes[p] + c + kLanes, out[p], static_cast<std::size_t>(rest));
  }

 private:
  // Balanced samples of the current row and means of the balanced vertical
  // pairs, sixteen columns.
  struct Chunk {
    __m128i sample;
    __m128i vertical;
  };

  struct Pixels {
    __m128i r, g, b, i;
  };

  static __m128i alternating(std::uint16_t even, std::uint16_t odd) noexcept {
    return _mm_set1_epi32(static_cast<int>(even | std::uint32_t{odd} << 16));
  }
  static __m128i alternating16(std::int16_t even, std::int16_t odd) noexcept {
    return alternating(static_cast<std::uint16_t>(even), static_cast<std::uint16_t>(odd));
  }

  static __m128i load16(const std::uint8_t* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }

  // min(255, (G * x) >> 8) per byte, G by column parity: (x << 8) * F >> 16
  // in 16-bit lanes, then limited to 255 and packed.
  static __m128i balance(__m128i x, __m128i gains) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(255);
    const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, x), gains);
    const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, x), gains);
    return _mm_packus_epi16(_mm_sub_epi16(low, _mm_subs_epu16(low, limit)),
                            _mm_sub_epi16(high, _mm_subs_epu16(high, limit)));
  }

  Chunk load(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
             std::int32_t c) const noexcept {
    // The byte average rounds up: the rounded mean m(a, b).
    return {balance(load16(row + c), rowGains_),
            _mm_avg_epu8(balance(load16(above + c), pairGains_),
                         balance(load16(below + c), pairGains_))};
  }

  static __m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) noexcept {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
  }

  // Lane k of `here` with lane k - 1 and k + 1 of the 48 lanes before,
  // here and after.
  static __m128i leftOf(__m128i before, __m128i here) noexcept {
    return _mm_or_si128(_mm_slli_si128(here, 1), _mm_srli_si128(before, 15));
  }
  static __m128i rightOf(__m128i here, __m128i after) noexcept {
    return _mm_or_si128(_mm_srli_si128(here, 1), _mm_slli_si128(after, 15));
  }

  // The four planes of the chunk `here` between its neighbour chunks.
  PXL_ALWAYS_INLINE Pixels emit(const Chunk& before, const Chunk& here,
                                     const Chunk& after) const noexcept {
    const __m128i left = leftOf(before.sample, here.sample);
    const __m128i right = rightOf(here.sample, after.sample);
    const __m128i leftPair = leftOf(before.vertical, here.vertical);
    const __m128i rightPair = rightOf(here.vertical, after.vertical);
    const __m128i horizontal = _mm_avg_epu8(left, right);
    const __m128i own = select(ownSites_, here.sample, horizontal);
    const __m128i green =
        select(ownSites_, _mm_avg_epu8(here.vertical, horizontal), here.sample);
    const __m128i missing =
        select(ownSites_, _mm_avg_epu8(leftPair, rightPair), here.vertical);
    Pixels p{redRow_ ? own : missing, green, redRow_ ? missing : own, _mm_setzero_si128()};
    p.i = intensity(p);
    return p;
  }

  __m128i intensity(const Pixels& p) const noexcept {
    if (!tables_.weightsFit16Bits) {
      alignas(16) std::uint8_t r[kLanes], g[kLanes], b[kLanes], i[kLanes];
      _mm_store_si128(reinterpret_cast<__m128i*>(r), p.r);
      _mm_store_si128(reinterpret_cast<__m128i*>(g), p.g);
      _mm_store_si128(reinterpret_cast<__m128i*>(b), p.b);
      for (int k = 0; k < kLanes; ++k) i[k] = intensityOf(tables_, r[k], g[k], b[k]);
      return _mm_load_si128(reinterpret_cast<const __m128i*>(i));
    }
    // W_R * r + W_G * g and W_B * b from 16-bit pairs, exact in 32 bits
    // (each term below 2^23 in magnitude); packing saturates to 16 bits
    // and then to 0 .. 255, which is the clamp.
    const __m128i zero = _mm_setzero_si128();
    const __m128i rg0 = _mm_unpacklo_epi8(p.r, p.g), rg1 = _mm_unpackhi_epi8(p.r, p.g);
    const __m128i b0 = _mm_unpacklo_epi8(p.b, zero), b1 = _mm_unpackhi_epi8(p.b, zero);
    const auto four = [&](__m128i rg, __m128i b) {
      const __m128i sum = _mm_add_epi32(_mm_madd_epi16(rg, weightsRG_),
                                        _mm_madd_epi16(b, weightB_));
      return _mm_srai_epi32(sum, 8);
    };
    const __m128i low =
        _mm_packs_epi32(four(_mm_unpacklo_epi8(rg0, zero), _mm_unpacklo_epi16(b0, zero)),
                        four(_mm_unpackhi_epi8(rg0, zero), _mm_unpackhi_epi16(b0, zero)));
    const __m128i high =
        _mm_packs_epi32(four(_mm_unpacklo_epi8(rg1, zero), _mm_unpacklo_epi16(b1, zero)),
                        four(_mm_unpackhi_epi8(rg1, zero), _mm_unpackhi_epi16(b1, zero)));
    return _mm_packus_epi16(low, high);
  }

  static void store(std::uint8_t* const (&rows)[4], std::int32_t c, const Pixels& p) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[0] + c), p.r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[1] + c), p.g);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[2] + c), p.b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[3] + c), p.i);
  }

  void write(std::int32_t c, const Pixels& p) const noexcept {
    std::uint8_t* const rows[4] = {planes_.r, planes_.g, planes_.b, planes_.i};
    store(rows, c, p);
  }

  const BalanceTables& tables_;
  const BalancedRowSource source_;
  const BalancedRowPlanes planes_;
  const bool redRow_;
  __m128i rowGains_, pairGains_, ownSites_, weightsRG_, weightB_;
};
#endif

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

}  // namespace

void demosaicBalancedRow(const BalanceTables& tables, BalancedRowClass rowClass,
                         const BalancedRowSource& source, std::int32_t width,
                         const BalancedRowPlanes& planes) noexcept {
#if PXL_ARCH_X86_64
  if (width >= 2 * VectorRowWriter::kLanes) {
    VectorRowWriter(tables, rowClass, source, planes).run(width);
    return;
  }
#endif
  if (rowClass.redRow)
    demosaicRow<true>(tables, rowClass.ownColourFirst, source, width, planes);
  else
    demosaicRow<false>(tables, rowClass.ownColourFirst, source, width, planes);
}

}  // namespace pxl::whitebalance
