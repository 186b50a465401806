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
  (void)errBadHeight; (void)errBadStride; (void)errNegativeWeight; (void)errWeightSum;
  (void)errBadPatternType; (void)errIntensityWeightSum; (void)errRowNotReached;
  (void)errNotAccelerated;
  puts("C API ok");
  return 0;
}
