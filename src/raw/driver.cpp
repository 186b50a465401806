// Two shapes of work. Without demosaic (SAMPLES16 of any source, every
// output of a monochrome one) each source row is unpacked, levelled and
// stored on its own; the 16-bit outputs do this in the output row itself
// and need no scratch. With demosaic each source row once unpacked and
// levelled gets its horizontal pass into a ring of three (own colour,
// green) row pairs; each output row then takes its own colour, its missing
// colour (the mean of the rows above and below) and its green (the blend
// of three rows) from the ring by the rules of the model in pxl/bayer.h.
#include "raw/driver.h"

#include <cstdint>

#include "frame/cleanup.h"
#include "frame/simd/streaming.h"
#include "pxl/raw.h"
#include "raw/colour.h"
#include "raw/formats.h"
#include "raw/gradient_window.h"

namespace pxl::raw {

namespace {

using U16 = std::uint16_t;

// Row r of an image: base + r * stride, formed as an unsigned address so
// that no argument value makes a signed overflow (r and stride are
// non-negative for every checked call).
template <typename T>
T* rowOf(T* base, std::int32_t r, std::int64_t stride) noexcept {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(base) +
                            static_cast<std::uintptr_t>(static_cast<std::uint64_t>(r) *
                                                        static_cast<std::uint64_t>(stride));
  return reinterpret_cast<T*>(at);
}

template <typename T>
T* planeRow(const Call& call, int plane, std::int32_t r) noexcept {
  return rowOf(static_cast<T*>(call.planes[plane]), r, call.outStride);
}

// Source row r unpacked and levelled into `out`.
void samplesOf(const Call& call, const kernels::KernelTable& k, std::int32_t r, U16* out) {
  k.unpack[call.unpacking](rowOf(call.data, r, call.stride), call.width, call.bits, out);
  if (call.levelsApply) k.balance(out, out, call.width, call.levels[r & 1]);
}

// No demosaic: one source row to one output row.
// (A curve's table, when the call has one, maps each row before it is
// stored; the stores then leave the values as they are.)
Status samplesRows(const Call& call, const kernels::KernelTable& k, std::int32_t first,
                   std::int32_t end) {
  const std::int64_t tableElements = curveScratchElements(call.quality);
  if (is16BitFormat(call.format) && tableElements == 0) {
    const U16* curve = curveTableOf(call.quality, nullptr);
    for (std::int32_t r = first; r < end; ++r) {
      U16* out = planeRow<U16>(call, 0, r);
      samplesOf(call, k, r, out);
      if (curve != nullptr) k.curveRow(out, out, call.width, curve);
      if (call.scale.full16 != 0) k.storePlane16(out, out, call.width, call.scale);
    }
    return statusOk;
  }
  return frame::withCleanupList<1>([&](auto& list) -> Status {
    const std::int64_t rowElements = scratchRowElements(call.width);
    std::uint8_t* bytes = nullptr;
    if (!list.create(2 * (rowElements + tableElements), &bytes)) return list.status();
    U16* row = reinterpret_cast<U16*>(bytes);
    const U16* curve = curveTableOf(call.quality, row + rowElements);
    for (std::int32_t r = first; r < end; ++r) {
      if (is16BitFormat(call.format)) {
        U16* out = planeRow<U16>(call, 0, r);
        samplesOf(call, k, r, out);
        k.curveRow(out, out, call.width, curve);
        continue;
      }
      samplesOf(call, k, r, row);
      if (curve != nullptr) k.curveRow(row, row, call.width, curve);
      k.storePlane8(row, planeRow<std::uint8_t>(call, 0, r), call.width, call.scale);
    }
    return statusOk;
  });
}

// The scratch rows of a demosaic.
struct DemosaicRows {
  U16* own[3];    // the ring: horizontal own colour of source row j at j % 3
  U16* green[3];  // and its horizontal green
  U16* samples;   // one source row unpacked and levelled
  U16* missing;   // the missing colour of the output row
  U16* blended;   // the blended green of the output row
  U16* grey;      // the grey of the output row
  U16* stage[3];  // the red, green and blue after the colour stage
  const U16* curve;  // the output curve's table, or null
};
constexpr int kDemosaicRowCount = 10;
constexpr int kStageRowCount = 3;

bool isRedRow(const Call& call, std::int32_t r) noexcept { return ((r + call.p1) & 1) == 0; }

// The horizontal pass of source row j: its own colour into `own`, its
// green into its ring slot.
void prepareRow(const Call& call, const kernels::KernelTable& k, const DemosaicRows& s,
                std::int32_t j, U16* own) {
  samplesOf(call, k, j, s.samples);
  const int slot = j % 3;
  const bool ownAtEven = isRedRow(call, j) == (call.p0 == 1);
  if (ownAtEven)
    k.horizontalPass(s.samples, call.width, own, s.green[slot]);
  else
    k.horizontalPass(s.samples, call.width, s.green[slot], own);
}

// The red, green and blue rows of output row r, from the ring.
struct Colours {
  const U16* red;
  const U16* green;
  const U16* blue;
};

// The own colour rows of the ring: `own[j % 3]` holds source row j's.
using OwnRing = const U16* const*;

Colours coloursOf(const Call& call, const kernels::KernelTable& k, const DemosaicRows& s,
                  OwnRing ownOf, std::int32_t r) {
  const std::int32_t h = call.height;
  const int slot = r % 3;
  const U16* own = ownOf[slot];
  const U16* missing;
  const U16* green;
  if (h == 1) {
    missing = s.green[0];
    green = s.green[0];
  } else if (r == 0) {
    missing = ownOf[1];
    green = s.green[0];
  } else if (r == h - 1) {
    missing = ownOf[(r - 1) % 3];
    green = s.green[slot];
  } else {
    const int above = (r - 1) % 3, below = (r + 1) % 3;
    k.meanRows(ownOf[above], ownOf[below], s.missing, call.width);
    k.blendRows(s.green[above], s.green[below], s.green[slot], s.blended, call.width);
    missing = s.missing;
    green = s.blended;
  }
  return isRedRow(call, r) ? Colours{own, green, missing} : Colours{missing, green, own};
}

// Whether the curve's lookups are the store itself (the interleaved 8-bit
// formats, kernels::CurvePels8).
constexpr bool curveFusedIntoStore(std::int32_t format) noexcept {
  return format >= PXLRAW_FORMAT_RGB24 && format <= PXLRAW_FORMAT_BGRA32;
}

// The colour stage of pxl/raw.h: the colour matrix, then (for colour
// formats; grey takes it after the grey; the interleaved 8-bit stores look
// it up themselves) the output curve.
Colours colourStage(const Call& call, const kernels::KernelTable& k, const DemosaicRows& s,
                    Colours c) {
  const std::int32_t w = call.width;
  if (call.quality.matrixApplies) {
    k.matrixRow(c.red, c.green, c.blue, s.stage[0], s.stage[1], s.stage[2], w,
                call.quality.matrix);
    c = Colours{s.stage[0], s.stage[1], s.stage[2]};
  }
  if (s.curve != nullptr && !isGreyFormat(call.format) && !curveFusedIntoStore(call.format)) {
    k.curveRow(c.red, s.stage[0], w, s.curve);
    k.curveRow(c.green, s.stage[1], w, s.curve);
    k.curveRow(c.blue, s.stage[2], w, s.curve);
    c = Colours{s.stage[0], s.stage[1], s.stage[2]};
  }
  return c;
}

void storeRow(const Call& call, const kernels::KernelTable& k, const DemosaicRows& s,
              std::int32_t r, const Colours& demosaiced) {
  const std::int32_t w = call.width;
  const Colours c = colourStage(call, k, s, demosaiced);
  if (isGreyFormat(call.format)) {
    k.greyRow(c.red, c.green, c.blue, s.grey, w, call.grey);
    if (s.curve != nullptr) k.curveRow(s.grey, s.grey, w, s.curve);
  }
  if (s.curve != nullptr && curveFusedIntoStore(call.format)) {
    k.curvePels8[call.format - PXLRAW_FORMAT_RGB24](c.red, c.green, c.blue,
                                                    planeRow<std::uint8_t>(call, 0, r), w, s.curve);
    return;
  }
  switch (call.format) {
    case PXLRAW_FORMAT_GREY16:
      k.storePlane16(s.grey, planeRow<U16>(call, 0, r), w, call.scale);
      break;
    case PXLRAW_FORMAT_GREY8:
      k.storePlane8(s.grey, planeRow<std::uint8_t>(call, 0, r), w, call.scale);
      break;
    case PXLRAW_FORMAT_PLANES16:
      k.storePlane16(c.red, planeRow<U16>(call, 0, r), w, call.scale);
      k.storePlane16(c.green, planeRow<U16>(call, 1, r), w, call.scale);
      k.storePlane16(c.blue, planeRow<U16>(call, 2, r), w, call.scale);
      break;
    case PXLRAW_FORMAT_RGB48:
      k.storeRGB48(c.red, c.green, c.blue, planeRow<U16>(call, 0, r), w, call.scale);
      break;
    case PXLRAW_FORMAT_PLANES8:
      k.storePlane8(c.red, planeRow<std::uint8_t>(call, 0, r), w, call.scale);
      k.storePlane8(c.green, planeRow<std::uint8_t>(call, 1, r), w, call.scale);
      k.storePlane8(c.blue, planeRow<std::uint8_t>(call, 2, r), w, call.scale);
      break;
    case PXLRAW_FORMAT_RGB24:
      k.storeRGB24(c.red, c.green, c.blue, planeRow<std::uint8_t>(call, 0, r), w, call.scale);
      break;
    case PXLRAW_FORMAT_BGR24:
      k.storeBGR24(c.red, c.green, c.blue, planeRow<std::uint8_t>(call, 0, r), w, call.scale);
      break;
    case PXLRAW_FORMAT_RGBA32:
      k.storeRGBA32(c.red, c.green, c.blue, planeRow<std::uint8_t>(call, 0, r), w, call.scale);
      break;
    default:
      k.storeBGRA32(c.red, c.green, c.blue, planeRow<std::uint8_t>(call, 0, r), w, call.scale);
      break;
  }
}

// The gradient-corrected demosaic (frames of at least 2 x 2): source rows
// unpacked and levelled into a ring of five, the kernel's red, green and
// blue of each output row into the samples, missing and blended rows.
void gradientRows(const Call& call, const kernels::KernelTable& k, const DemosaicRows& s,
                  std::int32_t first, std::int32_t end) {
  U16* const ring[kGradientRingRows] = {s.own[0], s.own[1], s.own[2], s.green[0], s.green[1]};
  const std::int32_t last = call.height - 1;
  // Source rows first - 2 .. first + 2 that exist, then one more per row.
  std::int32_t next = first > 2 ? first - 2 : 0;
  for (std::int32_t r = first; r < end; ++r) {
    const std::int32_t needed = r + 2 < last ? r + 2 : last;
    for (; next <= needed; ++next) samplesOf(call, k, next, ring[next % kGradientRingRows]);
    const bool redRow = ((r + call.p1) & 1) == 0;
    const bool ownAtEven = redRow == (call.p0 == 1);
    k.gradientRow(gradientWindow(ring, r, call.height, call.quality.white),
                  kernels::MosaicRowClass{redRow, !ownAtEven}, call.width, s.samples, s.missing,
                  s.blended);
    storeRow(call, k, s, r, Colours{s.samples, s.missing, s.blended});
  }
}

// How the bilinear demosaic stores its rows. Planes: 16-bit planes in
// native scale, written in place: each row's own colour by its horizontal
// pass, the missing colour and the green by the vertical mean and blend,
// with no copy. Interleaved8: 8-bit pels, each interior row stored straight
// from the ring by the fused kernel. Rows: every row through storeRow.
// (The colour stage, when it applies, needs the three colours first.)
// StreamPlanes: the same planes when the rows written take 8 MiB or
// more, far beyond the caches: each interior row's three plane rows by
// streaming stores from the ring (the own colour stays in scratch, as the
// rows next to it read it), the first and last rows through storeRow.
enum class BilinearStore { Planes, StreamPlanes, Interleaved8, Rows };

constexpr std::uint64_t kStreamingBytes = std::uint64_t{8} << 20;

BilinearStore bilinearStoreOf(const Call& call, std::int32_t rowCount) noexcept {
  if (call.quality.matrixApplies || curveApplies(call.quality)) return BilinearStore::Rows;
  if (call.format == PXLRAW_FORMAT_PLANES16 && call.scale.full16 == 0) {
    const std::uint64_t bytes = std::uint64_t{6} * static_cast<std::uint64_t>(call.width) *
                                static_cast<std::uint64_t>(rowCount);
    return bytes >= kStreamingBytes ? BilinearStore::StreamPlanes : BilinearStore::Planes;
  }
  if (call.format >= PXLRAW_FORMAT_RGB24 && call.format <= PXLRAW_FORMAT_BGRA32)
    return BilinearStore::Interleaved8;
  return BilinearStore::Rows;
}

// The missing colour and the green of row r of a PLANES16 native output
// into their planes; the own colour is there already.
void storePlanesInPlace(const Call& call, const kernels::KernelTable& k, const DemosaicRows& s,
                        OwnRing ownOf, std::int32_t r) {
  const std::int32_t w = call.width, h = call.height;
  const bool redRow = isRedRow(call, r);
  U16* missing = planeRow<U16>(call, redRow ? 2 : 0, r);
  U16* green = planeRow<U16>(call, 1, r);
  const int slot = r % 3;
  if (h > 1 && r > 0 && r < h - 1) {
    const int above = (r - 1) % 3, below = (r + 1) % 3;
    k.meanRows(ownOf[above], ownOf[below], missing, w);
    k.blendRows(s.green[above], s.green[below], s.green[slot], green, w);
    return;
  }
  const Colours c = coloursOf(call, k, s, ownOf, r);
  k.storePlane16(redRow ? c.blue : c.red, missing, w, call.scale);
  k.storePlane16(c.green, green, w, call.scale);
}

void bilinearRows(const Call& call, const kernels::KernelTable& k, const DemosaicRows& s,
                  std::int32_t first, std::int32_t end) {
  const BilinearStore how = bilinearStoreOf(call, end - first);
  const std::int32_t last = call.height - 1;
  const U16* ownOf[3] = {s.own[0], s.own[1], s.own[2]};
  // Source rows first - 1 .. first + 1 that exist, then one more per row.
  std::int32_t next = first > 0 ? first - 1 : 0;
  for (std::int32_t r = first; r < end; ++r) {
    const std::int32_t needed = r < last ? r + 1 : last;
    for (; next <= needed; ++next) {
      // The own colour of a row this call writes goes to its plane at once.
      U16* own = s.own[next % 3];
      if (how == BilinearStore::Planes && next >= first && next < end)
        own = planeRow<U16>(call, isRedRow(call, next) ? 0 : 2, next);
      prepareRow(call, k, s, next, own);
      ownOf[next % 3] = own;
    }
    const bool interior = r > 0 && r < last;
    if (how == BilinearStore::Planes) {
      storePlanesInPlace(call, k, s, ownOf, r);
    } else if (how == BilinearStore::StreamPlanes && interior) {
      const int above = (r - 1) % 3, below = (r + 1) % 3, slot = r % 3;
      const kernels::InteriorRows rows{ownOf[slot],     ownOf[above],     ownOf[below],
                                       s.green[slot], s.green[above], s.green[below]};
      const bool redRow = isRedRow(call, r);
      k.streamInteriorPlanes16(rows, planeRow<U16>(call, redRow ? 0 : 2, r),
                               planeRow<U16>(call, redRow ? 2 : 0, r), planeRow<U16>(call, 1, r),
                               call.width);
    } else if (how == BilinearStore::Interleaved8 && interior) {
      const int above = (r - 1) % 3, below = (r + 1) % 3, slot = r % 3;
      const kernels::InteriorRows rows{ownOf[slot],     ownOf[above],     ownOf[below],
                                       s.green[slot], s.green[above], s.green[below]};
      const int order = (call.format - PXLRAW_FORMAT_RGB24) ^ (isRedRow(call, r) ? 0 : 1);
      k.interiorPels8[order](rows, planeRow<std::uint8_t>(call, 0, r), call.width, call.scale);
    } else {
      storeRow(call, k, s, r, coloursOf(call, k, s, ownOf, r));
    }
  }
  if (how == BilinearStore::StreamPlanes) simd::endStreamingStores();
}

Status demosaicRows(const Call& call, const kernels::KernelTable& k, std::int32_t first,
                    std::int32_t end) {
  return frame::withCleanupList<1>([&](auto& list) -> Status {
    const std::int64_t rowElements = scratchRowElements(call.width);
    const bool stage = call.quality.matrixApplies || curveApplies(call.quality);
    const int rowCount = kDemosaicRowCount + (stage ? kStageRowCount : 0);
    const std::int64_t tableElements = curveScratchElements(call.quality);
    std::uint8_t* bytes = nullptr;
    if (!list.create(2 * (rowCount * rowElements + tableElements), &bytes))
      return list.status();
    U16* base = reinterpret_cast<U16*>(bytes);
    U16* rows[kDemosaicRowCount + kStageRowCount] = {};
    for (int i = 0; i < rowCount; ++i) rows[i] = base + i * rowElements;
    const DemosaicRows s{{rows[0], rows[1], rows[2]},
                         {rows[3], rows[4], rows[5]},
                         rows[6],
                         rows[7],
                         rows[8],
                         rows[9],
                         {rows[10], rows[11], rows[12]},
                         curveTableOf(call.quality, base + rowCount * rowElements)};
    // A mosaic of one row or one column takes the bilinear model's values.
    if (call.quality.gradient && call.width >= 2 && call.height >= 2) {
      gradientRows(call, k, s, first, end);
      return statusOk;
    }
    bilinearRows(call, k, s, first, end);
    return statusOk;
  });
}

}  // namespace

Status convertRows(const Call& call, const kernels::KernelTable& k, std::int32_t firstRow,
                   std::int32_t rowCount) noexcept {
  const std::int32_t end = firstRow + rowCount;  // at most height
  if (call.monochrome || call.format == PXLRAW_FORMAT_SAMPLES16)
    return samplesRows(call, k, firstRow, end);
  return demosaicRows(call, k, firstRow, end);
}

}  // namespace pxl::raw
