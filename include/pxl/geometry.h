/*
 * The row geometry of the conversions, as functions a caller can use: the
 * source bytes and output pixels of a row of each format, the destination
 * minimums, the geometry checks with their order and statuses, the pattern
 * type of a Bayer band from its first row, the pattern types of the untyped
 * exports, and the geometries the Bayer accelerated paths take. The library
 * itself is built on these definitions, so they are its rules, not copies.
 *
 * Header only, C99 and C++: static inline functions in C, inline (and, from
 * C++14, constexpr) functions in C++; nothing is exported. Every function is
 * defined for all argument values: no overflow, 64-bit results where a
 * product could exceed 32 bits.
 */
#ifndef PXL_GEOMETRY_H
#define PXL_GEOMETRY_H

#include <stdint.h>

#include "pxl/status.h"

#if defined(__cplusplus) && (__cplusplus >= 201402L || \
                             (defined(_MSVC_LANG) && _MSVC_LANG >= 201402L))
#  define PXL_GEOMETRY_FN inline constexpr
#elif defined(__cplusplus)
#  define PXL_GEOMETRY_FN inline
#else
#  define PXL_GEOMETRY_FN static inline
#endif

/*
 * Source formats. The YUV and RGB24 exports count a row's width in source
 * BYTES, the Bayer and white-balanced exports in pixels (one byte each).
 */
enum {
  PXL_FORMAT_UYVY = 0,   /* U Y0 V Y1: 4 bytes, 2 pixels */
  PXL_FORMAT_UYYVYY = 1, /* U Y0 Y1 V Y2 Y3: 6 bytes, 4 pixels */
  PXL_FORMAT_UYV = 2,    /* U Y V: 3 bytes, 1 pixel */
  PXL_FORMAT_RGB24 = 3,  /* R G B: 3 bytes, 1 pixel */
  PXL_FORMAT_BAYER8 = 4  /* one 8-bit sample per pixel */
};

/*
 * Output pixels of a source row `width` wide (bytes for YUV and RGB24,
 * pixels for Bayer): what a greyscale row holds, and the destination
 * minimum (smallest dstStride) of every export of the format, planar RGB
 * included. Trailing bytes that complete no pixel count for nothing:
 *   UYVY    floor(width / 2)
 *   UYYVYY  floor(2 * width / 3), the luma bytes of the row (computed
 *           without forming 2 * width)
 *   UYV     floor(width / 3)
 *   RGB24   floor(width / 3)
 *   Bayer   width (bytes of greyscale and plane rows, pels of packed rows)
 * A width below 1, or an unknown format, gives 0.
 */
PXL_GEOMETRY_FN int32_t pxl_rowPixels(int32_t format, int32_t width) {
  if (width < 1) return 0;
  switch (format) {
    case PXL_FORMAT_UYVY: return width / 2;
    case PXL_FORMAT_UYYVYY: return (width / 3) * 2 + (width % 3 == 2 ? 1 : 0);
    case PXL_FORMAT_UYV:
    case PXL_FORMAT_RGB24: return width / 3;
    case PXL_FORMAT_BAYER8: return width;
    default: return 0;
  }
}

/* The smallest dstStride the exports of `format` accept for a source row
 * `width` wide: pxl_rowPixels (bytes; pels for packed Bayer output). */
PXL_GEOMETRY_FN int32_t pxl_dstMinimum(int32_t format, int32_t width) {
  return pxl_rowPixels(format, width);
}

/*
 * Bytes of each plane row the planar RGB export of `format` writes for a
 * source row `width` wide. The same as pxl_rowPixels except for UYYVYY,
 * whose planar rows are made of whole 6-byte groups only:
 * 4 * floor(width / 6), which can be less than its destination minimum
 * (width 10: minimum 6, 4 bytes written).
 */
PXL_GEOMETRY_FN int32_t pxl_planarRowPixels(int32_t format, int32_t width) {
  if (format == PXL_FORMAT_UYYVYY) return width < 1 ? 0 : (width / 6) * 4;
  return pxl_rowPixels(format, width);
}

/*
 * The source width (the export's width argument) of a row that yields
 * `pixels` pixels: the smallest width whose pxl_rowPixels is `pixels`.
 *   UYVY 2 * pixels; UYYVYY pixels + ceil(pixels / 2) (6 bytes per 4
 *   pixels, so 4k pixels take 6k bytes and also give 4k planar pixels);
 *   UYV and RGB24 3 * pixels; Bayer pixels.
 * 64-bit, since it can exceed the widths an export accepts (INT32_MAX):
 * a caller compares it with INT32_MAX. pixels below 1, or an unknown
 * format, give 0.
 */
PXL_GEOMETRY_FN int64_t pxl_rowBytes(int32_t format, int32_t pixels) {
  if (pixels < 1) return 0;
  switch (format) {
    case PXL_FORMAT_UYVY: return (int64_t)pixels * 2;
    case PXL_FORMAT_UYYVYY: return (int64_t)pixels + (pixels / 2) + (pixels % 2);
    case PXL_FORMAT_UYV:
    case PXL_FORMAT_RGB24: return (int64_t)pixels * 3;
    case PXL_FORMAT_BAYER8: return pixels;
    default: return 0;
  }
}

/*
 * The geometry checks every conversion export runs first, in this order,
 * before anything is read, written or allocated:
 *   width < 1                 -> errBadWidth
 *   height < 1                -> errBadHeight
 *   srcStride < width         -> errBadStride
 *   dstStride < dstMinimum    -> errBadStride
 * with dstMinimum = pxl_dstMinimum(format, width). Then each family runs
 * its own checks:
 *   YUV and RGB24             none
 *   Bayer greyscale           the weights (errNegativeWeight, then
 *                             errWeightSum), then pxl_checkPatternType
 *   Bayer planar and packed   pxl_checkPatternType
 *   white-balanced RGBI       pxl_checkPatternType, then the intensity-
 *                             weight sum (errIntensityWeightSum)
 * (the weight checks are described with their exports). Returns statusOk
 * when the four geometry checks pass, else the first failing status.
 */
PXL_GEOMETRY_FN uint32_t pxl_checkGeometry(int32_t width, int32_t height, int32_t srcStride,
                                           int32_t dstStride, int64_t dstMinimum) {
  if (width < 1) return PXL_ERR_BAD_WIDTH;
  if (height < 1) return PXL_ERR_BAD_HEIGHT;
  if (srcStride < width) return PXL_ERR_BAD_STRIDE;
  if (dstStride < dstMinimum) return PXL_ERR_BAD_STRIDE;
  return PXL_STATUS_OK;
}

/* pxl_checkGeometry with the destination minimum of `format`. */
PXL_GEOMETRY_FN uint32_t pxl_checkFormatGeometry(int32_t format, int32_t width, int32_t height,
                                                 int32_t srcStride, int32_t dstStride) {
  return pxl_checkGeometry(width, height, srcStride, dstStride, pxl_dstMinimum(format, width));
}

/*
 * Bayer pattern types: the 2 x 2 layout of a mosaic's rows 0 and 1 read
 * from column 0 (even rows repeat row 0, odd rows row 1).
 */
enum {
  PXL_PATTERN_GRBG = 0, /* row 0: G R G R ...  row 1: B G B G ... */
  PXL_PATTERN_RGGB = 1, /* row 0: R G R G ...  row 1: G B G B ... */
  PXL_PATTERN_BGGR = 2, /* row 0: B G B G ...  row 1: G R G R ... */
  PXL_PATTERN_GBRG = 3  /* row 0: G B G B ...  row 1: R G R G ... */
};

/* The pattern types the untyped exports pass to their typed twins: GRBG for
 * the Bayer family (pxl/bayer.h), GBRG for the white-balanced family
 * (pxl/whitebalance.h). */
enum {
  PXL_BAYER_UNTYPED_PATTERN = PXL_PATTERN_GRBG,
  PXL_WHITEBALANCE_UNTYPED_PATTERN = PXL_PATTERN_GBRG
};

/* statusOk for the pattern types 0 to 3, errBadPatternType for every other
 * value, negative ones included. */
PXL_GEOMETRY_FN uint32_t pxl_checkPatternType(int32_t patternType) {
  return (patternType >= 0 && patternType <= 3) ? PXL_STATUS_OK : PXL_ERR_BAD_PATTERN_TYPE;
}

/*
 * The pattern type of the rows from `row` on of a mosaic of `patternType`,
 * the type a band (or chunk) starting at that row is converted with: an odd
 * row swaps the two row layouts, type ^ 2 (0 <-> 2, 1 <-> 3); an even row
 * keeps the type. A value that is not a pattern type stays one that is not.
 * row >= 0.
 */
PXL_GEOMETRY_FN int32_t pxl_patternTypeOfRow(int32_t patternType, int64_t row) {
  return (row & 1) != 0 ? (patternType ^ 2) : patternType;
}

/*
 * The Bayer accelerated paths. After the checks, and unless a hook vetoes
 * the export, a Bayer export tries its accelerated path, which takes a
 * geometry of these width and height classes on processors with the
 * packed-integer feature, and hands every other call to its portable path:
 *   width   a multiple of PXL_BAYER_ACCELERATED_WIDTH_STEP (8) and at least
 *           PXL_BAYER_ACCELERATED_MIN_WIDTH (16), every output;
 *   height  at least PXL_BAYER_ACCELERATED_MIN_HEIGHT (4) for planar and
 *           packed output, any height for greyscale.
 * Greyscale and planar bytes are the same on both paths; packed pels round
 * one mean differently (pxl/bayer.h), so for packed output a geometry's
 * class decides its bytes.
 */
enum {
  PXL_BAYER_ACCELERATED_WIDTH_STEP = 8,
  PXL_BAYER_ACCELERATED_MIN_WIDTH = 16,
  PXL_BAYER_ACCELERATED_MIN_HEIGHT = 4
};

/* Bayer outputs, for pxl_bayerAcceleratedGeometry. */
enum {
  PXL_BAYER_GREYSCALE = 0,
  PXL_BAYER_PLANAR = 1, /* planar RGB */
  PXL_BAYER_PACKED = 2  /* 16-bit and 32-bit pels */
};

/* 1 when `width` is of the accelerated width class, else 0. */
PXL_GEOMETRY_FN int pxl_bayerAcceleratedWidth(int32_t width) {
  return (width % PXL_BAYER_ACCELERATED_WIDTH_STEP) == 0 &&
         width >= PXL_BAYER_ACCELERATED_MIN_WIDTH;
}

/* The least height the accelerated path of `output` takes: 1 for
 * greyscale, PXL_BAYER_ACCELERATED_MIN_HEIGHT for planar and packed. */
PXL_GEOMETRY_FN int32_t pxl_bayerAcceleratedMinHeight(int32_t output) {
  return output == PXL_BAYER_GREYSCALE ? 1 : PXL_BAYER_ACCELERATED_MIN_HEIGHT;
}

/* 1 when the accelerated path of `output` takes a width x height geometry
 * (on a processor with the packed-integer feature, unless vetoed), else 0. */
PXL_GEOMETRY_FN int pxl_bayerAcceleratedGeometry(int32_t output, int32_t width,
                                                 int32_t height) {
  return pxl_bayerAcceleratedWidth(width) && height >= pxl_bayerAcceleratedMinHeight(output);
}

#undef PXL_GEOMETRY_FN

#endif /* PXL_GEOMETRY_H */
