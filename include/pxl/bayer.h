/* 8-bit Bayer mosaics demosaiced to greyscale, planar RGB and packed pels. */
#ifndef PXL_BAYER_H
#define PXL_BAYER_H

#include <stdint.h>

#include "pxl/export.h"

PXL_EXTERN_C_BEGIN

/*
 * Common rules of this family.
 *
 * Pattern type. patternType names the 2 x 2 layout of the mosaic's first
 * two rows, read from column 0; even rows repeat row 0, odd rows row 1:
 *   0 GRBG   row 0: G R G R ...   row 1: B G B G ...
 *   1 RGGB   row 0: R G R G ...   row 1: G B G B ...
 *   2 BGGR   row 0: B G B G ...   row 1: G R G R ...
 *   3 GBRG   row 0: G B G B ...   row 1: R G R G ...
 * Any other value, negative ones included, is errBadPatternType. The untyped
 * exports use pattern type 0.
 *
 * Geometry. width and height count pixels. Mosaic row r is at
 * src + r * srcStride (bytes); only its first width bytes are read. Output
 * row r is at dst + r * dstStride: bytes for greyscale and planes (the
 * three planes share dstStride), pels for packed output. Only the first
 * width bytes (pels) of each output row are written; the rest of every row,
 * and everything past the last row, keeps its contents. Every output row
 * is written. The source and the destinations must not overlap.
 *
 * Checks, in order, before anything is read or written:
 *   width < 1                          -> errBadWidth
 *   height < 1                         -> errBadHeight
 *   srcStride < width                  -> errBadStride
 *   dstStride < width (pels if packed) -> errBadStride
 *   greyscale only: a weight, tested red, green, blue, that is not >= 0
 *   (negative or NaN; -0.0 passes)     -> errNegativeWeight
 *   greyscale only: (redWeight + greenWeight) + blueWeight not within 1e-6
 *   of 1                               -> errWeightSum
 *   patternType not 0 to 3             -> errBadPatternType
 *
 * Paths. After the checks every typed export hands its own name (for example
 * "pxl_convertBayer8ToRGBTyped"; an untyped export hands its typed twin's)
 * to rt_optimizationInhibitedHook when it is set, once per call. Unless the
 * hook returns nonzero, an accelerated path is tried first; it takes only
 * heights of at least 4 (any height for greyscale) and widths that are a
 * multiple of 8 and at least 16, on processors with the packed-integer
 * feature (rt_queryCpuFeatures: SSE2 on x86-64, Advanced SIMD on arm64)
 * for which the library has kernels, and otherwise hands the call to the
 * portable path, which takes every valid input. Greyscale and planar output
 * are the same bytes on both paths; for packed output see below. On x86-64
 * the accelerated path writes outputs of 8 MiB and more (all planes or all
 * pels) largely with streaming stores, which do not keep the output in the
 * caches; the bytes are the same, and the stores are complete and ordered
 * before the call returns.
 *
 * Statuses. statusOk, the first failing check, or a negative status of a
 * support-runtime call (scratch creation, copy, pel constructor) returned
 * unchanged; such a failure ends the call at once, rows or pels already
 * written stay written, and all scratch is released on every exit.
 *
 * The demosaic model: the red, green and blue value of every pixel (r, c),
 * for a mosaic of h rows. m(a, b) = (a + b + 1) >> 1, the rounded mean.
 *   Row classes: a red row carries green and red samples, a blue row green
 *   and blue; a row's other colour is its missing colour.
 *   Horizontal pass, along each row, for green and for the row's own colour:
 *   the sample at a site of that colour; elsewhere the rounded mean of the
 *   left and right samples, or the one neighbour at either end of the row.
 *   Gh[r] is row r's horizontal green, Xh[r] its horizontal own colour.
 *   Own colour: Xh[r][c].
 *   Missing colour Y: m(Yh[r - 1][c], Yh[r + 1][c]) for 0 < r < h - 1;
 *   row 0 takes Yh[1][c], row h - 1 takes Yh[h - 2][c].
 *   Green: row 0 takes its own Gh[0][c], for every pattern type; rows
 *   0 < r < h - 1 the blend m(Gh[r][c], m(Gh[r - 1][c], Gh[r + 1][c]));
 *   row h - 1 takes Gh[h - 1][c]. (Row 0 keeps the green it measured: for
 *   pattern types 2 and 3 it does not take the second row's Gh[1] instead,
 *   so the top row is never the odd one out.)
 * Our choices where a mosaic has no sample to use:
 *   One column (width 1): the colour sampled at odd columns has no sample;
 *   it takes the column's own sample, so a one-column row's two horizontal
 *   values are both its sample.
 *   One row (height 1): the missing colour has no row above or below; it
 *   takes the row's horizontal green Gh[0]. Green is Gh[0] for every
 *   pattern type and the own colour its horizontal row. Nothing depends on
 *   scratch or earlier contents: the result is always the same.
 */

/*
 * Greyscale: grey(r, c) = (WR * R + WG * G + WB * B) >> 8 of the model's
 * values, in unsigned 32-bit arithmetic, the shift truncating. Each weight
 * w becomes W = floor(w * 256 + 0.5) reduced to its low 9 bits, once per
 * call; checked weights give W within 0 to 256 and WR + WG + WB of 255, 256
 * or 257, so grey never exceeds 255. Examples: (0.299, 0.587, 0.114) ->
 * (77, 150, 29); (1/3, 1/3, 1/3) -> (85, 85, 85), so a mosaic of 255 gives
 * 254; (0.002, 0.002, 0.996) -> (1, 1, 255). Weights (1, 0, 0), (0, 1, 0)
 * and (0, 0, 1) give exactly the model's red, green and blue.
 *
 * Floating-point environment. The weight checks and W are computed in
 * doubles, in round to nearest with subnormal numbers kept and exceptions
 * masked, whatever the caller's settings: on x86-64 a call whose caller has
 * set another rounding direction, flush-to-zero, denormals-are-zero or
 * unmasked exceptions in the SSE control register (MXCSR) sets the default
 * control for the call and restores the caller's before it returns, so the
 * status and the grey values are the same in every environment (a negative
 * subnormal weight is errNegativeWeight also under denormals-are-zero). On
 * other processors the rounding direction is handled the same way.
 * Exception flags raised by a call stay raised. The planar and packed
 * exports compute in integers only.
 */
PXL_API uint32_t pxl_convertBayer8ToGreyscaleTyped(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redWeight, double greenWeight,
    double blueWeight, uint8_t* dst, int32_t dstStride);

/* pxl_convertBayer8ToGreyscaleTyped with patternType 0 (GRBG). */
PXL_API uint32_t pxl_convertBayer8ToGreyscale(int32_t width, int32_t height,
                                              const uint8_t* src,
                                              int32_t srcStride,
                                              double redWeight,
                                              double greenWeight,
                                              double blueWeight, uint8_t* dst,
                                              int32_t dstStride);

/*
 * Planar RGB: the model's red, green and blue values into the planes dstR,
 * dstG and dstB, every mean rounded half up. Width 1: the plane of the
 * colour a one-column row lacks holds the row's sample there. Height 1: the
 * plane of the colour the single row lacks (blue for pattern types 0 and 1,
 * red for 2 and 3) gets a copy of the green row Gh[0].
 */
PXL_API uint32_t pxl_convertBayer8ToRGBTyped(int32_t width, int32_t height,
                                             const uint8_t* src,
                                             int32_t srcStride,
                                             int32_t patternType,
                                             uint8_t* dstR, uint8_t* dstG,
                                             uint8_t* dstB, int32_t dstStride);

/* pxl_convertBayer8ToRGBTyped with patternType 0 (GRBG). */
PXL_API uint32_t pxl_convertBayer8ToRGB(int32_t width, int32_t height,
                                        const uint8_t* src, int32_t srcStride,
                                        uint8_t* dstR, uint8_t* dstG,
                                        uint8_t* dstB, int32_t dstStride);

/*
 * Packed pels. dstStride counts pels, not bytes: row r starts dstStride * r
 * pels after dst (2 or 4 bytes each); only the first width pels of a row are
 * written. 16-bit pels: the little-endian word
 * ((R & 0xF8) << 8) | ((G & 0xFC) << 3) | (B >> 3), 5-6-5 bits; red 10,
 * green 20, blue 60 give 0x08A7, the bytes A7 08. 32-bit pels: the
 * little-endian word (R << 16) | (G << 8) | B, the bytes B, G, R, 0; the top
 * byte is always 0.
 *
 * The values are the model's with one difference between the paths. Where
 * a pixel's missing colour is the mean of the rows above and below, the
 * portable path truncates, (a + b) >> 1, and the accelerated path rounds
 * half up, m(a, b), as the model and planar output do: red rows of 11 and
 * 90 around a blue row give red 50 in the 32-bit pels of the portable path
 * and 51 in those of the accelerated path (both 6 in 16-bit pels). Both
 * are valid results; which one a call gets depends on the hook, the
 * processor and the geometry (see Paths above). A hook that vetoes the
 * export always gives the truncated form.
 */
PXL_API uint32_t pxl_convertBayer8ToPacked16Typed(int32_t width,
                                                  int32_t height,
                                                  const uint8_t* src,
                                                  int32_t srcStride,
                                                  int32_t patternType,
                                                  uint16_t* dst,
                                                  int32_t dstStride);

/* 32-bit (B, G, R, 0) pels; as pxl_convertBayer8ToPacked16Typed. */
PXL_API uint32_t pxl_convertBayer8ToPacked32Typed(int32_t width,
                                                  int32_t height,
                                                  const uint8_t* src,
                                                  int32_t srcStride,
                                                  int32_t patternType,
                                                  uint32_t* dst,
                                                  int32_t dstStride);

PXL_EXTERN_C_END

#endif /* PXL_BAYER_H */
