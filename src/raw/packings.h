// The packings of pxl/raw.h: which depths each has, its group of samples,
// the bytes a row takes and the unpacker of the kernel table that reads it.
#pragma once

#include <cstdint>

#include "frame/status.h"
#include "pxl/raw.h"
#include "raw/kernels/kernels.h"

namespace pxl::raw {

constexpr bool knownPacking(std::int32_t packing) noexcept {
  return packing >= PXLRAW_PACKING_8BIT && packing <= PXLRAW_PACKING_GIGE12;
}

// Whether a known packing has the depth `bits`.
constexpr bool packingHasBits(std::int32_t packing, std::int32_t bits) noexcept {
  switch (packing) {
    case PXLRAW_PACKING_8BIT: return bits == 8;
    case PXLRAW_PACKING_16LE:
    case PXLRAW_PACKING_16LE_MSB: return bits >= 8 && bits <= 16;
    case PXLRAW_PACKING_CSI2:
    case PXLRAW_PACKING_PFNC: return bits == 10 || bits == 12 || bits == 14;
    case PXLRAW_PACKING_GIGE12: return bits == 12;
    default: return false;
  }
}

// The samples of one group of a known packing and depth: 1 for the byte
// and word packings, else 2 for 12 bits and 4 for 10 and 14.
constexpr std::int32_t groupSamples(std::int32_t packing, std::int32_t bits) noexcept {
  if (packing == PXLRAW_PACKING_8BIT || packing == PXLRAW_PACKING_16LE ||
      packing == PXLRAW_PACKING_16LE_MSB)
    return 1;
  return bits == 12 ? 2 : 4;
}

// The bytes of a row of `width` >= 1 samples, whole groups, of a known
// packing and depth (64-bit: at most 2 * (2^31 - 1)).
constexpr std::int64_t rowBytesOf(std::int32_t width, std::int32_t packing,
                                  std::int32_t bits) noexcept {
  switch (packing) {
    case PXLRAW_PACKING_8BIT: return width;
    case PXLRAW_PACKING_16LE:
    case PXLRAW_PACKING_16LE_MSB: return 2 * static_cast<std::int64_t>(width);
    default: return static_cast<std::int64_t>(width) * bits / 8;
  }
}

// The row checks shared by pxlraw_rowBytes and the conversions, in their
// order: width < 1, packing, bits, whole groups.
constexpr Status checkRow(std::int32_t width, std::int32_t packing, std::int32_t bits) noexcept {
  if (width < 1) return errBadWidth;
  if (!knownPacking(packing)) return PXLRAW_ERR_BAD_PACKING;
  if (!packingHasBits(packing, bits)) return PXLRAW_ERR_BAD_BITS;
  if (width % groupSamples(packing, bits) != 0) return errBadWidth;
  return statusOk;
}

// The unpacker of a known packing and depth.
constexpr kernels::Unpacking unpackingOf(std::int32_t packing, std::int32_t bits) noexcept {
  using namespace kernels;
  switch (packing) {
    case PXLRAW_PACKING_8BIT: return kUnpack8;
    case PXLRAW_PACKING_16LE: return kUnpack16LE;
    case PXLRAW_PACKING_16LE_MSB: return kUnpack16LEMsb;
    case PXLRAW_PACKING_CSI2:
      return bits == 10 ? kUnpackCsi2Raw10 : bits == 12 ? kUnpackCsi2Raw12 : kUnpackCsi2Raw14;
    case PXLRAW_PACKING_PFNC:
      return bits == 10 ? kUnpackPfnc10 : bits == 12 ? kUnpackPfnc12 : kUnpackPfnc14;
    default: return kUnpackGige12;
  }
}

}  // namespace pxl::raw
