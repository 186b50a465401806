// Row kernels of the accelerated Bayer paths, and the table a path reads.
//
// A kernel converts rows and knows nothing about images, strides or
// statuses. Every row argument points to the first byte of a row; `width`
// is a byte (or pixel) count, a multiple of 8 and at least 16 (the scalar
// reference takes every width from 1: the portable paths run it). A kernel
// reads exactly bytes 0 .. width - 1 of each source row (bytes 0 .. 2 *
// width - 1 of a slot pair) and writes exactly the row it produces, nothing
// before or after it. No pointer needs any alignment.
//
// Every variant of variants() computes the same bytes for the same
// arguments. m(a, b) below is the rounded mean (a + b + 1) >> 1.
//
// The driver picks one variant per call with variantFor() from the
// processor record it queried; tests and the benchmark iterate variants().
#pragma once

#include <cstdint>
#include <span>

#include "frame/instruction_sets.h"
#include "pxl/pxlrt.h"

namespace pxl::bayer::kernels {

// Horizontal pass of one mosaic row: the colour sampled at even columns to
// evenDst, the colour sampled at odd columns to oddDst.
using SplitMosaicRow = void (*)(std::uint8_t* evenDst, std::uint8_t* oddDst,
                                const std::uint8_t* src, std::int32_t width);

// dst[i] = m(middle[i], m(outerA[i], outerB[i])).
using BlendGreenRowsToScratch = void (*)(const std::uint8_t* outerA,
                                         const std::uint8_t* outerB,
                                         const std::uint8_t* middle, std::uint8_t* dst,
                                         std::int32_t width);

// The green of a greyscale or packed row, blended as it is read:
// green[i] = m(middle[i], m(outerA[i], outerB[i])). A row's own green is
// the same row three times, since m(x, m(x, x)) = x.
struct GreenRows {
  const std::uint8_t* outerA;
  const std::uint8_t* outerB;
  const std::uint8_t* middle;
};

// dst[i] = (WR * red + WG * green + WB * blue) >> 8, the scaled weights
// (weights.h) given as plain integers. Each weight is at most 256 and their
// sum at most 257, so the sum never exceeds 16 bits.
//
// greyscaleFromRows:              (blue, green, red, ...)
// greyscaleFromRowsBlueAveraged:  (bluePair, green, red, ...), blue = m(bluePair[i], bluePair[width + i])
// greyscaleFromRowsRedAveraged:   (redPair, green, blue, ...), red = m(redPair[i], redPair[width + i])
using GreyscaleFromRows = void (*)(const std::uint8_t* first, const GreenRows& green,
                                   const std::uint8_t* third, std::uint8_t* dst,
                                   std::int32_t width, std::uint32_t redW,
                                   std::uint32_t greenW, std::uint32_t blueW);

// out[i] = m(middle[i], m(first[i], third[i])).
using BlendGreenRows = void (*)(const std::uint8_t* first, const std::uint8_t* middle,
                                const std::uint8_t* third, std::uint8_t* out,
                                std::int32_t width);

// out[i] = m(a[i], b[i]).
using AverageRows = void (*)(const std::uint8_t* a, const std::uint8_t* b,
                             std::uint8_t* out, std::int32_t width);

// Packed pels from one row of each colour (green blended from its three
// rows, as for greyscale), `width` pels to out:
// 16-bit: little-endian ((R & 0xF8) << 8) | ((G & 0xFC) << 3) | (B >> 3);
// 32-bit: the bytes B, G, R, 0.
// packRGB*Rows:              (red, green, blue, out, width)
// packRGB*RowsBlueAveraged:  (red, green, blueSlots, out, width), blue averaged over the slot pair
// packRGB*RowsRedAveraged:   (redSlots, green, blue, out, width), red averaged over the slot pair
using PackRows = void (*)(const std::uint8_t* red, const GreenRows& green,
                          const std::uint8_t* blue, std::uint8_t* out,
                          std::int32_t width);

// The whole greyscale demosaic of a mosaic in one pass over it, with no
// scratch rows: output row m of `height` rows, `width` pixels, by the
// model's rules (model.h, row_schedule.h) for the phase (p0, p1):
// dst[m][i] = (WR * red + WG * green + WB * blue) >> 8 with red, green and
// blue the demosaiced colours of pixel (m, i). Rows are `srcStride` and
// `dstStride` bytes apart (64-bit offsets); each reads exactly `width`
// bytes per source row and writes exactly `width` bytes per output row.
// SIMD variants take widths that are a multiple of 8 and at least 32 and
// heights of at least 2; the scalar reference takes every width and
// height from 1. A table without this kernel holds null (the greyscale
// path then runs its row schedule over the slot rows).
using GreyscaleFromMosaic = void (*)(const std::uint8_t* src, std::int32_t srcStride,
                                     std::int32_t width, std::int32_t height, std::int32_t p0,
                                     std::int32_t p1, std::uint8_t* dst, std::int32_t dstStride,
                                     std::uint32_t redW, std::uint32_t greenW,
                                     std::uint32_t blueW);

// The widths and heights every SIMD greyscaleFromMosaic takes.
constexpr bool greyscaleFromMosaicAccepts(std::int32_t width, std::int32_t height) noexcept {
  return (width & 7) == 0 && width >= 32 && height >= 2;
}

struct KernelTable {
  SplitMosaicRow splitMosaicRow;
  BlendGreenRowsToScratch blendGreenRowsToScratch;
  GreyscaleFromRows greyscaleFromRows;
  GreyscaleFromRows greyscaleFromRowsBlueAveraged;
  GreyscaleFromRows greyscaleFromRowsRedAveraged;
  BlendGreenRows blendGreenRows;
  AverageRows averageRows;
  PackRows packRGB16Rows;
  PackRows packRGB16RowsBlueAveraged;
  PackRows packRGB16RowsRedAveraged;
  PackRows packRGB32Rows;
  PackRows packRGB32RowsBlueAveraged;
  PackRows packRGB32RowsRedAveraged;
  GreyscaleFromMosaic greyscaleFromMosaic;
  // blendGreenRows, averageRows and packRGB*Rows* for outputs larger than
  // the caches: the same bytes, written, where the set has them (x86-64)
  // and `out` is 16-byte aligned, by streaming stores, which send whole
  // cache lines to memory without reading them first or keeping them
  // cached. A call that ran any orders their stores before it returns
  // with simd::endStreamingStores() (frame/simd/streaming.h). Elsewhere
  // the kernels themselves.
  BlendGreenRows blendGreenRowsStreaming;
  AverageRows averageRowsStreaming;
  PackRows packRGB16RowsStreaming;
  PackRows packRGB16RowsBlueAveragedStreaming;
  PackRows packRGB16RowsRedAveragedStreaming;
  PackRows packRGB32RowsStreaming;
  PackRows packRGB32RowsBlueAveragedStreaming;
  PackRows packRGB32RowsRedAveragedStreaming;
  // greyscaleFromMosaic likewise: its rows by streaming stores where the
  // set has them (each 16 bytes of output at a 16-byte boundary, for the
  // usual luma weights' route); null where greyscaleFromMosaic is.
  GreyscaleFromMosaic greyscaleFromMosaicStreaming;
};

// Outputs (all rows) of at least this many bytes take the streaming
// kernels: larger than most processors' last-level caches, so that the
// frame is written to memory either way.
constexpr std::int64_t kStreamingOutputBytes = std::int64_t{8} << 20;

// `table` with its greyscaleFromMosaic set to `f` and its
// greyscaleFromMosaicStreaming to `streaming` (f itself by default).
constexpr KernelTable withGreyscaleFromMosaic(KernelTable table, GreyscaleFromMosaic f,
                                              GreyscaleFromMosaic streaming = nullptr) noexcept {
  table.greyscaleFromMosaic = f;
  table.greyscaleFromMosaicStreaming = streaming != nullptr ? streaming : f;
  return table;
}

// The scalar reference; it runs anywhere.
extern const KernelTable scalarKernels;

using Variant = frame::KernelVariant<KernelTable>;

// The variants this build has, widest first, the scalar reference
// (frame::scalar, &scalarKernels) last (variants.cpp).
std::span<const Variant> variants() noexcept;

// The first variant of the list that processor flags `flags` allow, else
// the scalar reference (select.cpp); the accelerated paths decline when it
// is the scalar reference.
const Variant& variantFor(std::uint32_t flags) noexcept;

}  // namespace pxl::bayer::kernels
