/* White-balanced Bayer to red, green, blue and intensity planes: whole
 * images, chunks of rows, and partial processing of an arriving frame. */
#ifndef PXL_WHITEBALANCE_H
#define PXL_WHITEBALANCE_H

#include <stdint.h>

#include "pxl/export.h"

PXL_EXTERN_C_BEGIN

/*
 * Common rules of this family.
 *
 * Geometry. width and height count pixels. Source row r is at
 * src + r * srcStride; row r of each destination plane at the plane pointer
 * + r * dstStride (bytes, one stride for all four planes). Row offsets are
 * formed in 64-bit arithmetic, so rows may lie any distance from row 0: a
 * source or plane may span more than 2^32 bytes from its first row. Exactly width bytes of each destination
 * row are written; the rest of each row keeps its contents. Only bytes 0 to
 * width - 1 of the image's rows (and of the given neighbour rows of a chunk)
 * are read. No scratch memory is used and nothing is allocated; the
 * per-call lookup tables of balanced samples live in the call's own frame.
 *
 * Mosaic layout. patternType 0 to 3 names the layout of rows 0 and 1
 * (0 GRBG, 1 RGGB, 2 BGGR, 3 GBRG); even rows repeat row 0, odd rows row 1.
 * A row holding red samples is a red row, one holding blue a blue row; the
 * row's colour X is its red or blue, Y is the other of red and blue.
 *
 * White balance. Each gain g scales to G = floor(g * 256 + 0.5), computed
 * in double precision and then saturated: NaN and every negative result
 * (-infinity included) give 0, results above 65536 (+infinity included)
 * give 65536. A sample x of colour c is balanced to
 * s_c(x) = min(255, (G_c * x) >> 8): gain 1.0 keeps it, gain 1.5 maps 3 to 4
 * and 200 to 255, a negative or NaN gain maps every sample to 0. Every
 * sample is balanced and clamped on its own before any averaging.
 *
 * Interpolation, with m(a, b) = (a + b + 1) >> 1 and, for each pixel (i, j),
 * C the row i, P the row above, N the row below, l = j - 1 and r = j + 1:
 *   at an X site:     X = s_X(C[j])
 *                     G = m(m(s_G(P[j]), s_G(N[j])), m(s_G(C[l]), s_G(C[r])))
 *                     Y = m(m(s_Y(P[l]), s_Y(N[l])), m(s_Y(P[r]), s_Y(N[r])))
 *   at a green site:  G = s_G(C[j])
 *                     X = m(s_X(C[l]), s_X(C[r]))
 *                     Y = m(s_Y(P[j]), s_Y(N[j]))
 * Borders mirror: column 0 takes l = 1, the last column r = width - 2; row 0
 * takes row 1 as P, the last row takes the row above it (its P) as N. Each
 * sample is balanced with the gain of the colour the formula names at that
 * position.
 *
 * Our choices where the mirror has no row or column to use:
 *   - one-column image (width 1): the column stands in for both horizontal
 *     neighbours, l = r = 0, and the formulas apply unchanged;
 *   - one-row image (height 1): the row stands in for both vertical
 *     neighbours, P = N = C;
 *   - one-row chunk without rowAbove: rowBelow serves as the row above as
 *     well (it has the colour layout the row above would have); with
 *     neither row given, the row stands in for itself as in a one-row image.
 * Nothing outside the image, the chunk and the given rows is read.
 *
 * Intensity. Each weight w scales to W = floor(w * 256 + 0.5) in double
 * precision, NaN giving 0, saturated to -2^24 .. 2^24 (so +-infinity
 * saturate); there is no reduction to 9 bits: 2.0 counts as 512 and -0.5 as
 * -128. The intensity is
 *   I = clamp((W_R * R + W_G * G + W_B * B) >> 8, 0, 255)
 * in exact 64-bit integer arithmetic with an arithmetic shift: a sum below 0
 * gives 0, a sum above 255 gives 255 (weights 0.3366 each, scaled 86, give
 * 255 on a white pixel, never a wrapped value). Where every scaled weight
 * lies in 0 to 511 and the shifted sum is at most 255 this is the plain
 * 8-bit value of the weighted sum.
 *
 * Checks, in this order, before anything is read or written (a failing
 * call writes nothing and does not consult the hook):
 *   width < 1                                        -> errBadWidth
 *   height < 1                                       -> errBadHeight
 *   srcStride < width                                -> errBadStride
 *   dstStride < width                                -> errBadStride
 *   patternType not 0, 1, 2 or 3                     -> errBadPatternType
 *   |(redWeight + greenWeight) + blueWeight - 1.0| > 0.01, in double
 *   precision                                        -> errIntensityWeightSum
 * The sum test is strict and a NaN sum passes. For sums near 1 the
 * difference is exact in double precision, and no double difference equals
 * 0.01 itself: weights summing to 1.0099 pass, to 1.0101 or 0.9899 fail,
 * and the weights (1.01, 0, 0) and (0.99, 0, 0) fail too, because the
 * doubles nearest to 1.01 and 0.99 lie just beyond the boundary; the
 * largest passing sum is the double just below 1.01. Gains are not
 * tested; negative gains and weights pass. Once the checks pass the
 * conversion cannot fail and returns statusOk.
 *
 * Floating-point environment. The sum test and the scaling of gains and
 * weights are computed in doubles, in round to nearest with subnormal
 * numbers kept and exceptions masked, whatever the caller's settings: on
 * x86-64 a conversion or init whose caller has set another rounding
 * direction, flush-to-zero, denormals-are-zero or unmasked exceptions in
 * the SSE control register (MXCSR) sets the default control for the call
 * and restores the caller's before it returns, so statuses and planes are
 * the same in every environment. On other processors the rounding
 * direction is handled the same way. Exception flags raised by a call stay
 * raised. The update computes with no doubles of its own; the chunk
 * conversion it runs does the above.
 *
 * Dispatch. After the checks, a set rt_optimizationInhibitedHook is called
 * with the typed export's name ("pxl_convertBayer8ToWhiteBalancedRGBITyped",
 * "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk"); the untyped exports
 * reach it through their typed twins. The family's accelerated entries
 * decline every call, so its one computation always runs and a veto
 * changes nothing but the path taken.
 *
 * Row kernels. Each conversion reads the processor features once
 * (rt_queryCpuFeatures, its only support-runtime call) and runs its rows
 * through the widest kernels the record allows: AVX2 or SSE2 on x86-64,
 * Advanced SIMD (NEON) on arm64, or the plain scalar ones; PXLRT_CPU_MASK
 * narrows the choice like any flag. When the query fails the conversion
 * still succeeds, on the kernels every processor of the architecture runs
 * (SSE2 on x86-64, NEON on arm64). Every kernel writes the same bytes, on
 * every architecture, so the choice shows only in speed.
 */

/*
 * Caller-held record of a partial-processing run: filled by an init export,
 * passed back to every update, never kept by the library. Its layout is part
 * of the interface (120 bytes on 64-bit platforms, the fields at offsets
 * 0, 8, 12, 16, 20, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 116).
 */
typedef struct RGBIPartialState {
  const uint8_t* src;  /* row 0 of the whole source image */
  int32_t width;       /* samples per row */
  int32_t srcStride;   /* bytes from one source row to the next */
  int32_t height;      /* rows of the image; not written in open-height mode */
  int32_t patternType; /* pattern type of the image's row 0 */
  uint8_t* dstR;       /* row 0 of the red plane */
  uint8_t* dstG;       /* row 0 of the green plane */
  uint8_t* dstB;       /* row 0 of the blue plane */
  uint8_t* dstI;       /* row 0 of the intensity plane */
  int32_t dstStride;   /* bytes from one destination row to the next */
  /* The gains are kept in the order red, blue, green (unlike the parameter
   * order); the update passes them on as red, green, blue. */
  double redGain;
  double blueGain;
  double greenGain;
  double redWeight;   /* intensity weights, as given to init */
  double greenWeight;
  double blueWeight;
  /* 0 before any rows are converted; otherwise the last row converted by a
   * successful non-final update (always odd). */
  int32_t lastRowDone;
  int32_t heightOpen; /* 1 in open-height mode, else 0 */
} RGBIPartialState;

/*
 * Whole image: height rows of width samples from src to the four planes
 * dstR, dstG, dstB, dstI (height rows of width bytes each). Returns statusOk
 * or the first failing check (family rules above). Consults a set hook once
 * with "pxl_convertBayer8ToWhiteBalancedRGBITyped".
 */
PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBITyped(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redGain, double greenGain, double blueGain,
    double redWeight, double greenWeight, double blueWeight, uint8_t* dstR,
    uint8_t* dstG, uint8_t* dstB, uint8_t* dstI, int32_t dstStride);

/* The typed export with patternType 3 (GBRG); same statuses and planes. The
 * hook sees the typed export's name. */
PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBI(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride);

/*
 * Chunk: a band of height rows of a larger mosaic. src is the chunk's first
 * row and the planes point at the destination row of that first row; the
 * pattern type describes the chunk's own rows 0 and 1 (row parity counts
 * from the chunk's first row). rowAbove and rowBelow are null or the source
 * row just above and just below the chunk (width samples each, never
 * tested): the chunk's row 0 takes rowAbove as its row above, else the
 * chunk's row 1; its last row takes rowBelow as its row below, else the row
 * it uses above it (for a one-row chunk without rowAbove, see the family
 * choices). All other rows take their neighbours inside the chunk.
 *
 * A band of rows k .. k + height - 1 of an image, k even, with the image's
 * pattern type, rowAbove = image row k - 1 (null for k = 0) and rowBelow =
 * image row k + height (null when the band ends the image) gives exactly
 * those rows of the whole-image conversion. A band starting at an odd image
 * row does so with the pattern type whose row 0 matches that row (type 2
 * for the odd rows of a type-0 image, 3 for 1, 0 for 2, 1 for 3).
 *
 * Returns statusOk or the first failing check, in the order of the family.
 * A set hook is consulted with "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk";
 * when both neighbour rows are null the chunk is converted as a whole image
 * through the whole-image dispatch, so a set hook is then consulted a
 * second time, with "pxl_convertBayer8ToWhiteBalancedRGBITyped".
 */
PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
    int32_t width, int32_t height, const uint8_t* src, const uint8_t* rowAbove,
    const uint8_t* rowBelow, int32_t srcStride, int32_t patternType,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride);

/* The typed chunk export with patternType 3 (GBRG). */
PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBIChunk(
    int32_t width, int32_t height, const uint8_t* src, const uint8_t* rowAbove,
    const uint8_t* rowBelow, int32_t srcStride, double redGain,
    double greenGain, double blueGain, double redWeight, double greenWeight,
    double blueWeight, uint8_t* dstR, uint8_t* dstG, uint8_t* dstB,
    uint8_t* dstI, int32_t dstStride);

/*
 * Partial processing: convert an image while it arrives in the caller's
 * buffer, row by row from the top. Call init once, then the update each
 * time more rows have arrived, the last update being final. The planes end
 * byte for byte equal to one whole-image conversion of the complete image.
 *
 * Init fills *state and converts nothing; it never consults the hook. A
 * positive height selects known-height mode (the image has height rows); a
 * negative height selects open-height mode (the caller marks the final
 * update with isLast) and leaves the record's height field as it was. It
 * works in these steps, each storing its fields before the next check, so
 * a failing call leaves exactly the fields of the earlier steps written:
 *   1. store src;
 *   2. width < 1: errBadWidth;
 *   3. store width and srcStride, set heightOpen to 0;
 *   4. height == 0: errBadHeight;
 *   5. height < 0: set heightOpen to 1; otherwise store height;
 *   6. srcStride < width: errBadStride; dstStride < width: errBadStride;
 *   7. store dstR, dstG, dstB, dstI and dstStride;
 *   8. patternType not 0 to 3: errBadPatternType;
 *   9. store patternType;
 *  10. intensity-weight sum as in the family checks: errIntensityWeightSum;
 *  11. store the gains (red, blue, green) and the weights, set lastRowDone
 *      to 0, return statusOk.
 * Gains and weights are stored as given; they are scaled by each update's
 * chunk conversion.
 */
PXL_API uint32_t pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redGain, double greenGain, double blueGain,
    double redWeight, double greenWeight, double blueWeight, uint8_t* dstR,
    uint8_t* dstG, uint8_t* dstB, uint8_t* dstI, int32_t dstStride,
    RGBIPartialState* state);

/* The typed init with patternType 3 (GBRG). */
PXL_API uint32_t pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride, RGBIPartialState* state);

/*
 * Update: converts the rows that can be converted now. lastRow is the index
 * of the last source row present; isLast marks the final update in
 * open-height mode and is ignored in known-height mode; checkRow is a row
 * that lastRowDone must have reached (0 always passes on a record from a
 * successful init).
 *   1. lastRowDone < checkRow: errRowNotReached, nothing changes.
 *   2. The chunk starts at s = 0 with no row above when lastRowDone is 0,
 *      else at s = lastRowDone + 1 with source row lastRowDone above it.
 *   3. Known height: the update is final when lastRow >= height - 1, and a
 *      lastRow past the image counts as height - 1, so no row outside the
 *      image is read or written. Open height: final exactly when isLast is
 *      nonzero; the height field is never read.
 *   4. Final: rows s .. lastRow, no row below (the bottom mirrors);
 *      lastRowDone is left as it is. Non-final: the largest even number n
 *      of rows not above lastRow - s, with source row s + n below them.
 *   5. No rows: statusOk, nothing changes. Otherwise the rows are converted
 *      by pxl_convertBayer8ToWhiteBalancedRGBITypedChunk with the record's
 *      values, and its status is returned.
 *   6. Only when that conversion returned statusOk does a non-final update
 *      advance the record: lastRowDone becomes s + n - 1. A failing chunk
 *      (for instance a record whose values no longer pass the chunk's
 *      checks) leaves lastRowDone as it was, so lastRowDone never names a
 *      row that was not written, and the next update, once the cause is
 *      mended, converts the same rows again.
 * So a non-final update with lastRow a converts up to row a - 1 (a even) or
 * a - 2 (a odd) when that takes at least two new rows; the rows after it
 * wait, since the last converted row needs its lower neighbour and chunks
 * start at even rows. Example, known height 8: lastRow 0 converts nothing;
 * 3 converts rows 0-1 (lastRowDone 1); 4 rows 2-3 (3); 5 nothing (3); 7
 * rows 4-7, final (3). Open height: 3 converts 0-1 (1); 7 rows 2-5 (5);
 * 7 with isLast rows 6-7, final (5).
 *
 * A final update on a fresh record has no neighbour rows, so it converts
 * the image in one piece and consults a set hook twice (chunk name, then
 * whole-image name); every other update that converts rows consults it
 * once, with the chunk name; an update that converts nothing never does.
 * A repeated final update converts the final chunk again, identically.
 * In open-height mode a final chunk of 2^31 rows (rows 0 to 2^31 - 1 on a
 * fresh record) cannot be converted and gives errBadHeight.
 *
 * The update reads no source row beyond lastRow and writes only the rows it
 * converts, so the caller may keep filling later source rows and read
 * destination rows 0 to lastRowDone between updates. Row offsets (row index
 * times stride) are formed in 64 bits, so the rows an update converts may
 * lie 2^31 bytes or more from row 0.
 * Updates on one record must not overlap; the record must come from a
 * successful init (this is not tested).
 */
PXL_API uint32_t pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(
    int32_t lastRow, int32_t isLast, int32_t checkRow,
    RGBIPartialState* state);

PXL_EXTERN_C_END

#endif /* PXL_WHITEBALANCE_H */
