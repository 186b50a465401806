// The raw sources pxlraw takes, as caps: which packing, depth and layout a
// caps structure describes, and where its rows lie in a buffer.
//
//   video/x-bayer  grbg, rggb, bggr, gbrg: 8 bits a sample; grbg10le ...
//                  gbrg16le: 10, 12, 14 or 16 bits in 16-bit little-endian
//                  words, LSB-aligned (GStreamer's names from 1.24 on).
//   video/x-raw    GRAY8; GRAY16_LE (16 bits).
//   video/x-pxl-packed  this plugin's own media type, not GStreamer's: the
//                  packed rows GStreamer has no caps for; format the
//                  pattern or mono, packing csi2, pfnc or gige12, bits 10,
//                  12 or 14 (gige12: 12).
#ifndef PXL_GST_RAW_CAPS_H
#define PXL_GST_RAW_CAPS_H

#include <cstdint>

#include <gst/gst.h>

#define GST_PXL_RAW_PATTERNS "grbg, rggb, bggr, gbrg"
#define GST_PXL_RAW_SIZE                                  \
  "width = (int) [ 1, max ], height = (int) [ 1, max ], " \
  "framerate = (fraction) [ 0/1, max ]"
#define GST_PXL_RAW_SINK_CAPS                                                             \
  "video/x-bayer, format = (string) { " GST_PXL_RAW_PATTERNS                              \
  ", grbg10le, rggb10le, bggr10le, gbrg10le, grbg12le, rggb12le, bggr12le, gbrg12le, "    \
  "grbg14le, rggb14le, bggr14le, gbrg14le, grbg16le, rggb16le, bggr16le, gbrg16le }, "    \
  GST_PXL_RAW_SIZE "; "                                                                   \
  "video/x-raw, format = (string) { GRAY8, GRAY16_LE }, " GST_PXL_RAW_SIZE "; "           \
  "video/x-pxl-packed, format = (string) { " GST_PXL_RAW_PATTERNS ", mono }, "            \
  "packing = (string) { csi2, pfnc }, bits = (int) { 10, 12, 14 }, " GST_PXL_RAW_SIZE "; " \
  "video/x-pxl-packed, format = (string) { " GST_PXL_RAW_PATTERNS ", mono }, "            \
  "packing = (string) gige12, bits = (int) 12, " GST_PXL_RAW_SIZE

namespace pxlgst {

// A fixed raw source's frame as pxlraw_Source takes it.
struct RawLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t packing = 0;  // PXLRAW_PACKING_
  std::int32_t bits = 0;
  std::int32_t pattern = 0;  // PXLRAW_PATTERN_ or PXLRAW_MONOCHROME
  std::int64_t rowBytes = 0;
};

// The layout a structure of the sink template's describes, its width
// and height fixed; false for any other structure, and for a width that
// is not whole groups of its packing.
bool rawLayoutOf(const GstStructure* s, RawLayout* layout);

// The packing, depth and pattern alone, for a structure whose format (and
// packing and bits) are fixed, its size perhaps not; false otherwise.
bool rawKindOf(const GstStructure* s, RawLayout* layout);

// Without a GstVideoMeta, rows lie GST_ROUND_UP_4(row bytes) apart, as
// GStreamer lays out Bayer and GRAY rows.
inline std::int64_t defaultRawStride(std::int64_t rowBytes) {
  return (rowBytes + 3) & ~std::int64_t{3};
}

}  // namespace pxlgst

#endif  // PXL_GST_RAW_CAPS_H
