/* pxlraw: raw sensor data of 8 to 16 bits per sample, in the packings
 * cameras deliver, to 16-bit and 8-bit images. A companion library of pxl
 * (libpxlraw, CMake target pxl::raw, pkg-config module pxlraw). */
#ifndef PXL_RAW_H
#define PXL_RAW_H

#include <stdint.h>

#include "pxl/export.h"
#include "pxl/status.h"

/* The exports of libpxlraw; PXLRAW_STATIC as PXL_STATIC in pxl/export.h. */
#if defined(PXLRAW_STATIC) || defined(PXL_STATIC)
#  define PXLRAW_API
#elif defined(_WIN32)
#  if defined(PXLRAW_BUILDING_LIBRARY)
#    define PXLRAW_API __declspec(dllexport)
#  else
#    define PXLRAW_API __declspec(dllimport)
#  endif
#else
#  define PXLRAW_API __attribute__((visibility("default")))
#endif

PXL_EXTERN_C_BEGIN

/*
 * Overview. A call converts a source image (a record pxlraw_Source) into an
 * output image (a record pxlraw_Output) with the processing a record
 * pxlraw_Options sets: every sample is unpacked to its N-bit value, the
 * black level is subtracted, the colour's gain applied, the result clamped
 * to the white level; then, for a mosaic and a colour or greyscale output,
 * demosaiced; then written in the output's layout and depth. Memory is the
 * caller's; the library keeps no state between calls and any number of calls
 * may run at once on different threads. Strides count bytes.
 *
 * Records. Each record begins with structSize, the size in bytes of the
 * record as the caller's header declares it. Fill a record with its init
 * function first (pxlraw_initOptions(&options, sizeof options)), then set
 * the fields you need: fields added to a record in later versions are
 * appended, and a library reading a shorter record takes their defaults,
 * so a program built against this header keeps working with later
 * libraries. A record whose structSize is below the size of this first
 * version is PXLRAW_ERR_BAD_RECORD.
 */

/* The statuses of pxlraw that pxl/status.h does not have. The library also
 * returns pxl's statusOk, errBadWidth, errBadHeight, errBadStride,
 * errBadPatternType, errNegativeWeight and errWeightSum with their meanings
 * there, and negative support-runtime statuses unchanged. */
/* A record pointer is null, or its structSize is below this version's. */
#define PXLRAW_ERR_BAD_RECORD PXL_STATUS_CODE_(0x80000B61u)
/* The packing is none of the PXLRAW_PACKING_ values. */
#define PXLRAW_ERR_BAD_PACKING PXL_STATUS_CODE_(0x80000B62u)
/* bits is outside 8 to 16, or not a depth the packing has. */
#define PXLRAW_ERR_BAD_BITS PXL_STATUS_CODE_(0x80000B63u)
/* The output format is none of the PXLRAW_FORMAT_ values, or is a colour
 * format for a monochrome source. */
#define PXLRAW_ERR_BAD_FORMAT PXL_STATUS_CODE_(0x80000B64u)
/* A black level is not below 2^bits, or the white level is outside 1 to
 * 2^bits - 1. */
#define PXLRAW_ERR_BAD_LEVEL PXL_STATUS_CODE_(0x80000B65u)
/* A gain is above PXLRAW_GAIN_MAX. */
#define PXLRAW_ERR_BAD_GAIN PXL_STATUS_CODE_(0x80000B66u)
/* An option that takes one of a list of values (scale16) has another. */
#define PXLRAW_ERR_BAD_OPTION PXL_STATUS_CODE_(0x80000B67u)

/*
 * Packings: how the samples of a row are stored. N is the source's bits.
 * Row r of the source begins at data + r * stride; a row of width samples
 * takes the row byte count given for its packing (pxlraw_rowBytes), and
 * the bytes after it up to the next row are never read. Sample k of a row
 * is its column k.
 *
 * PXLRAW_PACKING_8BIT: one byte per sample; N = 8 only. Row bytes: width.
 * PXLRAW_PACKING_16LE: 16-bit little-endian words, the sample in the low N
 *   bits (LSB-aligned: "Y10", "Mono12", a 12-bit Bayer in 16 bits); N = 8
 *   to 16. Row bytes: 2 * width.
 * PXLRAW_PACKING_16LE_MSB: 16-bit little-endian words, the sample in the
 *   high N bits (MSB-aligned, left-justified); N = 8 to 16. Row bytes:
 *   2 * width.
 * PXLRAW_PACKING_CSI2: MIPI CSI-2 RAW10, RAW12, RAW14 (N = 10, 12, 14).
 *   Groups of 4, 2 and 4 samples in 5, 3 and 7 bytes. The first bytes of a
 *   group hold each sample's 8 high bits (bits N-1 to N-8), in sample order;
 *   the remaining bytes hold the group's low bits as one little-endian bit
 *   field, sample 0's low bits from bit 0 upward, then sample 1's, ...:
 *     RAW10: byte 4 bits 1-0 sample 0, bits 3-2 sample 1, 5-4 sample 2,
 *            7-6 sample 3;
 *     RAW12: byte 2 bits 3-0 sample 0, bits 7-4 sample 1;
 *     RAW14: bytes 4 to 6 as a 24-bit little-endian word, bits 5-0
 *            sample 0, 11-6 sample 1, 17-12 sample 2, 23-18 sample 3.
 * PXLRAW_PACKING_PFNC: an LSB-first bit stream ("Mono10p", "Mono12p",
 *   "Mono14p", "BayerRG12p", ...; N = 10, 12, 14): sample k of a row is bits
 *   k * N to k * N + N - 1 of the row read as one little-endian number.
 *   Mono12p: byte 0 = sample 0 bits 7-0; byte 1 = sample 1 bits 3-0 in its
 *   high nibble, sample 0 bits 11-8 in its low nibble; byte 2 = sample 1
 *   bits 11-4.
 * PXLRAW_PACKING_GIGE12: "Mono12Packed" and "Bayer..12Packed" (N = 12 only):
 *   byte 0 = sample 0 bits 11-4; byte 1 = sample 1 bits 3-0 in its high
 *   nibble, sample 0 bits 3-0 in its low nibble; byte 2 = sample 1 bits 11-4.
 *
 * Packed rows hold whole groups: the width of a CSI2, PFNC or GIGE12 source
 * must be a multiple of its group's sample count (4 for N = 10 and 14, 2 for
 * N = 12), else errBadWidth; its row bytes are width * N / 8. (A row that
 * ended inside a group would leave it open whether the next row starts in
 * the same byte, as a PFNC stream without padding does, or at the next;
 * no camera sends such rows.)
 *
 * Samples above the depth: in 16-bit containers the bits outside the
 * sample's N bits are ignored (masked): an LSB-aligned word's bits 15 to N,
 * an MSB-aligned word's bits 15-N to 0. The other packings cannot hold them.
 */
#define PXLRAW_PACKING_8BIT 0
#define PXLRAW_PACKING_16LE 1
#define PXLRAW_PACKING_16LE_MSB 2
#define PXLRAW_PACKING_CSI2 3
#define PXLRAW_PACKING_PFNC 4
#define PXLRAW_PACKING_GIGE12 5

/* Layouts of the source: the four mosaic pattern types of pxl/bayer.h
 * (its values 0 to 3, 0 GRBG, 1 RGGB, 2 BGGR, 3 GBRG), or a monochrome
 * image. Any other value is errBadPatternType. */
#define PXLRAW_PATTERN_GRBG 0
#define PXLRAW_PATTERN_RGGB 1
#define PXLRAW_PATTERN_BGGR 2
#define PXLRAW_PATTERN_GBRG 3
#define PXLRAW_MONOCHROME 4

/* The source image. Defaults: width and height 0, packing 8BIT, bits 8,
 * pattern GRBG, data null, stride 0. The source must not overlap any
 * output plane. */
typedef struct pxlraw_Source {
  uint32_t structSize;
  int32_t width;   /* samples per row, at least 1 */
  int32_t height;  /* rows, at least 1 */
  int32_t packing; /* PXLRAW_PACKING_ */
  int32_t bits;    /* N: significant bits per sample */
  int32_t pattern; /* PXLRAW_PATTERN_ or PXLRAW_MONOCHROME */
  const void* data;
  int64_t stride; /* bytes from one row to the next, at least the row bytes */
} pxlraw_Source;

/*
 * Output formats. Every output row r begins at data[p] + r * stride (bytes,
 * the same stride for every plane) and only its first width pels are
 * written; the rest of the row and everything outside the rows converted
 * keep their contents. 16-bit values are uint16_t in the processor's byte
 * order, their planes aligned for uint16_t and the stride even (an odd
 * stride is errBadStride).
 *   SAMPLES16  one uint16_t per source sample, no demosaic: the samples
 *              after black level, gain and white clamp (with default
 *              options, the plain unpacked samples); a mosaic stays a
 *              mosaic. Any source.
 *   GREY16     monochrome: as SAMPLES16; mosaic: the demosaiced grey.
 *   PLANES16   three planes of uint16_t, data[0] red, data[1] green,
 *              data[2] blue. Mosaics only.
 *   RGB48      interleaved uint16_t R, G, B. Mosaics only.
 *   GREY8      monochrome: the samples in 8 bits; mosaic: the demosaiced
 *              grey in 8 bits.
 *   PLANES8    three planes of bytes, red, green, blue. Mosaics only.
 *   RGB24, BGR24   interleaved bytes in that order. Mosaics only.
 *   RGBA32, BGRA32 interleaved bytes, alpha 255. Mosaics only.
 * Single-plane formats use data[0] only. Minimum stride: width times 2
 * (SAMPLES16, GREY16, PLANES16), 6 (RGB48), 1 (GREY8, PLANES8), 3 (RGB24,
 * BGR24) or 4 (RGBA32, BGRA32). The planes must not overlap each other.
 */
#define PXLRAW_FORMAT_SAMPLES16 0
#define PXLRAW_FORMAT_GREY16 1
#define PXLRAW_FORMAT_PLANES16 2
#define PXLRAW_FORMAT_RGB48 3
#define PXLRAW_FORMAT_GREY8 4
#define PXLRAW_FORMAT_PLANES8 5
#define PXLRAW_FORMAT_RGB24 6
#define PXLRAW_FORMAT_BGR24 7
#define PXLRAW_FORMAT_RGBA32 8
#define PXLRAW_FORMAT_BGRA32 9

/* The output image. Defaults: format SAMPLES16, data all null, stride 0. */
typedef struct pxlraw_Output {
  uint32_t structSize;
  int32_t format; /* PXLRAW_FORMAT_ */
  void* data[3];
  int64_t stride;
} pxlraw_Output;

/* scale16: how 16-bit outputs hold a value v of 0 to the white level W. */
#define PXLRAW_SCALE_NATIVE 0 /* v itself (LSB-aligned N-bit values) */
#define PXLRAW_SCALE_FULL 1   /* floor((v * 131070 + W) / (2 * W)): W -> 65535 */

/* Gains are fixed point with 12 fractional bits: 4096 is 1.0. */
#define PXLRAW_GAIN_ONE 4096u
#define PXLRAW_GAIN_MAX 65536u

/*
 * Processing. A null options pointer means every default.
 *
 * For the sample v (the N-bit value, 0 to 2^N - 1) at row r, column c, of
 * site s = 2 * (r & 1) + (c & 1) and colour k (0 red, 1 green, 2 blue, by
 * the pattern type; a monochrome source's samples count as green):
 *   b = v - blackLevel[s], or 0 where that is negative;
 *   g = (b * gain[k] + 2048) >> 12, in unsigned 32-bit arithmetic
 *       (half up; exact for every allowed gain);
 *   x = min(g, W), W the white level.
 * With default options x = v.
 *
 * Demosaic (mosaics, outputs other than SAMPLES16): the model of
 * pxl/bayer.h, applied to the samples x: the same neighbours, border rules,
 * row-0 green rule, one-row and one-column rules, every mean the rounded
 * m(a, b) = (a + b + 1) >> 1 (planar output's rounding, also in the packed
 * formats here). Its values stay within 0 to W. An 8-bit mosaic with
 * default options gives in PLANES8 exactly pxl_convertBayer8ToRGBTyped's
 * planes, and in GREY8 exactly pxl_convertBayer8ToGreyscaleTyped's bytes.
 *
 * Grey of a mosaic: min((WR * R + WG * G + WB * B) >> 8, W) of the
 * demosaiced values in unsigned 32-bit arithmetic, the weights greyWeights
 * (red, green, blue) checked and turned into WR, WG, WB exactly as
 * pxl/bayer.h's greyscale export does (errNegativeWeight, errWeightSum; its
 * floating-point environment rule holds too). The weights are checked
 * only for GREY8 and GREY16 outputs of mosaics.
 *
 * Output values, from a value y of 0 to W:
 *   8-bit outputs: floor((y * 510 + W) / (2 * W)), y * 255 / W rounded half
 *   up (W -> 255; with W = 255 the value itself);
 *   16-bit outputs: per scale16.
 */
typedef struct pxlraw_Options {
  uint32_t structSize;
  /* Per 2 x 2 site, index 2 * (row & 1) + (column & 1); each below 2^N.
   * Default 0. One black level for all: set all four. */
  uint32_t blackLevel[4];
  /* W, 1 to 2^N - 1; default 0, which means (2^N - 1) minus the largest
   * black level (PXLRAW_ERR_BAD_LEVEL when that is 0). */
  uint32_t whiteLevel;
  /* Red, green, blue; 0 to PXLRAW_GAIN_MAX; default PXLRAW_GAIN_ONE. */
  uint32_t gain[3];
  /* Red, green, blue weights of grey outputs; default 0.299, 0.587, 0.114. */
  double greyWeights[3];
  /* PXLRAW_SCALE_; default PXLRAW_SCALE_NATIVE. */
  int32_t scale16;
  /* PXLRAW_DEMOSAIC_; default PXLRAW_DEMOSAIC_BILINEAR. */
  int32_t demosaic;
  /* Q12 colour matrix, row-major (row 0 makes red), each coefficient
   * within -PXLRAW_MATRIX_MAX to PXLRAW_MATRIX_MAX; default the identity
   * (4096 on the diagonal, 0 elsewhere), which changes nothing. */
  int32_t colourMatrix[9];
  /* PXLRAW_CURVE_; default PXLRAW_CURVE_LINEAR. */
  int32_t curve;
  /* The exponent of PXLRAW_CURVE_GAMMA, 0.1 to 10; default 2.2. */
  double gamma;
  /* The table of PXLRAW_CURVE_TABLE, 2^N entries; default null. */
  const uint16_t* curveTable;
} pxlraw_Options;

/*
 * The fields from demosaic on came after the first version of the record.
 * A record whose structSize is below sizeof (pxlraw_Options) of this header
 * takes the defaults of all of them (the first version's record ends in
 * padding where demosaic now begins, and copies of a record need not copy
 * padding, so none of them is read from a shorter record).
 *
 * Demosaic methods (mosaics, outputs other than SAMPLES16).
 *
 * PXLRAW_DEMOSAIC_BILINEAR: the model of pxl/bayer.h described above.
 *
 * PXLRAW_DEMOSAIC_GRADIENT: gradient-corrected linear interpolation: the
 * bilinear estimate of a missing colour plus a scaled Laplacian of the
 * colour sampled at the pixel, over the 5 x 5 neighbourhood, in integers.
 * With x(i, j) the sample x (after black level, gain and white clamp) i
 * rows below and j columns right of the pixel, and
 *   N1 = x(-1,0) + x(1,0)     E1 = x(0,-1) + x(0,1)
 *   N2 = x(-2,0) + x(2,0)     E2 = x(0,-2) + x(0,2)
 *   D  = x(-1,-1) + x(-1,1) + x(1,-1) + x(1,1),
 * every estimate is min(max(floor((s + 8) / 16), 0), W) of the integer
 * sum s (exact; the mean rounded half up, then clamped to 0 to W):
 *   red or blue site: its own colour x(0,0);
 *     green                     s = 8 x(0,0) + 4 (N1 + E1) - 2 (N2 + E2)
 *     the other of red and blue s = 12 x(0,0) + 4 D - 3 (N2 + E2)
 *   green site: green x(0,0);
 *     the colour of its row's   s = 10 x(0,0) + 8 E1 - 2 D - 2 E2 + N2
 *     red or blue sites
 *     the colour of its         s = 10 x(0,0) + 8 N1 - 2 D - 2 N2 + E2
 *     column's red or blue sites
 * Borders: rows and columns outside the mosaic are its own mirrored
 * without repeating the edge: row -k is row k and row h - 1 + k is row
 * h - 1 - k (columns alike), reflected again for a mosaic of two rows (or
 * columns), so every sample used has the colour of the one it stands for.
 * A mosaic of one row or one column has no such neighbourhood: it gets the
 * bilinear model's values. pxlraw_convertRows with this method reads the
 * source rows firstRow - 2 to firstRow + rowCount + 1 that exist.
 *
 * The colour stage, in this order, from the demosaiced red, green and
 * blue (0 to W) of a mosaic:
 *   colour matrix, when not the identity: with coefficients m[0..8],
 *     R' = min(max(floor((m[0] R + m[1] G + m[2] B + 2048) / 4096), 0), W)
 *     and G' from m[3..5], B' from m[6..8], all from R, G, B (exact);
 *   grey outputs: the grey of R', G', B' as above;
 *   the output curve, applied to every value y (0 to W) of a colour or
 *   grey output, of mosaics and monochrome sources alike (not to
 *   SAMPLES16, which the colour stage never touches):
 *     PXLRAW_CURVE_LINEAR: the output values above (8-bit mapping, scale16).
 *     PXLRAW_CURVE_SRGB:  floor(f(y / W) * M + 0.5), f the sRGB encoding
 *       f(t) = 12.92 * t for t <= 0.0031308, else
 *       1.055 * pow(t, 1 / 2.4) - 0.055;
 *     PXLRAW_CURVE_GAMMA: floor(pow(y / W, 1 / gamma) * M + 0.5);
 *       M is the output's full value: 255 for 8-bit outputs, 65535 for
 *       16-bit ones with PXLRAW_SCALE_FULL and W with PXLRAW_SCALE_NATIVE.
 *       Computed in doubles, each operation rounded as written (no fused
 *       multiply-add), y / W as one division, 1 / 2.4 and 1 / gamma as
 *       divisions, pow the C library's; the result is limited to 0 to M.
 *       The floating-point environment rule of the grey weights holds.
 *     PXLRAW_CURVE_TABLE: curveTable[y], the caller's table of 2^N entries
 *       (entries above W are never read) holding output values: 16-bit
 *       outputs take the entry itself (scale16 does not apply), 8-bit
 *       outputs min(entry, 255).
 * The sRGB and gamma tables, and for 8-bit outputs the caller's table
 * limited to 255, are built once per call for the W + 1 values, in the
 * call's one scratch vector (rt_byteVectorCreate, after the checks): a
 * 16-bit output of a monochrome source, which needs no scratch otherwise,
 * then creates one.
 *
 * Checks of these fields, after scale16 and before the grey weights, in
 * this order, each PXLRAW_ERR_BAD_OPTION: demosaic not a PXLRAW_DEMOSAIC_
 * value; a matrix coefficient outside -PXLRAW_MATRIX_MAX to
 * PXLRAW_MATRIX_MAX; curve not a PXLRAW_CURVE_ value; for
 * PXLRAW_CURVE_GAMMA, gamma not within 0.1 to 10 (NaN included); for
 * PXLRAW_CURVE_TABLE, curveTable null. They are checked for every source
 * and output format.
 */
#define PXLRAW_DEMOSAIC_BILINEAR 0
#define PXLRAW_DEMOSAIC_GRADIENT 1

/* Colour matrix coefficients are fixed point with 12 fractional bits. */
#define PXLRAW_MATRIX_ONE 4096
#define PXLRAW_MATRIX_MAX 131072

#define PXLRAW_CURVE_LINEAR 0
#define PXLRAW_CURVE_SRGB 1
#define PXLRAW_CURVE_GAMMA 2
#define PXLRAW_CURVE_TABLE 3

/*
 * Init functions: fill the record's first structSize bytes with the
 * defaults and set its structSize. statusOk; PXLRAW_ERR_BAD_RECORD when
 * record is null or structSize is below the size of this version's record
 * (nothing written).
 */
PXLRAW_API uint32_t pxlraw_initSource(pxlraw_Source* record, uint32_t structSize);
PXLRAW_API uint32_t pxlraw_initOutput(pxlraw_Output* record, uint32_t structSize);
PXLRAW_API uint32_t pxlraw_initOptions(pxlraw_Options* record, uint32_t structSize);

/*
 * The bytes one source row of width samples takes in a packing, into
 * *bytes: statusOk; errBadWidth (width < 1, or not whole groups),
 * PXLRAW_ERR_BAD_PACKING, PXLRAW_ERR_BAD_BITS, in the order of the checks
 * below; *bytes is written only on success.
 */
PXLRAW_API uint32_t pxlraw_rowBytes(int32_t width, int32_t packing, int32_t bits,
                                    int64_t* bytes);

/*
 * Converts the whole source into the output.
 *
 * Checks, in order, before anything is read or written:
 *   source or output null, a record's structSize too small (options: only
 *   when not null)                                 -> PXLRAW_ERR_BAD_RECORD
 *   width < 1                                      -> errBadWidth
 *   height < 1                                     -> errBadHeight
 *   packing unknown                                -> PXLRAW_ERR_BAD_PACKING
 *   bits not a depth of the packing                -> PXLRAW_ERR_BAD_BITS
 *   width not whole groups of a packed source      -> errBadWidth
 *   source stride below the row bytes              -> errBadStride
 *   pattern not 0 to 4                             -> errBadPatternType
 *   format unknown, or colour for monochrome       -> PXLRAW_ERR_BAD_FORMAT
 *   output stride below its minimum, or odd for
 *   16-bit formats                                 -> errBadStride
 *   a black level, then the white level            -> PXLRAW_ERR_BAD_LEVEL
 *   a gain, tested red, green, blue                -> PXLRAW_ERR_BAD_GAIN
 *   scale16                                        -> PXLRAW_ERR_BAD_OPTION
 *   grey of a mosaic: the weights as pxl/bayer.h   -> errNegativeWeight,
 *                                                     errWeightSum
 *
 * Paths. After the checks the call hands its own name ("pxlraw_convert")
 * to rt_optimizationInhibitedHook when it is set, once per call; a nonzero
 * answer makes it use its portable kernels. Otherwise it uses the widest
 * kernels the processor runs (rt_queryCpuFeatures; when the query fails,
 * the architecture's baseline). The bytes are the same on every path.
 *
 * Statuses: statusOk, the first failing check, or a negative status of a
 * support-runtime call (scratch creation) returned unchanged; such a
 * failure ends the call at once, rows already written stay written, and all
 * scratch is released on every exit.
 */
PXLRAW_API uint32_t pxlraw_convert(const pxlraw_Source* source,
                                   const pxlraw_Options* options,
                                   const pxlraw_Output* output);

/*
 * Converts output rows firstRow to firstRow + rowCount - 1 of the whole
 * frame the source describes, exactly as pxlraw_convert writes them: the
 * output's data still point at the frame's row 0, only those rows are
 * written, and the source rows next to them (firstRow - 1 and
 * firstRow + rowCount, where they exist) are read. So a frame can be
 * converted in bands on many threads, or as its rows arrive. Checks: those
 * of pxlraw_convert, then firstRow < 0, rowCount < 1 or
 * firstRow + rowCount > height -> errBadHeight. The hook is handed
 * "pxlraw_convertRows".
 */
PXLRAW_API uint32_t pxlraw_convertRows(const pxlraw_Source* source,
                                       const pxlraw_Options* options,
                                       const pxlraw_Output* output,
                                       int32_t firstRow, int32_t rowCount);

/*
 * The name of a status, as pxl_statusName (pxl/status.h), which it calls
 * for every status that is not one of pxlraw's own codes above; those give
 * "PXLRAW_ERR_BAD_RECORD", ... as string literals.
 */
static inline const char* pxlraw_statusName(uint32_t status, char* buffer,
                                            size_t size) {
  switch (status) {
    case PXLRAW_ERR_BAD_RECORD: return "PXLRAW_ERR_BAD_RECORD";
    case PXLRAW_ERR_BAD_PACKING: return "PXLRAW_ERR_BAD_PACKING";
    case PXLRAW_ERR_BAD_BITS: return "PXLRAW_ERR_BAD_BITS";
    case PXLRAW_ERR_BAD_FORMAT: return "PXLRAW_ERR_BAD_FORMAT";
    case PXLRAW_ERR_BAD_LEVEL: return "PXLRAW_ERR_BAD_LEVEL";
    case PXLRAW_ERR_BAD_GAIN: return "PXLRAW_ERR_BAD_GAIN";
    case PXLRAW_ERR_BAD_OPTION: return "PXLRAW_ERR_BAD_OPTION";
    default: return pxl_statusName(status, buffer, size);
  }
}

PXL_EXTERN_C_END

#endif /* PXL_RAW_H */
