/* Packed YUV and interleaved RGB24 rows to greyscale and to planar RGB. */
#ifndef PXL_YUV_H
#define PXL_YUV_H

#include <stdint.h>

#include "pxl/export.h"

PXL_EXTERN_C_BEGIN

/*
 * Common rules of this family.
 *
 * width counts source BYTES per row (not pixels); trailing bytes that do not
 * complete a pixel are ignored. Row r of the source is at src + r * srcStride,
 * row r of a destination at dst + r * dstStride (bytes). Only the pixels a row
 * produces are written; the rest of every destination row keeps its contents.
 * No byte at or beyond width is read in any source row.
 *
 * Checks, in order, before anything is read or written:
 *   width < 1                                    -> errBadWidth
 *   height < 1                                   -> errBadHeight
 *   srcStride < width                            -> errBadStride
 *   dstStride < pixels per row of the format     -> errBadStride
 * Pixels per row (greyscale): UYVY floor(width / 2); UYYVYY
 * floor(2 * width / 3); UYV and RGB24 floor(width / 3).
 *
 * Greyscale from YUV maps each luma byte through a studio-range table:
 * T[i] = clamp(round((i - 16) * 1.164), 0, 255), so T[i] = 0 for i <= 16 and
 * 255 for i >= 235. Exact halves round away from zero: T[141] = 146.
 */

/* UYVY (U Y0 V Y1): pixel k of a row is T[src[2k + 1]], floor(width / 2)
 * pixels. Returns statusOk or the first failing check. */
PXL_API uint32_t pxl_convertUYVYToGreyscale(int32_t width, int32_t height,
                                            const uint8_t* src,
                                            int32_t srcStride, uint8_t* dst,
                                            int32_t dstStride);

/* UYYVYY (U Y0 Y1 V Y2 Y3): the luma bytes are those at positions p < width
 * with p mod 3 != 0, mapped through T and written in order:
 * floor(2 * width / 3) pixels per row (a partial group gives the luma it
 * holds). Returns statusOk or the first failing check. */
PXL_API uint32_t pxl_convertUYYVYYToGreyscale(int32_t width, int32_t height,
                                              const uint8_t* src,
                                              int32_t srcStride, uint8_t* dst,
                                              int32_t dstStride);

/* UYV (U Y V): pixel i is T[src[3i + 1]], floor(width / 3) pixels per row.
 * Returns statusOk or the first failing check. */
PXL_API uint32_t pxl_convertUYVToGreyscale(int32_t width, int32_t height,
                                           const uint8_t* src,
                                           int32_t srcStride, uint8_t* dst,
                                           int32_t dstStride);

/* RGB24 (R G B) with caller weights, floor(width / 3) pixels per row:
 * v = (R * redWeight + G * greenWeight) + (B * blueWeight + 0.5) in double
 * precision; the pixel is v truncated toward zero. The weights are not
 * validated: a NaN v stores 0, and v outside 0 to 255 saturates to 0 or 255
 * (weights summing to more than 1 give white, never a wrapped value).
 * Returns statusOk or the first failing check. */
PXL_API uint32_t pxl_convertRGB24ToGreyscale(int32_t width, int32_t height,
                                             const uint8_t* src,
                                             int32_t srcStride,
                                             double redWeight,
                                             double greenWeight,
                                             double blueWeight, uint8_t* dst,
                                             int32_t dstStride);

/*
 * To planar RGB: three 8-bit planes dstR, dstG, dstB sharing dstStride; m
 * bytes of each plane row are written, where m is floor(width / 2) for UYVY,
 * 4 * floor(width / 6) for UYYVYY and floor(width / 3) for UYV and RGB24.
 * The dstStride minimum is floor(width / 2), floor(2 * width / 3) and
 * floor(width / 3) respectively. Besides the checks above these calls may
 * return a negative support-runtime status (scratch rows, row copies).
 */
PXL_API uint32_t pxl_convertUYVYToRGB(int32_t width, int32_t height,
                                      const uint8_t* src, int32_t srcStride,
                                      uint8_t* dstR, uint8_t* dstG,
                                      uint8_t* dstB, int32_t dstStride);

PXL_API uint32_t pxl_convertUYYVYYToRGB(int32_t width, int32_t height,
                                        const uint8_t* src, int32_t srcStride,
                                        uint8_t* dstR, uint8_t* dstG,
                                        uint8_t* dstB, int32_t dstStride);

PXL_API uint32_t pxl_convertUYVToRGB(int32_t width, int32_t height,
                                     const uint8_t* src, int32_t srcStride,
                                     uint8_t* dstR, uint8_t* dstG,
                                     uint8_t* dstB, int32_t dstStride);

PXL_API uint32_t pxl_convertRGB24ToRGB(int32_t width, int32_t height,
                                       const uint8_t* src, int32_t srcStride,
                                       uint8_t* dstR, uint8_t* dstG,
                                       uint8_t* dstB, int32_t dstStride);

PXL_EXTERN_C_END

#endif /* PXL_YUV_H */
