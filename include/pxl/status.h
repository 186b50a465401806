/* Status codes returned by every pxl export. */
#ifndef PXL_STATUS_H
#define PXL_STATUS_H

#include <stdint.h>

/*
 * A status is an unsigned 32-bit value. statusOk (0) is success; every error
 * has bit 31 set, so read as a signed 32-bit integer an error is negative.
 *
 * Besides the codes below, an export returns unchanged any negative status
 * reported by the support runtime (pxl/pxlrt.h); those codes are the
 * runtime's own and never fall in the decline family described at
 * errNotAccelerated.
 *
 * A successful call always returns statusOk, never another non-negative value.
 */
#ifdef __cplusplus
#  define PXL_STATUS_CONSTANT inline constexpr uint32_t
#else
#  define PXL_STATUS_CONSTANT static const uint32_t
#endif

/* Success. */
PXL_STATUS_CONSTANT statusOk = 0x00000000u;
/* width below 1 (every export except the partial-processing update). */
PXL_STATUS_CONSTANT errBadWidth = 0x80000B41u;
/* height below 1; for the partial-processing init only a zero height. */
PXL_STATUS_CONSTANT errBadHeight = 0x80000B42u;
/* srcStride below width, or dstStride below the minimum one output row needs. */
PXL_STATUS_CONSTANT errBadStride = 0x80000B43u;
/* A Bayer greyscale weight is below 0 or is not a number (-0.0 passes). */
PXL_STATUS_CONSTANT errNegativeWeight = 0x80000B44u;
/* The three Bayer greyscale weights do not sum to 1 within 1e-6. */
PXL_STATUS_CONSTANT errWeightSum = 0x80000B45u;
/* patternType is not 0, 1, 2 or 3. */
PXL_STATUS_CONSTANT errBadPatternType = 0x80000B46u;
/* The three intensity weights differ from 1 by more than 0.01. */
PXL_STATUS_CONSTANT errIntensityWeightSum = 0x80000B47u;
/* A partial-processing update asks to check a row beyond the last converted. */
PXL_STATUS_CONSTANT errRowNotReached = 0x80000B48u;
/*
 * An accelerated path declines a call and hands it to the portable path.
 * Internal only: no export ever returns it. It belongs to the decline family,
 * the statuses s with (s & 0xFFE0) == 0x0600.
 */
PXL_STATUS_CONSTANT errNotAccelerated = 0x80000601u;

#undef PXL_STATUS_CONSTANT

#endif /* PXL_STATUS_H */
