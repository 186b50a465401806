/*
 * Reads a source's caps structure into the layout the raw converter needs. rawKindOf picks a
 * reader by media type and fills in pattern, packing and depth; rawLayoutOf adds the size and the
 * bytes of a row. A result of false can leave the layout partly written, so callers may use it
 * only after true.
 */
#include "raw_caps.h"

#include <cstring>

#include "pxl/raw.h"

namespace pxlgst {
namespace {

// The pattern named at the start of `format` (grbg is type 0, the order
// of the library's pattern types); -1 for none.
std::int32_t patternOf(const char* format) {
  static const char* const names[] = {"grbg", "rggb", "bggr", "gbrg"};
  for (std::int32_t type = 0; type < 4; ++type) {
    // Compares four characters, so grbg12le matches as well; callers check what follows.
    if (std::strncmp(format, names[type], 4) == 0) return type;
  }
  return -1;
}

bool bayerKind(const char* format, RawLayout* layout) {
  const std::int32_t pattern = patternOf(format);
  if (pattern < 0) return false;
  layout->pattern = pattern;
  const char* depth = format + 4;
  if (*depth == '\0') {
    layout->packing = PXLRAW_PACKING_8BIT;
    layout->bits = 8;
    return true;
  }
  static const char* const depths[] = {"10le", "12le", "14le", "16le"};
  for (std::int32_t i = 0; i < 4; ++i) {
    if (std::strcmp(depth, depths[i]) == 0) {
      layout->packing = PXLRAW_PACKING_16LE;
      // For 12le, i is 1 and the depth is 10 + 2 = 12.
      layout->bits = 10 + 2 * i;
      return true;
    }
  }
  return false;
}

bool packedKind(const GstStructure* s, const char* format, RawLayout* layout) {
  const char* packing = gst_structure_get_string(s, "packing");
  gint bits = 0;
  if (packing == nullptr || !gst_structure_get_int(s, "bits", &bits)) return false;
  if (std::strcmp(format, "mono") == 0) {
    layout->pattern = PXLRAW_MONOCHROME;
  } else if (std::strlen(format) == 4 && patternOf(format) >= 0) {
    // A name such as grbg12le fails the length test, as the depth comes from the bits field here.
    layout->pattern = patternOf(format);
  } else {
    return false;
  }
  if (std::strcmp(packing, "csi2") == 0) {
    layout->packing = PXLRAW_PACKING_CSI2;
  } else if (std::strcmp(packing, "pfnc") == 0) {
    layout->packing = PXLRAW_PACKING_PFNC;
  } else if (std::strcmp(packing, "gige12") == 0) {
    layout->packing = PXLRAW_PACKING_GIGE12;
  } else {
    return false;
  }
  layout->bits = bits;
  // Checks the depth against the packing.
  std::int64_t bytes = 0;
  // A whole group of pixels, so that a refusal comes from the depth and not the width: two 12-bit
  // pixels fill 3 bytes, four 10-bit ones 5.
  const std::int32_t group = bits == 12 ? 2 : 4;
  return pxlraw_rowBytes(group, layout->packing, bits, &bytes) == PXL_STATUS_OK;
}

}  // namespace

bool rawKindOf(const GstStructure* s, RawLayout* layout) {
  const char* format = gst_structure_get_string(s, "format");
  // Null also when the format is still a list.
  if (format == nullptr) return false;
  if (gst_structure_has_name(s, "video/x-bayer")) return bayerKind(format, layout);
  if (gst_structure_has_name(s, "video/x-pxl-packed")) return packedKind(s, format, layout);
  if (!gst_structure_has_name(s, "video/x-raw")) return false;
  layout->pattern = PXLRAW_MONOCHROME;
  if (std::strcmp(format, "GRAY8") == 0) {
    layout->packing = PXLRAW_PACKING_8BIT;
    layout->bits = 8;
    return true;
  }
  if (std::strcmp(format, "GRAY16_LE") == 0) {
    layout->packing = PXLRAW_PACKING_16LE;
    layout->bits = 16;
    return true;
  }
  return false;
}

bool rawLayoutOf(const GstStructure* s, RawLayout* layout) {
  gint width = 0;
  gint height = 0;
  // A size that is still a range is no int and fails here; the width's own limits are left to
  // pxlraw_rowBytes.
  if (!rawKindOf(s, layout) || !gst_structure_get_int(s, "width", &width) ||
      !gst_structure_get_int(s, "height", &height) || height < 1) {
    return false;
  }
  layout->width = width;
  layout->height = height;
  return pxlraw_rowBytes(width, layout->packing, layout->bits, &layout->rowBytes) ==
         PXL_STATUS_OK;
}

}  // namespace pxlgst
