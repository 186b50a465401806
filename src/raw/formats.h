// The output formats of pxl/raw.h: their planes, pel sizes and depths.
#pragma once

#include <cstdint>

#include "pxl/raw.h"

namespace pxl::raw {

constexpr bool knownFormat(std::int32_t format) noexcept {
  return format >= PXLRAW_FORMAT_SAMPLES16 && format <= PXLRAW_FORMAT_BGRA32;
}

// Colour formats need a mosaic; the others take monochrome sources too.
constexpr bool isColourFormat(std::int32_t format) noexcept {
  return format != PXLRAW_FORMAT_SAMPLES16 && format != PXLRAW_FORMAT_GREY16 &&
         format != PXLRAW_FORMAT_GREY8;
}

constexpr bool isGreyFormat(std::int32_t format) noexcept {
  return format == PXLRAW_FORMAT_GREY16 || format == PXLRAW_FORMAT_GREY8;
}

// Formats of uint16_t values (their strides must be even).
constexpr bool is16BitFormat(std::int32_t format) noexcept {
  return format <= PXLRAW_FORMAT_RGB48;
}

// The bytes one pel takes in a plane row of a known format.
constexpr std::int64_t pelBytes(std::int32_t format) noexcept {
  switch (format) {
    case PXLRAW_FORMAT_SAMPLES16:
    case PXLRAW_FORMAT_GREY16:
    case PXLRAW_FORMAT_PLANES16: return 2;
    case PXLRAW_FORMAT_RGB48: return 6;
    case PXLRAW_FORMAT_GREY8:
    case PXLRAW_FORMAT_PLANES8: return 1;
    case PXLRAW_FORMAT_RGB24:
    case PXLRAW_FORMAT_BGR24: return 3;
    default: return 4;
  }
}

// The planes a known format writes (data[0] .. data[count - 1]).
constexpr int planeCount(std::int32_t format) noexcept {
  return format == PXLRAW_FORMAT_PLANES16 || format == PXLRAW_FORMAT_PLANES8 ? 3 : 1;
}

}  // namespace pxl::raw
