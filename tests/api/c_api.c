/* The public headers compile as C99 with every warning, and the shared
 * library links and runs from C. */
#include <pxl/pxl.h>
#include <pxl/pxlrt.h>
#include <stdio.h>

int main(void) {
  const uint8_t row[6] = {128, 16, 235, 128, 100, 17};
  uint8_t grey[4] = {0, 0, 0, 0};
  uint32_t status = pxl_convertUYYVYYToGreyscale(6, 1, row, 6, grey, 4);
  if (status != statusOk) return 1;
  if (grey[0] != 0 || grey[1] != 255 || grey[2] != 98 || grey[3] != 1) return 2;
  if (pxl_convertUYVYToGreyscale(0, 0, row, 6, grey, 4) != errBadWidth) return 3;
  if (rt_optimizationInhibitedHook != NULL) return 4;
  /* The geometry rules as C functions. */
  if (pxl_rowPixels(PXL_FORMAT_UYYVYY, 6) != 4 || pxl_planarRowPixels(PXL_FORMAT_UYYVYY, 10) != 4)
    return 5;
  if (pxl_checkFormatGeometry(PXL_FORMAT_UYVY, 8, 1, 8, 3) != errBadStride) return 6;
  if (pxl_patternTypeOfRow(PXL_PATTERN_GRBG, 1) != PXL_PATTERN_BGGR) return 7;
  if (!pxl_bayerAcceleratedGeometry(PXL_BAYER_PACKED, 16, 4) ||
      pxl_bayerAcceleratedGeometry(PXL_BAYER_PACKED, 16, 3))
    return 8;
  (void)errBadHeight; (void)errBadStride; (void)errNegativeWeight; (void)errWeightSum;
  (void)errBadPatternType; (void)errIntensityWeightSum; (void)errRowNotReached;
  (void)errNotAccelerated;
  puts("C API ok");
  return 0;
}
