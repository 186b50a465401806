/*
 * Carries the demosaic, matrix and curve options from their defaults to a lookup table ready for
 * the rows. Checked options are reduced to a QualityCall; the driver then sizes its scratch by
 * curveScratchElements and passes it to curveTableOf, which builds a table there, returns the
 * caller's own or returns null. Those two functions must agree on which curves need scratch, or a
 * table would be written where no room was reserved.
 */
#include "raw/colour.h"

#include <algorithm>
#include <cmath>

#include "frame/float_environment.h"
#include "pxl/status.h"
#include "raw/formats.h"

namespace pxl::raw {

void setQualityDefaults(pxlraw_Options& options) noexcept {
  options.demosaic = PXLRAW_DEMOSAIC_BILINEAR;
  // Indices 0, 4 and 8 are the diagonal of the 3 x 3 matrix.
  for (int i = 0; i < 9; ++i) options.colourMatrix[i] = i % 4 == 0 ? PXLRAW_MATRIX_ONE : 0;
  options.curve = PXLRAW_CURVE_LINEAR;
  options.gamma = 2.2;
  options.curveTable = nullptr;
}

void keepQualityDefaultsOfShortRecords(const pxlraw_Options* record,
                                       pxlraw_Options& options) noexcept {
  // The test is against the whole record, so one that ends partway through these fields gets all
  // the defaults, never a mixture.
  if (record == nullptr || record->structSize < sizeof(pxlraw_Options))
    setQualityDefaults(options);
}

std::uint32_t checkQualityOptions(const pxlraw_Options& q) noexcept {
  if (q.demosaic != PXLRAW_DEMOSAIC_BILINEAR && q.demosaic != PXLRAW_DEMOSAIC_GRADIENT)
    return PXLRAW_ERR_BAD_OPTION;
  for (const std::int32_t m : q.colourMatrix)
    if (m < -PXLRAW_MATRIX_MAX || m > PXLRAW_MATRIX_MAX) return PXLRAW_ERR_BAD_OPTION;
  // The range test relies on the linear and table curves having the lowest and highest
  // identifiers.
  if (q.curve < PXLRAW_CURVE_LINEAR || q.curve > PXLRAW_CURVE_TABLE) return PXLRAW_ERR_BAD_OPTION;
  // Written so that NaN fails.
  if (q.curve == PXLRAW_CURVE_GAMMA && !(q.gamma >= 0.1 && q.gamma <= 10.0))
    return PXLRAW_ERR_BAD_OPTION;
  // Only the pointer can be tested; the caller must supply white + 1 entries, as the length is not
  // passed.
  if (q.curve == PXLRAW_CURVE_TABLE && q.curveTable == nullptr) return PXLRAW_ERR_BAD_OPTION;
  return statusOk;
}

bool isIdentity(const std::int32_t (&matrix)[9]) noexcept {
  for (int i = 0; i < 9; ++i)
    if (matrix[i] != (i % 4 == 0 ? PXLRAW_MATRIX_ONE : 0)) return false;
  return true;
}

std::uint32_t curveTop(bool eightBit, bool full16, std::uint32_t white) noexcept {
  // An 8-bit output ignores the 16-bit scale option, so this test comes first.
  if (eightBit) return 255;
  return full16 ? 65535u : white;
}

namespace {

double srgbEncoded(double t) noexcept {
  if (t <= 0.0031308) return 12.92 * t;
  return 1.055 * std::pow(t, 1.0 / 2.4) - 0.055;
}

}  // namespace

void buildCurveTable(std::int32_t curve, double gamma, std::uint32_t white, std::uint32_t top,
                     std::uint16_t* table) noexcept {
  const double w = white;
  const double m = top;
  const double exponent = 1.0 / gamma;
  // Both ends are included, making white + 1 entries. With gamma 2, white 100 and top 255, y = 25
  // gives t = 0.25, f = 0.5 and floor(127.5 + 0.5) = 128.
  for (std::uint32_t y = 0; y <= white; ++y) {
    const double t = static_cast<double>(y) / w;
    const double f = curve == PXLRAW_CURVE_SRGB ? srgbEncoded(t) : std::pow(t, exponent);
    // f is within [-0.0, 1 + 2^-52] for every t in [0, 1], so the value is
    // finite and the conversion in range before the limit.
    const double v = std::floor(f * m + 0.5);
    table[y] = static_cast<std::uint16_t>(std::clamp(v, 0.0, m));
  }
}

void limitCallerTable(const std::uint16_t* callerTable, std::uint32_t white,
                      std::uint16_t* table) noexcept {
  // Large entries saturate instead of losing their high bits: 300 becomes 255, where its low byte
  // would be 44.
  for (std::uint32_t y = 0; y <= white; ++y)
    table[y] = std::min<std::uint16_t>(callerTable[y], 255);
}

QualityCall qualityCallOf(const pxlraw_Options& options, std::int32_t format,
                          std::uint32_t white, bool full16) noexcept {
  QualityCall q{};
  q.gradient = options.demosaic == PXLRAW_DEMOSAIC_GRADIENT;
  q.matrixApplies = !isIdentity(options.colourMatrix);
  q.matrix = kernels::colourMatrixOf(options.colourMatrix, white);
  q.white = white;
  // SAMPLES16 takes no curve whatever the options say. The gradient and matrix members may still
  // be set, but the driver's path for that format does not read them.
  q.curve = format == PXLRAW_FORMAT_SAMPLES16 ? PXLRAW_CURVE_LINEAR : options.curve;
  q.gamma = options.gamma;
  q.eightBit = !is16BitFormat(format);
  q.curveTop = curveTop(q.eightBit, full16, white);
  // Only the pointer is kept, so the caller's table must stay valid until the rows are done.
  q.callerTable = options.curveTable;
  return q;
}

namespace {

// The body that inDefaultFloatingPoint runs opaquely, so that no double
// operation moves out of the environment it sets.
Status buildInDefaultEnvironment(std::int32_t curve, double gamma, std::uint32_t white,
                                 std::uint32_t top, std::uint16_t* table) {
  buildCurveTable(curve, gamma, white, top, table);
  return statusOk;
}

}  // namespace

std::int64_t curveScratchElements(const QualityCall& q) noexcept {
  // A caller's table needs a copy only when its entries must be limited to 8 bits; a 16-bit output
  // reads it directly. White 4095 takes 4096 elements.
  const bool own = buildsTable(q.curve) || (q.curve == PXLRAW_CURVE_TABLE && q.eightBit);
  return own ? static_cast<std::int64_t>(q.white) + 1 : 0;
}

const std::uint16_t* curveTableOf(const QualityCall& q, std::uint16_t* scratch) noexcept {
  const std::uint32_t white = q.white;
  if (q.curve == PXLRAW_CURVE_LINEAR) return nullptr;
  if (buildsTable(q.curve)) {
    frame::inDefaultFloatingPoint(&buildInDefaultEnvironment, q.curve, q.gamma, white,
                                  q.curveTop, scratch);
    return scratch;
  }
  // No scratch is touched on this path or for the linear curve, which is why the driver may pass
  // null when curveScratchElements is 0.
  if (curveScratchElements(q) == 0) return q.callerTable;
  limitCallerTable(q.callerTable, white, scratch);
  return scratch;
}

}  // namespace pxl::raw
