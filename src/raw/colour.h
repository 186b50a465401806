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

}  // namespace pxl::raw
