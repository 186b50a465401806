// The picture-quality options of a call (demosaic method, colour matrix,
// output curve): read from the options record, checked, and the per-call
// curve table built. The rules are those of pxl/raw.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pxl/raw.h"
#include "raw/kernels/colour_rows.h"

namespace pxl::raw {

// Sets the defaults of these fields in `options` (pxlraw_initOptions and
// records of the first version take them).
void setQualityDefaults(pxlraw_Options& options) noexcept;

// The caller's record `record` as read over the defaults into `options`:
// a record shorter than this version's takes the defaults of all these
// fields (its bytes where demosaic lies are padding of the first version).
void keepQualityDefaultsOfShortRecords(const pxlraw_Options* record,
                                       pxlraw_Options& options) noexcept;

// statusOk, or PXLRAW_ERR_BAD_OPTION for the first failing check of
// pxl/raw.h's order (demosaic, matrix, curve, gamma, table). Compares
// doubles only (no rounding), so any floating-point environment will do.
std::uint32_t checkQualityOptions(const pxlraw_Options& options) noexcept;

// Whether the matrix is the identity (the stage is skipped: it would
// change nothing).
bool isIdentity(const std::int32_t (&matrix)[9]) noexcept;

// M, the full value of an output: 255 for 8-bit outputs, else 65535 with
// the full 16-bit scale and W with the native one.
std::uint32_t curveTop(bool eightBit, bool full16, std::uint32_t white) noexcept;

// Whether the curve needs a table built per call (sRGB and gamma).
constexpr bool buildsTable(std::int32_t curve) noexcept {
  return curve == PXLRAW_CURVE_SRGB || curve == PXLRAW_CURVE_GAMMA;
}

// table[y] for y = 0 .. white of the sRGB or gamma curve, to 0 .. top.
// Call in the default floating-point environment.
void buildCurveTable(std::int32_t curve, double gamma, std::uint32_t white, std::uint32_t top,
                     std::uint16_t* table) noexcept;

// The caller's table for an 8-bit output: entries limited to 255, into
// `table` (white + 1 entries).
void limitCallerTable(const std::uint16_t* callerTable, std::uint32_t white,
                      std::uint16_t* table) noexcept;

// The colour stage of a checked call.
struct QualityCall {
  bool gradient;       // demosaic by the gradient-corrected method
  bool matrixApplies;  // a matrix other than the identity
  kernels::ColourMatrix matrix;
  std::uint32_t white;  // W
  std::int32_t curve;   // PXLRAW_CURVE_
  double gamma;
  bool eightBit;                     // an 8-bit output
  std::uint32_t curveTop;            // M: the output's full value
  const std::uint16_t* callerTable;  // PXLRAW_CURVE_TABLE's
};

// The stage of checked options for an output of `format` (not SAMPLES16:
// no stage) with white level `white`, `full16` the full 16-bit scale.
QualityCall qualityCallOf(const pxlraw_Options& options, std::int32_t format,
                          std::uint32_t white, bool full16) noexcept;

// Whether the output values come from a curve table rather than the
// linear output scaling (the stores then get values already in the
// output's depth).
constexpr bool curveApplies(const QualityCall& q) noexcept {
  return q.curve != PXLRAW_CURVE_LINEAR;
}

// The uint16_t scratch elements the call's curve table takes: W + 1 for a
// table built per call (sRGB, gamma, or the caller's limited to 8 bits),
// else 0.
std::int64_t curveScratchElements(const QualityCall& q) noexcept;

// The table the rows read: built into `scratch` (curveScratchElements of
// it) when it takes scratch, else the caller's; null for the linear curve.
// Sets the default floating-point environment while it computes.
const std::uint16_t* curveTableOf(const QualityCall& q, std::uint16_t* scratch) noexcept;

}  // namespace pxl::raw
