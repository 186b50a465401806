/* A tiny program using an installed libpxlraw: a 4 x 2 RGGB mosaic of
 * 12-bit samples in 16-bit words to grey, and the name of one of its
 * statuses. */
#include <pxl/raw.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  /* Every sample 0x800, little-endian. */
  uint8_t mosaic[2 * 4 * 2];
  for (int i = 0; i < 8; ++i) {
    mosaic[2 * i] = 0x00;
    mosaic[2 * i + 1] = 0x08;
  }
  pxlraw_Source source;
  pxlraw_Output output;
  uint8_t grey[8];
  char name[64];
  int64_t bytes = 0;
  uint32_t status;
  memset(grey, 7, sizeof grey);
  pxlraw_initSource(&source, sizeof source);
  source.width = 4;
  source.height = 2;
  source.packing = PXLRAW_PACKING_16LE;
  source.bits = 12;
  source.pattern = PXLRAW_PATTERN_RGGB;
  source.data = mosaic;
  source.stride = 8;
  pxlraw_initOutput(&output, sizeof output);
  output.format = PXLRAW_FORMAT_GREY8;
  output.data[0] = grey;
  output.stride = 4;
  status = pxlraw_convert(&source, NULL, &output);
  /* 0x800 of a white level of 4095: floor((2048 * 510 + 4095) / 8190) = 128. */
  if (status != PXL_STATUS_OK || grey[0] != 128 || grey[7] != 128) {
    fprintf(stderr, "unexpected: status %08x grey %u %u\n", (unsigned)status, grey[0], grey[7]);
    return 1;
  }
  if (pxlraw_rowBytes(8, PXLRAW_PACKING_CSI2, 10, &bytes) != PXL_STATUS_OK || bytes != 10 ||
      strcmp(pxlraw_statusName(PXLRAW_ERR_BAD_BITS, name, sizeof name), "PXLRAW_ERR_BAD_BITS") != 0) {
    fprintf(stderr, "unexpected row bytes %lld or status name\n", (long long)bytes);
    return 1;
  }
  return 0;
}
