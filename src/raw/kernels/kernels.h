// Row kernels of pxlraw, and the table the frame driver reads: the one
// place the raw kernels are listed.
//
// A kernel works on one row (or one row of each of a few planes) and knows
// nothing about images, strides, options records or statuses. Values
// between kernels are uint16_t rows of `width` elements. `width` is the
// row's sample (pel) count, at least 1; the unpackers of packed rows take
// whole groups only (4 samples for 10 and 14 bits, 2 for 12). Every
// variant takes every such width: a SIMD variant finishes its rows' tails
// itself. A kernel reads exactly the elements (bytes, for a packed source
// row: pxlraw_rowBytes of the row) of its inputs and writes exactly the
// `width` elements of its output, nothing before or after; no pointer
// needs any alignment beyond its element type's. Inputs and outputs do not
// overlap, except where a row function says it may run in place.
//
// Every variant of variants() computes the same values for the same
// arguments as the scalar reference (scalar.cpp). m(a, b) below is the
// rounded mean (a + b + 1) >> 1.
//
// The driver picks one variant per call with variantFor() from the
// processor record it queried (or scalar when the hook asks for the
// portable kernels); tests and the benchmark iterate variants().
#pragma once

#include <cstdint>
#include <span>

#include "frame/instruction_sets.h"
#include "pxl/pxlrt.h"
#include "raw/kernels/colour_rows.h"

namespace pxl::raw::kernels {

// ---- Unpacking -----------------------------------------------------------

// The unpackers, one per packing and depth (the driver maps a source's
// packing and bits to one of these once per call).
enum Unpacking : int {
  kUnpack8,          // one byte per sample
  kUnpack16LE,       // 16-bit little-endian words, the sample in the low `bits`
  kUnpack16LEMsb,    // 16-bit little-endian words, the sample in the high `bits`
  kUnpackCsi2Raw10,  // 4 samples in 5 bytes: 4 high bytes, then the low bits
  kUnpackCsi2Raw12,  // 2 samples in 3 bytes
  kUnpackCsi2Raw14,  // 4 samples in 7 bytes
  kUnpackPfnc10,     // LSB-first bit stream of 10-bit samples
  kUnpackPfnc12,     // LSB-first bit stream of 12-bit samples
  kUnpackPfnc14,     // LSB-first bit stream of 14-bit samples
  kUnpackGige12,     // 2 samples in 3 bytes, the low nibbles in the middle byte
  kUnpackingCount
};

// out[k] = sample k of the packed row `src` as its `bits`-bit value (0 to
// 2^bits - 1), for k < width; the bit layouts are those of pxl/raw.h.
// Reads exactly the row's bytes. `bits` is the source's depth; only the
// 16-bit word unpackers depend on it (the others have a fixed depth).
using UnpackRow = void (*)(const std::uint8_t* src, std::int32_t width, std::uint32_t bits,
                           std::uint16_t* out);

// ---- Black level, gain, white clamp ---------------------------------------

// The levels of one row parity: index 0 for even columns, 1 for odd ones.
// black below 2^16, gain at most 65536 (Q12), white 1 to 65535.
struct RowLevels {
  std::uint32_t black[2];
  std::uint32_t gain[2];
  std::uint32_t white;
};

// out[c] = min((max(in[c] - black[c & 1], 0) * gain[c & 1] + 2048) >> 12,
// white), in unsigned 32-bit arithmetic (no overflow: 65535 * 65536 + 2048
// < 2^32). May run in place (out == in).
using BalanceRow = void (*)(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                            const RowLevels& levels);

// ---- Demosaic -------------------------------------------------------------

// Horizontal pass of one mosaic row x: `even` gets the colour sampled at
// even columns, `odd` the colour sampled at odd columns, at every column.
// At a site of that colour the sample; elsewhere m(x[c - 1], x[c + 1]), or
// the one neighbour at either end of the row. Width 1: both get x[0].
using HorizontalPass = void (*)(const std::uint16_t* x, std::int32_t width, std::uint16_t* even,
                                std::uint16_t* odd);

// out[i] = m(a[i], b[i]): the missing colour from the rows above and below.
using MeanRows = void (*)(const std::uint16_t* a, const std::uint16_t* b, std::uint16_t* out,
                          std::int32_t width);

// out[i] = m(middle[i], m(outerA[i], outerB[i])): the green of an interior
// row from its own horizontal green and those of the rows above and below.
using BlendRows = void (*)(const std::uint16_t* outerA, const std::uint16_t* outerB,
                           const std::uint16_t* middle, std::uint16_t* out, std::int32_t width);

// ---- Grey -------------------------------------------------------------------

// The 8.8 fixed-point grey weights of a call (each 0 to 256, their sum 255
// to 257) and the white level W.
struct GreyWeights {
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
  std::uint32_t white;
};

// out[i] = min((red * r[i] + green * g[i] + blue * b[i]) >> 8, white), in
// unsigned 32-bit arithmetic (at most 257 * 65535, no overflow).
using GreyRow = void (*)(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                         std::uint16_t* out, std::int32_t width, const GreyWeights& weights);

// ---- Output stores ----------------------------------------------------------

// The per-call output scaling of values y in 0 to W (W = white, 1 to 65535):
//   8-bit:  floor((y * 510 + W) / (2 * W))      (W -> 255; W = 255: y)
//   16-bit: y when full16 is 0, else floor((y * 131070 + W) / (2 * W)).
// The scalar reference divides. A SIMD variant may replace the division by
// a multiply-shift pair proven exact for every y in 0 to 65535; such
// constants are computed once per call in outputScaleFor() and added here,
// never kept in global tables.
struct OutputScale {
  std::uint32_t white;
  std::uint32_t full16;  // 1: PXLRAW_SCALE_FULL; 0: native
};

inline OutputScale outputScaleFor(std::uint32_t white, bool full16) noexcept {
  return OutputScale{white, full16 ? 1u : 0u};
}

// out[i] = the 16-bit output value of in[i]. May run in place.
using StorePlane16 = void (*)(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                              const OutputScale& scale);

// out[i] = the 8-bit output value of in[i].
using StorePlane8 = void (*)(const std::uint16_t* in, std::uint8_t* out, std::int32_t width,
                             const OutputScale& scale);

// Interleaved 16-bit pels: out[3i], out[3i + 1], out[3i + 2] = the 16-bit
// output values of r[i], g[i], b[i] (RGB48).
using StorePels16 = void (*)(const std::uint16_t* r, const std::uint16_t* g,
                             const std::uint16_t* b, std::uint16_t* out, std::int32_t width,
                             const OutputScale& scale);

// Interleaved 8-bit pels of the 8-bit output values of r[i], g[i], b[i]:
//   storeRGB24:  bytes R, G, B        storeBGR24:  bytes B, G, R
//   storeRGBA32: bytes R, G, B, 255   storeBGRA32: bytes B, G, R, 255
using StorePels8 = void (*)(const std::uint16_t* r, const std::uint16_t* g,
                            const std::uint16_t* b, std::uint8_t* out, std::int32_t width,
                            const OutputScale& scale);

// ---- Fused demosaic and store ------------------------------------------------

// The horizontal-pass rows of an interior mosaic row and of the rows above
// and below it: their own colour (the colour the row samples, red or
// blue) and their green.
struct InteriorRows {
  const std::uint16_t* own;
  const std::uint16_t* ownAbove;
  const std::uint16_t* ownBelow;
  const std::uint16_t* green;
  const std::uint16_t* greenAbove;
  const std::uint16_t* greenBelow;
};

// The final interleaved 8-bit pels of an interior row at once: with
//   first[i] = own[i], third[i] = m(ownAbove[i], ownBelow[i]) (the missing
//   colour), second[i] = m(green[i], m(greenAbove[i], greenBelow[i])),
// out as StorePels8 stores r = first, g = second, b = third, in the byte
// order of its index: 0 RGB24, 1 BGR24, 2 RGBA32, 3 BGRA32. (A row whose
// own colour is blue takes the index of the other byte order, index ^ 1.)
using InteriorPels8 = void (*)(const InteriorRows& rows, std::uint8_t* out, std::int32_t width,
                               const OutputScale& scale);
constexpr int kInteriorPels8Count = 4;

// The native-scale 16-bit planes of an interior row at once: ownOut[i] =
// own[i], missingOut[i] = m(ownAbove[i], ownBelow[i]), greenOut[i] =
// m(green[i], m(greenAbove[i], greenBelow[i])), by streaming stores where
// the variant's set has them (for outputs too large for the caches; the
// driver orders them before the call returns).
using InteriorPlanes16 = void (*)(const InteriorRows& rows, std::uint16_t* ownOut,
                                  std::uint16_t* missingOut, std::uint16_t* greenOut,
                                  std::int32_t width);

struct KernelTable {
  UnpackRow unpack[kUnpackingCount];
  BalanceRow balance;
  HorizontalPass horizontalPass;
  MeanRows meanRows;
  BlendRows blendRows;
  GreyRow greyRow;
  StorePlane16 storePlane16;
  StorePlane8 storePlane8;
  StorePels16 storeRGB48;
  StorePels8 storeRGB24;
  StorePels8 storeBGR24;
  StorePels8 storeRGBA32;
  StorePels8 storeBGRA32;
  InteriorPels8 interiorPels8[kInteriorPels8Count];
  InteriorPlanes16 streamInteriorPlanes16;
  // The picture-quality rows (colour_rows.h). A variant's table without
  // its own takes the scalar references.
  GradientRow gradientRow = &gradientRowScalar;
  MatrixRow matrixRow = &matrixRowScalar;
  CurveRow curveRow = &curveRowScalar;
  CurvePels8 curvePels8[kCurvePelsFormats] = {&curveRGB24Scalar, &curveBGR24Scalar,
                                              &curveRGBA32Scalar, &curveBGRA32Scalar};
};

// The scalar reference; it runs anywhere.
extern const KernelTable scalarKernels;

using Variant = frame::KernelVariant<KernelTable>;

// The variants this build has, widest first, the scalar reference
// (frame::scalar, &scalarKernels) last (variants.cpp).
std::span<const Variant> variants() noexcept;

// The first variant of the list that processor flags `flags` allow, else
// the scalar reference (select.cpp).
const Variant& variantFor(std::uint32_t flags) noexcept;

}  // namespace pxl::raw::kernels
