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
 * 255 for i >= 235. One product is an exact half, (141 - 16) * 1.164 =
 * 145.5: T[141] is rt_round(145.5) of the linked support runtime, which
 * libpxlrt rounds away from zero (146); a runtime rounding halves down
 * gives 145. Every other entry is at least 0.004 from a half, so every
 * nearest rounding gives it the same value and the table is built without
 * asking the runtime for it. The table is rebuilt on every call, in the
 * call's own frame, with one rt_round call.
 *
 * The greyscale exports, too, read the processor features on every call
 * and run the widest kernels they allow; the bytes are the same with every
 * kernel and a failing query only means the baseline kernels. These four
 * exports call no other support-runtime operation than that rt_round
 * (never for a failing check) and that query.
 *
 * Floating-point environment. Results never depend on the caller's
 * floating-point settings. pxl_convertRGB24ToGreyscale computes its sums in
 * doubles in round to nearest with subnormal numbers kept and exceptions
 * masked: on x86-64 a call whose caller has set another rounding direction,
 * flush-to-zero, denormals-are-zero or unmasked exceptions in the SSE
 * control register (MXCSR) sets the default control for the call and
 * restores the caller's before it returns; exception flags raised by the
 * call stay raised. On other processors the rounding direction is handled
 * the same way. The YUV greyscale exports compute no doubles (the table is
 * built in integers and hands the constant 145.5 to rt_round, whose answer
 * is the runtime's), and the planar exports compute in integers only.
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
 * To planar RGB. Three 8-bit planes dstR, dstG, dstB share one dstStride;
 * row r of each plane starts at its pointer + r * dstStride. Exactly m
 * bytes of each plane row are written, the rest of every row keeps its
 * contents:
 *   UYVY    m = floor(width / 2)       dstStride minimum floor(width / 2)
 *   UYYVYY  m = 4 * floor(width / 6)   dstStride minimum floor(2 * width / 3)
 *   UYV     m = floor(width / 3)       dstStride minimum floor(width / 3)
 *   RGB24   m = floor(width / 3)       dstStride minimum floor(width / 3)
 * The UYYVYY minimum counts every luma byte of the row, so it can exceed m
 * (width 10: minimum 6, 4 bytes written); it is computed without overflow
 * for every width. The checks run in the order given at the top, before
 * anything is allocated, read or written. When m is 0 (UYVY width 1, UYYVYY
 * width below 6, UYV and RGB24 width below 3) the call succeeds and writes
 * nothing. No source byte at or beyond width is read.
 *
 * YUV pixels. With luma Y and chroma U, V, each channel is
 *   red   = clamp((9535 * Y + cRV * V + oR) >> 13)
 *   green = clamp((9535 * Y + cGU * U + cGV * V + oG) >> 13)
 *   blue  = clamp((9535 * Y + cBU * U + oB) >> 13)
 * in 32-bit integers, >> rounding toward minus infinity, clamp saturating
 * to 0..255 (through a 512-byte table; sums beyond its -128..383 saturate as
 * well). U and V are single samples, sums of two samples, or blends whose
 * weights add up to 4, with coefficients rounded from the factors 1.596,
 * -0.391, -0.813, 2.018 times 8192, 4096 and 2048 respectively:
 *                 cRV     cGU     cGV     cBU
 *   single      13074   -3203   -6660   16531
 *   sum of two   6537   -1602   -3330    8266
 *   weight 4     3269    -801   -1665    4133
 * oR = -1821936, oG = 1114000, oB = -2264432 (luma minus 16, chroma minus
 * 128, plus a rounding half). Y 16 with U = V = 128 is black, Y 235 white.
 * The coefficients are the nearest integers to the factors times their
 * scales (the luma factor 1.164 gives 9535). None of those products is a
 * half, so no runtime rounding could give another integer and they are
 * fixed when the library is built; the clamp table is rebuilt on every call
 * in the call's own frame. These exports make no mathematics call to the
 * support runtime.
 *
 * Chroma of UYVY (group k = bytes 4k..4k+3 = U_k Y V_k Y; pixel n's luma is
 * byte 2n + 1). Let c = floor((width - 5) / 4) for width >= 9, else 0.
 *   - pixel 0: U_0, V_0;
 *   - for k < c: pixel 2k + 1 takes the sums U_k + U_(k+1), V_k + V_(k+1);
 *     pixel 2k + 2 takes U_(k+1), V_(k+1);
 *   - the remaining pixels n = 2c + 1 .. m - 1 (at most three) take single
 *     samples: odd n its own group's U and V (bytes 2n - 2 and 2n); even n
 *     its own group's U (byte 2n) and its own group's V (byte 2n + 2) when
 *     2n + 2 < width, else the previous group's V (byte 2n - 2). So width 8
 *     gives pixel 2 U_1, V_1 and width 12 pixel 4 U_2, V_2, while width 10
 *     keeps pixel 4 on V_1 (its own V would be byte 10). A pixel never
 *     mixes the U of one group with the V of another while the row holds
 *     its own V.
 *   Our choice for width 2: the row holds no V byte, and the single pixel
 *   uses V = 128 (neutral chroma); byte 2 is not read.
 *
 * Chroma of UYYVYY (group k = bytes 6k..6k+5 = U_k Y Y V_k Y Y; pixel
 * 4k + j has its luma at byte 6k + 1, 6k + 2, 6k + 4, 6k + 5). Pixel 4k takes
 * U_k, V_k. Pixels 4k + 1, 4k + 2, 4k + 3 blend this and the next group's
 * chroma 3:1, 2:2 and 1:3 ((4 - j) * U_k + j * U_(k+1), likewise V) when the
 * next group's V byte 6k + 9 lies below width, and take U_k, V_k otherwise.
 * So the last whole group blends toward a partial further group when
 * width mod 6 >= 4; bytes after the last whole group produce no pixel.
 *
 * UYV: pixel i converts U, Y, V from bytes 3i, 3i + 1, 3i + 2.
 * RGB24: pixel i puts byte 3i into red, 3i + 1 into green, 3i + 2 into
 * blue, unchanged.
 *
 * The bytes never depend on the processor: every call reads the support
 * runtime's processor features (rt_queryCpuFeatures) and runs the widest
 * row kernels they allow (AVX2, SSE2, Advanced SIMD on arm64, or plain
 * C), all of which give the same bytes. A failing query is not an error:
 * the call then runs the kernels every processor of its architecture has
 * (SSE2 on x86-64, Advanced SIMD on arm64).
 *
 * Each row is built in three scratch rows of m bytes (support-runtime byte
 * vectors, released on every exit) and copied into the planes, red, green,
 * then blue, with rt_copyBytes. Returns statusOk, the first failing check,
 * or a negative support-runtime status unchanged:
 *   - creating a scratch row or obtaining its data fails: before any row,
 *     nothing is written;
 *   - a copy fails: the call stops at once; earlier rows are complete, the
 *     failing row's earlier planes hold it, later planes and rows keep
 *     their contents.
 */
PXL_API uint32_t pxl_convertUYVYToRGB(int32_t width, int32_t height,
                                      const uint8_t* src, int32_t srcStride,
                                      uint8_t* dstR, uint8_t* dstG,
                                      uint8_t* dstB, int32_t dstStride);

/* UYYVYY (4:1:1) rows to planar RGB; see above. */
PXL_API uint32_t pxl_convertUYYVYYToRGB(int32_t width, int32_t height,
                                        const uint8_t* src, int32_t srcStride,
                                        uint8_t* dstR, uint8_t* dstG,
                                        uint8_t* dstB, int32_t dstStride);

/* UYV (4:4:4) rows to planar RGB; see above. */
PXL_API uint32_t pxl_convertUYVToRGB(int32_t width, int32_t height,
                                     const uint8_t* src, int32_t srcStride,
                                     uint8_t* dstR, uint8_t* dstG,
                                     uint8_t* dstB, int32_t dstStride);

/* Interleaved RGB24 rows split into the three planes; see above. */
PXL_API uint32_t pxl_convertRGB24ToRGB(int32_t width, int32_t height,
                                       const uint8_t* src, int32_t srcStride,
                                       uint8_t* dstR, uint8_t* dstG,
                                       uint8_t* dstB, int32_t dstStride);

PXL_EXTERN_C_END

#endif /* PXL_YUV_H */
