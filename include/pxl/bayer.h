/* 8-bit Bayer mosaics demosaiced to greyscale, planar RGB and packed pels. */
#ifndef PXL_BAYER_H
#define PXL_BAYER_H

#include <stdint.h>

#include "pxl/export.h"

PXL_EXTERN_C_BEGIN

/*
 * Pattern types name the 2 x 2 layout of the mosaic's first two rows:
 *   0 GRBG (row 0: G R G R ..., row 1: B G B G ...)
 *   1 RGGB   2 BGGR   3 GBRG
 * Even rows repeat row 0, odd rows repeat row 1.
 *
 * width and height count pixels; mosaic row r is at src + r * srcStride.
 * Only the first width bytes of a source row are read.
 *
 * (Detailed documentation of each export follows with its implementation.)
 */

PXL_API uint32_t pxl_convertBayer8ToGreyscaleTyped(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redWeight, double greenWeight,
    double blueWeight, uint8_t* dst, int32_t dstStride);

PXL_API uint32_t pxl_convertBayer8ToGreyscale(int32_t width, int32_t height,
                                              const uint8_t* src,
                                              int32_t srcStride,
                                              double redWeight,
                                              double greenWeight,
                                              double blueWeight, uint8_t* dst,
                                              int32_t dstStride);

PXL_API uint32_t pxl_convertBayer8ToRGBTyped(int32_t width, int32_t height,
                                             const uint8_t* src,
                                             int32_t srcStride,
                                             int32_t patternType,
                                             uint8_t* dstR, uint8_t* dstG,
                                             uint8_t* dstB, int32_t dstStride);

PXL_API uint32_t pxl_convertBayer8ToRGB(int32_t width, int32_t height,
                                        const uint8_t* src, int32_t srcStride,
                                        uint8_t* dstR, uint8_t* dstG,
                                        uint8_t* dstB, int32_t dstStride);

/* dstStride counts pels (uint16_t), not bytes. */
PXL_API uint32_t pxl_convertBayer8ToPacked16Typed(int32_t width,
                                                  int32_t height,
                                                  const uint8_t* src,
                                                  int32_t srcStride,
                                                  int32_t patternType,
                                                  uint16_t* dst,
                                                  int32_t dstStride);

/* dstStride counts pels (uint32_t), not bytes. */
PXL_API uint32_t pxl_convertBayer8ToPacked32Typed(int32_t width,
                                                  int32_t height,
                                                  const uint8_t* src,
                                                  int32_t srcStride,
                                                  int32_t patternType,
                                                  uint32_t* dst,
                                                  int32_t dstStride);

PXL_EXTERN_C_END

#endif /* PXL_BAYER_H */
