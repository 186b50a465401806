/* White-balanced Bayer to red, green, blue and intensity planes: whole
 * images, chunks of rows, and partial processing of an arriving frame. */
#ifndef PXL_WHITEBALANCE_H
#define PXL_WHITEBALANCE_H

#include <stdint.h>

#include "pxl/export.h"

PXL_EXTERN_C_BEGIN

/*
 * Caller-held record of a partial-processing run, filled by an init export
 * and passed back to every update. Its layout is part of the interface.
 * (Field documentation follows with the implementation.)
 */
typedef struct RGBIPartialState {
  const uint8_t* src;
  int32_t width;
  int32_t srcStride;
  int32_t height;
  int32_t patternType;
  uint8_t* dstR;
  uint8_t* dstG;
  uint8_t* dstB;
  uint8_t* dstI;
  int32_t dstStride;
  double redGain;
  double blueGain;
  double greenGain;
  double redWeight;
  double greenWeight;
  double blueWeight;
  int32_t lastRowDone;
  int32_t heightOpen;
} RGBIPartialState;

PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBITyped(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redGain, double greenGain, double blueGain,
    double redWeight, double greenWeight, double blueWeight, uint8_t* dstR,
    uint8_t* dstG, uint8_t* dstB, uint8_t* dstI, int32_t dstStride);

PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBI(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride);

PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
    int32_t width, int32_t height, const uint8_t* src, const uint8_t* rowAbove,
    const uint8_t* rowBelow, int32_t srcStride, int32_t patternType,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride);

PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBIChunk(
    int32_t width, int32_t height, const uint8_t* src, const uint8_t* rowAbove,
    const uint8_t* rowBelow, int32_t srcStride, double redGain,
    double greenGain, double blueGain, double redWeight, double greenWeight,
    double blueWeight, uint8_t* dstR, uint8_t* dstG, uint8_t* dstB,
    uint8_t* dstI, int32_t dstStride);

PXL_API uint32_t pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redGain, double greenGain, double blueGain,
    double redWeight, double greenWeight, double blueWeight, uint8_t* dstR,
    uint8_t* dstG, uint8_t* dstB, uint8_t* dstI, int32_t dstStride,
    RGBIPartialState* state);

PXL_API uint32_t pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride, RGBIPartialState* state);

PXL_API uint32_t pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(
    int32_t lastRow, int32_t isLast, int32_t checkRow,
    RGBIPartialState* state);

PXL_EXTERN_C_END

#endif /* PXL_WHITEBALANCE_H */
