/*
 * Turns the caller's three records into a Call, or returns the status of the first rule they
 * break. checkCall copies the records, tests source, output and options against each other, and
 * then derives the levels, output scale and colour stage, with one helper for the grey weights and
 * one for the levels of a row parity. The result is built in a local Call and assigned at the very
 * end, so a refused call leaves the caller's Call as it was.
 */
#include "raw/checks.h"

#include "bayer/weights.h"
#include "frame/float_environment.h"
#include "pxl/pxlrt.h"
#include "raw/colour.h"
#include "raw/formats.h"
#include "raw/packings.h"
#include "raw/records.h"

namespace pxl::raw {

namespace {

// The grey weights as pxl_convertBayer8ToGreyscaleTyped checks and scales
// them: each >= 0 (NaN fails, -0.0 passes), red, green, blue; then their
// sum, formed in that order, within 1e-6 of 1; then W = the low 9 bits of
// floor(w * 256 + 0.5). Run in the default floating-point environment.
Status greyWeightsOf(const double* weights, kernels::GreyWeights* out) {
  const double r = weights[0], g = weights[1], b = weights[2];
  if (!(r >= 0.0) || !(g >= 0.0) || !(b >= 0.0)) return errNegativeWeight;
  if (rt_epsilonEqual((r + g) + b, 1.0, 1e-6) == 0) return errWeightSum;
  // With no weight negative and the sum near 1, each weight is at most about 1, so nine bits hold
  // it: 0.299 gives floor(77.044) = 77, and 1.0 gives 256, which needs the ninth bit.
  const bayer::ScaledWeights w = bayer::scaleWeights(r, g, b, &bayer::floorOfDouble);
  // The white member of the record is not set here; checkCall fills it in afterwards.
  out->red = w.red;
  out->green = w.green;
  out->blue = w.blue;
  return statusOk;
}

// The levels of row parity `rowOdd`: black per site, gain per colour.
kernels::RowLevels rowLevels(const pxlraw_Options& o, const Call& call, int rowOdd,
                             std::uint32_t white) {
  kernels::RowLevels l{};
  for (int columnOdd = 0; columnOdd < 2; ++columnOdd) {
    // Phases p0 = 1, p1 = 0 give red, green on even rows and green, blue on odd ones. A monochrome
    // source takes the green gain at every site.
    const int colour = call.monochrome ? 1 : siteColour(call.p0, call.p1, rowOdd, columnOdd);
    // The black levels lie row by row over the 2 x 2 cell: 0 and 1 for even rows, 2 and 3 for odd
    // rows.
    l.black[columnOdd] = o.blackLevel[2 * rowOdd + columnOdd];
    l.gain[columnOdd] = o.gain[colour];
  }
  l.white = white;
  return l;
}

}  // namespace

Status checkCall(const pxlraw_Source* sourceRecord, const pxlraw_Options* optionsRecord,
                 const pxlraw_Output* outputRecord, Call* call) noexcept {
  // The sizes are tested before the readers below take any other field. Null options are allowed,
  // a null source or output is not.
  if (sourceRecord == nullptr || outputRecord == nullptr ||
      sourceRecord->structSize < kSourceFirstSize ||
      outputRecord->structSize < kOutputFirstSize ||
      (optionsRecord != nullptr && optionsRecord->structSize < kOptionsFirstSize))
    return PXLRAW_ERR_BAD_RECORD;
  const pxlraw_Source source = readSource(*sourceRecord);
  const pxlraw_Output output = readOutput(*outputRecord);
  const pxlraw_Options options = readOptions(optionsRecord);

  if (source.width < 1) return errBadWidth;
  if (source.height < 1) return errBadHeight;
  if (const Status s = checkRow(source.width, source.packing, source.bits); s != statusOk)
    return s;
  // This also keeps the stride from being negative, which the driver's row addressing relies on.
  if (source.stride < rowBytesOf(source.width, source.packing, source.bits)) return errBadStride;
  if (source.pattern < PXLRAW_PATTERN_GRBG || source.pattern > PXLRAW_MONOCHROME)
    return errBadPatternType;
  const bool monochrome = source.pattern == PXLRAW_MONOCHROME;
  if (!knownFormat(output.format) || (monochrome && isColourFormat(output.format)))
    return PXLRAW_ERR_BAD_FORMAT;
  // An odd stride would put every second row of 16-bit samples at a misaligned address.
  if (output.stride < source.width * pelBytes(output.format) ||
      (is16BitFormat(output.format) && (output.stride & 1) != 0))
    return errBadStride;

  const std::uint32_t maximum = (1u << source.bits) - 1u;
  std::uint32_t largestBlack = 0;
  for (const std::uint32_t black : options.blackLevel) {
    if (black > maximum) return PXLRAW_ERR_BAD_LEVEL;
    if (black > largestBlack) largestBlack = black;
  }
  std::uint32_t white = options.whiteLevel;
  // White 0 asks for the range left above the largest black: 12 bits with a largest black of 64
  // give 4095 - 64 = 4031. The loop above has bounded every black by the maximum, so this cannot
  // wrap; a black equal to the maximum leaves 0, which the next test refuses.
  if (white == 0) white = maximum - largestBlack;
  if (white < 1 || white > maximum) return PXLRAW_ERR_BAD_LEVEL;
  for (const std::uint32_t gain : options.gain)
    if (gain > PXLRAW_GAIN_MAX) return PXLRAW_ERR_BAD_GAIN;
  if (options.scale16 != PXLRAW_SCALE_NATIVE && options.scale16 != PXLRAW_SCALE_FULL)
    return PXLRAW_ERR_BAD_OPTION;
  if (const Status s = checkQualityOptions(options); s != statusOk) return s;

  Call c{};
  // Only a mosaic's grey output mixes colours, so for other calls the weights are neither read nor
  // checked.
  if (!monochrome && isGreyFormat(output.format))
    if (const Status s =
            frame::inDefaultFloatingPoint(&greyWeightsOf, options.greyWeights, &c.grey);
        s != statusOk)
      return s;

  c.width = source.width;
  c.height = source.height;
  c.data = static_cast<const std::uint8_t*>(source.data);
  c.stride = source.stride;
  c.bits = static_cast<std::uint32_t>(source.bits);
  c.unpacking = unpackingOf(source.packing, source.bits);
  c.monochrome = monochrome;
  c.p0 = monochrome ? 0 : source.pattern & 1;
  c.p1 = monochrome ? 0 : source.pattern >> 1;
  c.format = output.format;
  for (int p = 0; p < 3; ++p) c.planes[p] = output.data[p];
  c.outStride = output.stride;
  // rowLevels reads monochrome, p0 and p1 from c, so these must be set first.
  c.levels[0] = rowLevels(options, c, 0, white);
  c.levels[1] = rowLevels(options, c, 1, white);
  // Black 0, gain 1.0 and the full white level leave every sample as it is.
  c.levelsApply = white != maximum;
  for (const std::uint32_t black : options.blackLevel) c.levelsApply |= black != 0;
  for (const std::uint32_t gain : options.gain) c.levelsApply |= gain != PXLRAW_GAIN_ONE;
  c.grey.white = white;
  c.scale = kernels::outputScaleFor(white, options.scale16 == PXLRAW_SCALE_FULL);
  // Must follow the scale above, since a curve other than linear replaces that scale below.
  c.quality = qualityCallOf(options, output.format, white, options.scale16 == PXLRAW_SCALE_FULL);
  // A curve's values are already in the output's depth: the stores then
  // write them unchanged (the 8-bit mapping of W = 255, the native scale).
  if (curveApplies(c.quality))
    c.scale = kernels::outputScaleFor(is16BitFormat(output.format) ? white : 255u, false);
  *call = c;
  return statusOk;
}

}  // namespace pxl::raw
