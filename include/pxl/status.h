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
 * Every code has two spellings with the same value:
 *   - the prefixed names PXL_STATUS_OK, PXL_ERR_BAD_WIDTH, ... (listed
 *     below), always defined, in C and in C++: macros expanding to a
 *     constant expression of type uint32_t, so they can label the cases of
 *     a switch on a status and be tested with #ifdef;
 *   - the short names statusOk, errBadWidth, ..., which the documentation
 *     uses. In C they are macros standing for the prefixed names; in C++
 *     they are constexpr uint32_t variables of namespace pxl (pxl::statusOk
 *     and so on, always declared), brought to global scope by
 *     using-declarations.
 * The short names at global scope (the C macros, the C++ using-declarations)
 * can collide with a program's own identifiers. A program that defines the
 * macro PXL_NO_SHORT_NAMES before it includes a pxl header gets only the
 * prefixed names (and, in C++, the namespaced pxl::statusOk, ...), and may
 * declare its own statusOk. The band layer (pxl/bands.hpp) works either way.
 */

/* A constant of type uint32_t in either language (used by the names below;
 * not a name of its own). */
#ifdef __cplusplus
#  define PXL_STATUS_CODE_(value) (uint32_t{value})
#else
#  define PXL_STATUS_CODE_(value) ((uint32_t)value)
#endif

/* Success. */
#define PXL_STATUS_OK PXL_STATUS_CODE_(0x00000000u)
/* width below 1 (every export except the partial-processing update). */
#define PXL_ERR_BAD_WIDTH PXL_STATUS_CODE_(0x80000B41u)
/* height below 1; for the partial-processing init only a zero height. */
#define PXL_ERR_BAD_HEIGHT PXL_STATUS_CODE_(0x80000B42u)
/* srcStride below width, or dstStride below the minimum one output row needs. */
#define PXL_ERR_BAD_STRIDE PXL_STATUS_CODE_(0x80000B43u)
/* A Bayer greyscale weight is below 0 or is not a number (-0.0 passes). */
#define PXL_ERR_NEGATIVE_WEIGHT PXL_STATUS_CODE_(0x80000B44u)
/* The three Bayer greyscale weights do not sum to 1 within 1e-6. */
#define PXL_ERR_WEIGHT_SUM PXL_STATUS_CODE_(0x80000B45u)
/* patternType is not 0, 1, 2 or 3. */
#define PXL_ERR_BAD_PATTERN_TYPE PXL_STATUS_CODE_(0x80000B46u)
/* The three intensity weights differ from 1 by more than 0.01. */
#define PXL_ERR_INTENSITY_WEIGHT_SUM PXL_STATUS_CODE_(0x80000B47u)
/* A partial-processing update asks to check a row beyond the last converted. */
#define PXL_ERR_ROW_NOT_REACHED PXL_STATUS_CODE_(0x80000B48u)
/*
 * An accelerated path declines a call and hands it to the portable path.
 * Internal only: no export ever returns it. It belongs to the decline family,
 * the statuses s with (s & 0xFFE0) == 0x0600.
 */
#define PXL_ERR_NOT_ACCELERATED PXL_STATUS_CODE_(0x80000601u)

#ifdef __cplusplus
namespace pxl {
/* The short names, in the order above. */
constexpr uint32_t statusOk = PXL_STATUS_OK;
constexpr uint32_t errBadWidth = PXL_ERR_BAD_WIDTH;
constexpr uint32_t errBadHeight = PXL_ERR_BAD_HEIGHT;
constexpr uint32_t errBadStride = PXL_ERR_BAD_STRIDE;
constexpr uint32_t errNegativeWeight = PXL_ERR_NEGATIVE_WEIGHT;
constexpr uint32_t errWeightSum = PXL_ERR_WEIGHT_SUM;
constexpr uint32_t errBadPatternType = PXL_ERR_BAD_PATTERN_TYPE;
constexpr uint32_t errIntensityWeightSum = PXL_ERR_INTENSITY_WEIGHT_SUM;
constexpr uint32_t errRowNotReached = PXL_ERR_ROW_NOT_REACHED;
constexpr uint32_t errNotAccelerated = PXL_ERR_NOT_ACCELERATED;
}  // namespace pxl
#  ifndef PXL_NO_SHORT_NAMES
using pxl::statusOk;
using pxl::errBadWidth;
using pxl::errBadHeight;
using pxl::errBadStride;
using pxl::errNegativeWeight;
using pxl::errWeightSum;
using pxl::errBadPatternType;
using pxl::errIntensityWeightSum;
using pxl::errRowNotReached;
using pxl::errNotAccelerated;
#  endif
#elif !defined(PXL_NO_SHORT_NAMES)
/* The short names for C, in the order above. */
#  define statusOk PXL_STATUS_OK
#  define errBadWidth PXL_ERR_BAD_WIDTH
#  define errBadHeight PXL_ERR_BAD_HEIGHT
#  define errBadStride PXL_ERR_BAD_STRIDE
#  define errNegativeWeight PXL_ERR_NEGATIVE_WEIGHT
#  define errWeightSum PXL_ERR_WEIGHT_SUM
#  define errBadPatternType PXL_ERR_BAD_PATTERN_TYPE
#  define errIntensityWeightSum PXL_ERR_INTENSITY_WEIGHT_SUM
#  define errRowNotReached PXL_ERR_ROW_NOT_REACHED
#  define errNotAccelerated PXL_ERR_NOT_ACCELERATED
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
    case PXL_STATUS_OK: return "statusOk";
    case PXL_ERR_BAD_WIDTH: return "errBadWidth";
    case PXL_ERR_BAD_HEIGHT: return "errBadHeight";
    case PXL_ERR_BAD_STRIDE: return "errBadStride";
    case PXL_ERR_NEGATIVE_WEIGHT: return "errNegativeWeight";
    case PXL_ERR_WEIGHT_SUM: return "errWeightSum";
    case PXL_ERR_BAD_PATTERN_TYPE: return "errBadPatternType";
    case PXL_ERR_INTENSITY_WEIGHT_SUM: return "errIntensityWeightSum";
    case PXL_ERR_ROW_NOT_REACHED: return "errRowNotReached";
    case PXL_ERR_NOT_ACCELERATED: return "errNotAccelerated";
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
