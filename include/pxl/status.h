/* Status codes returned by every pxl export, and their names. */
#ifndef PXL_STATUS_H
#define PXL_STATUS_H

#include <stddef.h>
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
 *
 * The codes are constant expressions of type uint32_t in C and in C++, so
 * they can label the cases of a switch on a status. In C they are macros
 * (C has no typed constants that a case label accepts, and the values do
 * not fit an enum's int); in C++ they are constexpr variables, which any
 * scope may reuse as names.
 */
#ifdef __cplusplus
#  define PXL_STATUS_CODE(name, value) constexpr uint32_t name = value;
#else
#  define PXL_STATUS_CODE(name, value)
#endif

/* Success. */
PXL_STATUS_CODE(statusOk, 0x00000000u)
/* width below 1 (every export except the partial-processing update). */
PXL_STATUS_CODE(errBadWidth, 0x80000B41u)
/* height below 1; for the partial-processing init only a zero height. */
PXL_STATUS_CODE(errBadHeight, 0x80000B42u)
/* srcStride below width, or dstStride below the minimum one output row needs. */
PXL_STATUS_CODE(errBadStride, 0x80000B43u)
/* A Bayer greyscale weight is below 0 or is not a number (-0.0 passes). */
PXL_STATUS_CODE(errNegativeWeight, 0x80000B44u)
/* The three Bayer greyscale weights do not sum to 1 within 1e-6. */
PXL_STATUS_CODE(errWeightSum, 0x80000B45u)
/* patternType is not 0, 1, 2 or 3. */
PXL_STATUS_CODE(errBadPatternType, 0x80000B46u)
/* The three intensity weights differ from 1 by more than 0.01. */
PXL_STATUS_CODE(errIntensityWeightSum, 0x80000B47u)
/* A partial-processing update asks to check a row beyond the last converted. */
PXL_STATUS_CODE(errRowNotReached, 0x80000B48u)
/*
 * An accelerated path declines a call and hands it to the portable path.
 * Internal only: no export ever returns it. It belongs to the decline family,
 * the statuses s with (s & 0xFFE0) == 0x0600.
 */
PXL_STATUS_CODE(errNotAccelerated, 0x80000601u)

#undef PXL_STATUS_CODE

#ifndef __cplusplus
/* The same codes for C, in the order above. */
#  define statusOk ((uint32_t)0x00000000u)
#  define errBadWidth ((uint32_t)0x80000B41u)
#  define errBadHeight ((uint32_t)0x80000B42u)
#  define errBadStride ((uint32_t)0x80000B43u)
#  define errNegativeWeight ((uint32_t)0x80000B44u)
#  define errWeightSum ((uint32_t)0x80000B45u)
#  define errBadPatternType ((uint32_t)0x80000B46u)
#  define errIntensityWeightSum ((uint32_t)0x80000B47u)
#  define errRowNotReached ((uint32_t)0x80000B48u)
#  define errNotAccelerated ((uint32_t)0x80000601u)
#endif

/* Room for every name pxl_statusName writes into a caller's buffer,
 * "support-runtime failure 0x80010002" included, with its NUL. */
#define PXL_STATUS_NAME_SIZE 40

/*
 * The name of a status, for messages and logs. Defined in this header:
 * nothing is allocated, no global is used, and it may run on any thread.
 *   - the library's own codes give their names as string literals:
 *     "statusOk", "errBadWidth", ..., "errNotAccelerated";
 *   - any other status with bit 31 set is a support-runtime failure that an
 *     export passed on: "support-runtime failure 0x80010002" (eight
 *     upper-case hexadecimal digits) is written into buffer;
 *   - any other status with bit 31 clear is none that an export returns:
 *     "not a pxl status 0x00000001" is written into buffer.
 * A written name is truncated to fit size bytes, NUL included, and the
 * result is buffer (PXL_STATUS_NAME_SIZE bytes always suffice). With a null
 * buffer or a size of 0 nothing is written and the result is the name
 * without its number, "support-runtime failure" or "not a pxl status", so
 * the result is always a NUL-terminated string.
 */
static inline const char* pxl_statusName(uint32_t status, char* buffer, size_t size) {
  static const char hexDigits[] = "0123456789ABCDEF";
  const char* prefix = "not a pxl status";
  char text[PXL_STATUS_NAME_SIZE];
  size_t length = 0;
  size_t i;
  int shift;
  switch (status) {
    case statusOk: return "statusOk";
    case errBadWidth: return "errBadWidth";
    case errBadHeight: return "errBadHeight";
    case errBadStride: return "errBadStride";
    case errNegativeWeight: return "errNegativeWeight";
    case errWeightSum: return "errWeightSum";
    case errBadPatternType: return "errBadPatternType";
    case errIntensityWeightSum: return "errIntensityWeightSum";
    case errRowNotReached: return "errRowNotReached";
    case errNotAccelerated: return "errNotAccelerated";
    default: break;
  }
  if ((status & 0x80000000u) != 0) prefix = "support-runtime failure";
  if (buffer == NULL || size == 0) return prefix;
  while (prefix[length] != '\0') {
    text[length] = prefix[length];
    ++length;
  }
  text[length++] = ' ';
  text[length++] = '0';
  text[length++] = 'x';
  for (shift = 28; shift >= 0; shift -= 4) text[length++] = hexDigits[(status >> shift) & 0xFu];
  for (i = 0; i < length && i + 1 < size; ++i) buffer[i] = text[i];
  buffer[i] = '\0';
  return buffer;
}

#endif /* PXL_STATUS_H */
