/*
 * A 12-bit CSI-2 RAW12 frame through libpxlraw (pxl/raw.h): an 8 x 4 RGGB
 * mosaic of one flat colour (red sites 1000, green 2000, blue 3000) packed
 * by hand into RAW12 rows (two samples in three bytes: the high bytes of
 * both, then their low nibbles, sample 0's in bits 3-0), with 4 bytes of
 * padding after each 12-byte row.
 *
 * The program first unpacks the frame to SAMPLES16 with default options
 * and checks that every sample comes back as it was packed. It then
 * converts it to RGB24 with black level 64 and gains 1.5, 1.0, 1.25 and
 * checks every pixel against the values worked out by hand below (a flat
 * mosaic demosaics to its colour at every pixel), and the byte after each
 * output row, which the call must leave alone. Last, a width that is not
 * whole RAW12 groups is refused with errBadWidth, printed by name. The exit
 * status is 0 when all is as described, 1 otherwise.
 */
#include <pxl/raw.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum { W = 8, H = 4, ROW_BYTES = W * 12 / 8, STRIDE = ROW_BYTES + 4, CANARY = 0xA5 };

static const uint16_t kSite[3] = {1000, 2000, 3000}; /* red, green, blue */

/*
 * RGB24 with black level 64, gains 1.5, 1.0, 1.25 (Q12: 6144, 4096, 5120)
 * and the default white level W = 4095 - 64 = 4031:
 *   red   (1000 - 64) * 1.5  = 1404 -> floor((1404 * 510 + W) / (2 W)) =  89
 *   green (2000 - 64) * 1.0  = 1936 ->                                   122
 *   blue  (3000 - 64) * 1.25 = 3670 ->                                   232
 */
static const uint8_t kRgb[3] = {89, 122, 232};

/* RGGB: even rows R G R G ..., odd rows G B G B ... */
static uint16_t sample(int row, int column) {
  if (row % 2 == 0) return column % 2 == 0 ? kSite[0] : kSite[1];
  return column % 2 == 0 ? kSite[1] : kSite[2];
}

/* One row of W samples in CSI-2 RAW12. */
static void packRaw12(int row, uint8_t* out) {
  int column;
  for (column = 0; column < W; column += 2, out += 3) {
    const uint16_t s0 = sample(row, column), s1 = sample(row, column + 1);
    out[0] = (uint8_t)(s0 >> 4);
    out[1] = (uint8_t)(s1 >> 4);
    out[2] = (uint8_t)((s0 & 0x0F) | (s1 & 0x0F) << 4);
  }
}

static int fail(const char* what, uint32_t status) {
  char name[PXL_STATUS_NAME_SIZE];
  fprintf(stderr, "%s failed: %s\n", what, pxlraw_statusName(status, name, sizeof name));
  return 1;
}

int main(void) {
  static uint8_t frame[STRIDE * H];
  static uint16_t samples[W * H];
  static uint8_t rgb[(3 * W + 1) * H];
  const int rgbStride = 3 * W + 1;
  char name[PXL_STATUS_NAME_SIZE];
  pxlraw_Source source;
  pxlraw_Output output;
  pxlraw_Options options;
  uint32_t status;
  int row, column, k;

  memset(frame, 0, sizeof frame);
  for (row = 0; row < H; ++row) packRaw12(row, frame + row * STRIDE);

  if ((status = pxlraw_initSource(&source, sizeof source)) != statusOk ||
      (status = pxlraw_initOutput(&output, sizeof output)) != statusOk ||
      (status = pxlraw_initOptions(&options, sizeof options)) != statusOk)
    return fail("initialising a record", status);
  source.width = W;
  source.height = H;
  source.packing = PXLRAW_PACKING_CSI2;
  source.bits = 12;
  source.pattern = PXLRAW_PATTERN_RGGB;
  source.data = frame;
  source.stride = STRIDE;

  /* Unpacked with default options: the samples themselves. */
  output.format = PXLRAW_FORMAT_SAMPLES16;
  output.data[0] = samples;
  output.stride = W * 2;
  if ((status = pxlraw_convert(&source, NULL, &output)) != statusOk)
    return fail("unpacking", status);
  for (row = 0; row < H; ++row)
    for (column = 0; column < W; ++column)
      if (samples[row * W + column] != sample(row, column)) {
        fprintf(stderr, "sample at row %d, column %d: %d, expected %d\n", row, column,
                samples[row * W + column], sample(row, column));
        return 1;
      }
  printf("RAW12 %d x %d unpacked: R G / G B sites %d %d / %d %d\n", W, H, samples[0],
         samples[1], samples[W], samples[W + 1]);

  /* To RGB24 with black level and gains. */
  for (k = 0; k < 4; ++k) options.blackLevel[k] = 64;
  options.gain[0] = 6144; /* 1.5 */
  options.gain[1] = PXLRAW_GAIN_ONE;
  options.gain[2] = 5120; /* 1.25 */
  output.format = PXLRAW_FORMAT_RGB24;
  output.data[0] = rgb;
  output.stride = rgbStride;
  memset(rgb, CANARY, sizeof rgb);
  if ((status = pxlraw_convert(&source, &options, &output)) != statusOk)
    return fail("converting to RGB24", status);
  for (row = 0; row < H; ++row) {
    const uint8_t* line = rgb + row * rgbStride;
    for (column = 0; column < W; ++column)
      for (k = 0; k < 3; ++k)
        if (line[3 * column + k] != kRgb[k]) {
          fprintf(stderr, "pixel at row %d, column %d, channel %d: %d, expected %d\n", row,
                  column, k, line[3 * column + k], kRgb[k]);
          return 1;
        }
    if (line[3 * W] != CANARY) {
      fprintf(stderr, "row %d: the byte after the row was written\n", row);
      return 1;
    }
  }
  printf("RGB24, black level 64, gains 1.5 1.0 1.25: every pixel is (%d, %d, %d)\n", rgb[0],
         rgb[1], rgb[2]);

  /* A RAW12 row holds whole groups of two samples: width 7 is refused. */
  source.width = W - 1;
  memset(rgb, CANARY, sizeof rgb);
  status = pxlraw_convert(&source, &options, &output);
  printf("RAW12 width %d: %s\n", W - 1, pxlraw_statusName(status, name, sizeof name));
  if (status != errBadWidth) return 1;
  for (k = 0; k < (int)sizeof rgb; ++k)
    if (rgb[k] != CANARY) {
      fprintf(stderr, "a refused call wrote the output\n");
      return 1;
    }
  return 0;
}
