/*
 * One export on a small frame: a 16 x 8 RGGB Bayer mosaic of one flat
 * colour (red sites 200, green 120, blue 40) demosaiced into three planes
 * with pxl_convertBayer8ToRGBTyped. A flat mosaic gives that colour at
 * every pixel, so the program checks each plane byte, and checks the
 * padding byte at the end of each plane row, which the export must leave
 * alone (it writes the first width bytes of a row only). It then passes a
 * source stride shorter than a row, prints the status the library returns
 * (errBadStride, by name through pxl_statusName) and checks that nothing
 * was written. Every status is checked; the exit status is 0 when all is
 * as described, 1 otherwise.
 */
#include <pxl/pxl.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum { W = 16, H = 8, PLANE_STRIDE = W + 1, CANARY = 0xA5 };

static const uint8_t kColour[3] = {200, 120, 40}; /* red, green, blue */

/* RGGB: even rows R G R G ..., odd rows G B G B ... */
static uint8_t siteValue(int row, int column) {
  if (row % 2 == 0) return column % 2 == 0 ? kColour[0] : kColour[1];
  return column % 2 == 0 ? kColour[1] : kColour[2];
}

int main(void) {
  static uint8_t mosaic[W * H];
  static uint8_t planes[3][PLANE_STRIDE * H];
  char name[PXL_STATUS_NAME_SIZE];
  uint32_t status;
  int p, row, column;

  for (row = 0; row < H; ++row)
    for (column = 0; column < W; ++column) mosaic[row * W + column] = siteValue(row, column);
  memset(planes, CANARY, sizeof planes);

  status = pxl_convertBayer8ToRGBTyped(W, H, mosaic, W, /* RGGB */ 1, planes[0], planes[1],
                                       planes[2], PLANE_STRIDE);
  if (status != statusOk) {
    fprintf(stderr, "conversion failed: %s\n", pxl_statusName(status, name, sizeof name));
    return 1;
  }
  for (p = 0; p < 3; ++p)
    for (row = 0; row < H; ++row) {
      const uint8_t* line = planes[p] + row * PLANE_STRIDE;
      for (column = 0; column < W; ++column)
        if (line[column] != kColour[p]) {
          fprintf(stderr, "plane %d, row %d, column %d: %d, expected %d\n", p, row, column,
                  line[column], kColour[p]);
          return 1;
        }
      if (line[W] != CANARY) {
        fprintf(stderr, "plane %d, row %d: the byte after the row was written\n", p, row);
        return 1;
      }
    }
  printf("%d x %d RGGB mosaic -> planes: every pixel is (%d, %d, %d)\n", W, H, kColour[0],
         kColour[1], kColour[2]);

  /* A source stride shorter than a row is refused before any pixel is touched. */
  memset(planes, CANARY, sizeof planes);
  status = pxl_convertBayer8ToRGBTyped(W, H, mosaic, W - 1, 1, planes[0], planes[1], planes[2],
                                       PLANE_STRIDE);
  printf("source stride %d for a %d-pixel row: %s\n", W - 1, W,
         pxl_statusName(status, name, sizeof name));
  if (status != errBadStride) return 1;
  for (p = 0; p < 3; ++p)
    for (row = 0; row < PLANE_STRIDE * H; ++row)
      if (planes[p][row] != CANARY) {
        fprintf(stderr, "a refused call wrote plane %d\n", p);
        return 1;
      }
  return 0;
}
