/* Shared by the C and the C++ program built with PXL_NO_SHORT_NAMES: the
 * program's own statusOk and errBadStride (functions, as a user's code may
 * have them) beside the library's headers, which then give only the
 * prefixed names; every prefixed name has its documented value, labels a
 * case, and is what the exports return. Returns the number of failures. */
#ifndef PXL_TEST_NO_SHORT_NAMES_H
#define PXL_TEST_NO_SHORT_NAMES_H

#define PXL_NO_SHORT_NAMES
#include <pxl/pxl.h>
#include <stdio.h>
#include <string.h>

#if defined(statusOk) || defined(errBadStride) || defined(errNotAccelerated)
#  error "a short status name is a macro although PXL_NO_SHORT_NAMES is defined"
#endif
#if !defined(PXL_STATUS_OK) || !defined(PXL_ERR_NOT_ACCELERATED)
#  error "the prefixed status names are macros"
#endif

#define PXL_CHECK_VALUE(name, condition) typedef char name[(condition) ? 1 : -1]
PXL_CHECK_VALUE(okValue, PXL_STATUS_OK == 0x00000000u);
PXL_CHECK_VALUE(widthValue, PXL_ERR_BAD_WIDTH == 0x80000B41u);
PXL_CHECK_VALUE(heightValue, PXL_ERR_BAD_HEIGHT == 0x80000B42u);
PXL_CHECK_VALUE(strideValue, PXL_ERR_BAD_STRIDE == 0x80000B43u);
PXL_CHECK_VALUE(negativeWeightValue, PXL_ERR_NEGATIVE_WEIGHT == 0x80000B44u);
PXL_CHECK_VALUE(weightSumValue, PXL_ERR_WEIGHT_SUM == 0x80000B45u);
PXL_CHECK_VALUE(patternTypeValue, PXL_ERR_BAD_PATTERN_TYPE == 0x80000B46u);
PXL_CHECK_VALUE(intensityValue, PXL_ERR_INTENSITY_WEIGHT_SUM == 0x80000B47u);
PXL_CHECK_VALUE(rowValue, PXL_ERR_ROW_NOT_REACHED == 0x80000B48u);
PXL_CHECK_VALUE(notAcceleratedValue, PXL_ERR_NOT_ACCELERATED == 0x80000601u);
PXL_CHECK_VALUE(prefixedWidth, sizeof PXL_STATUS_OK == sizeof(uint32_t));

/* The program's own names, which the short names would otherwise take. */
static int statusOk(void) { return 1; }
static int errBadStride(void) { return 2; }

static int classify(uint32_t status) {
  switch (status) {
    case PXL_STATUS_OK: return 0;
    case PXL_ERR_BAD_WIDTH:
    case PXL_ERR_BAD_HEIGHT:
    case PXL_ERR_BAD_STRIDE: return 1;
    case PXL_ERR_NEGATIVE_WEIGHT:
    case PXL_ERR_WEIGHT_SUM:
    case PXL_ERR_BAD_PATTERN_TYPE:
    case PXL_ERR_INTENSITY_WEIGHT_SUM:
    case PXL_ERR_ROW_NOT_REACHED:
    case PXL_ERR_NOT_ACCELERATED: return 2;
    default: return 3;
  }
}

static int runNoShortNamesChecks(void) {
  int failures = 0;
  unsigned char src[8] = {0};
  unsigned char dst[4] = {0};
  char buffer[PXL_STATUS_NAME_SIZE];
  if (statusOk() != 1 || errBadStride() != 2) ++failures;
  if (pxl_convertUYVYToGreyscale(8, 1, src, 8, dst, 4) != PXL_STATUS_OK) ++failures;
  if (pxl_convertUYVYToGreyscale(8, 1, src, 7, dst, 4) != PXL_ERR_BAD_STRIDE) ++failures;
  if (pxl_convertUYVYToGreyscale(0, 1, src, 8, dst, 4) != PXL_ERR_BAD_WIDTH) ++failures;
  if (classify(PXL_ERR_BAD_STRIDE) != 1 || classify(PXL_ERR_ROW_NOT_REACHED) != 2) ++failures;
  if (strcmp(pxl_statusName(PXL_ERR_BAD_STRIDE, buffer, sizeof buffer), "errBadStride") != 0)
    ++failures;
  if (strcmp(pxl_statusName(PXL_STATUS_OK, buffer, sizeof buffer), "statusOk") != 0) ++failures;
  if (failures != 0) printf("%d failures\n", failures);
  return failures;
}

#endif
