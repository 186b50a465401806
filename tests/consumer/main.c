/* A tiny program using an installed pxl: one UYVY row to greyscale. */
#include <pxl/pxl.h>
#include <stdio.h>

int main(void) {
  const uint8_t row[4] = {128, 235, 128, 16};
  uint8_t grey[2] = {7, 7};
  uint32_t status = pxl_convertUYVYToGreyscale(4, 1, row, 4, grey, 2);
  if (status != statusOk || grey[0] != 255 || grey[1] != 0) {
    fprintf(stderr, "unexpected: status %08x grey %u %u\n", (unsigned)status, grey[0], grey[1]);
    return 1;
  }
  return 0;
}
