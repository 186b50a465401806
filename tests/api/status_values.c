/* Compile-time checks of the public status codes, built as C and as C++ in
 * every standard the headers support: each code has its documented value
 * and type in both languages, and is a constant expression a case label
 * accepts. */
#include <pxl/pxl.h>

#define PXL_CHECK(name, condition) typedef char name[(condition) ? 1 : -1]

PXL_CHECK(statusOkValue, statusOk == 0x00000000u);
PXL_CHECK(errBadWidthValue, errBadWidth == 0x80000B41u);
PXL_CHECK(errBadHeightValue, errBadHeight == 0x80000B42u);
PXL_CHECK(errBadStrideValue, errBadStride == 0x80000B43u);
PXL_CHECK(errNegativeWeightValue, errNegativeWeight == 0x80000B44u);
PXL_CHECK(errWeightSumValue, errWeightSum == 0x80000B45u);
PXL_CHECK(errBadPatternTypeValue, errBadPatternType == 0x80000B46u);
PXL_CHECK(errIntensityWeightSumValue, errIntensityWeightSum == 0x80000B47u);
PXL_CHECK(errRowNotReachedValue, errRowNotReached == 0x80000B48u);
PXL_CHECK(errNotAcceleratedValue, errNotAccelerated == 0x80000601u);
/* Each prefixed name has its short name's value. */
PXL_CHECK(statusOkPrefixed, PXL_STATUS_OK == statusOk);
PXL_CHECK(errBadWidthPrefixed, PXL_ERR_BAD_WIDTH == errBadWidth);
PXL_CHECK(errBadHeightPrefixed, PXL_ERR_BAD_HEIGHT == errBadHeight);
PXL_CHECK(errBadStridePrefixed, PXL_ERR_BAD_STRIDE == errBadStride);
PXL_CHECK(errNegativeWeightPrefixed, PXL_ERR_NEGATIVE_WEIGHT == errNegativeWeight);
PXL_CHECK(errWeightSumPrefixed, PXL_ERR_WEIGHT_SUM == errWeightSum);
PXL_CHECK(errBadPatternTypePrefixed, PXL_ERR_BAD_PATTERN_TYPE == errBadPatternType);
PXL_CHECK(errIntensityWeightSumPrefixed, PXL_ERR_INTENSITY_WEIGHT_SUM == errIntensityWeightSum);
PXL_CHECK(errRowNotReachedPrefixed, PXL_ERR_ROW_NOT_REACHED == errRowNotReached);
PXL_CHECK(errNotAcceleratedPrefixed, PXL_ERR_NOT_ACCELERATED == errNotAccelerated);
PXL_CHECK(prefixedWidth, sizeof PXL_ERR_BAD_WIDTH == sizeof(uint32_t));
PXL_CHECK(prefixedUnsigned, PXL_ERR_BAD_WIDTH > 0);
/* uint32_t in both languages: as wide as it, and unsigned. */
PXL_CHECK(statusWidth, sizeof errBadWidth == sizeof(uint32_t));
PXL_CHECK(statusUnsigned, errBadWidth > 0);
/* The decline family. */
PXL_CHECK(declineFamily, (errNotAccelerated & 0xFFE0u) == 0x0600u);
/* The version macros are numbers the preprocessor compares. */
#if PXL_VERSION != PXL_VERSION_MAJOR * 10000 + PXL_VERSION_MINOR * 100 + PXL_VERSION_PATCH
#  error "PXL_VERSION does not match its parts"
#endif

int statusIsArgumentError(uint32_t status);
int statusIsArgumentError(uint32_t status) {
  switch (status) {
    case errBadWidth:
    case errBadHeight:
    case errBadStride:
    case errNegativeWeight:
    case errWeightSum:
    case errBadPatternType:
    case errIntensityWeightSum:
      return 1;
    case statusOk:
    case errRowNotReached:
    case errNotAccelerated:
    default:
      return 0;
  }
}
