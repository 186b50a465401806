// The base of the elements that take 8-bit Bayer mosaics (video/x-bayer):
// caps negotiation, the mosaic's layout in its buffer, the output frame's
// mapping and errors. A subclass gives its source pad template and the
// conversion of one frame.
//
// GstVideoFilter cannot be the base here: it describes both pads with
// GstVideoInfo, which has no Bayer formats, so this is a GstBaseTransform
// that maps the output as a GstVideoFrame itself.
#ifndef PXL_GST_BAYER_TRANSFORM_H
#define PXL_GST_BAYER_TRANSFORM_H

#include <cstdint>

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

// The Bayer formats, in the pattern-type order of the library: the 2 x 2
// layout of the first two rows, read from column 0 (grbg is type 0).
#define GST_PXL_BAYER_CAPS                                          \
  "video/x-bayer, format = (string) { grbg, rggb, bggr, gbrg }, "   \
  "width = (int) [ 1, max ], height = (int) [ 1, max ], "           \
  "framerate = (fraction) [ 0/1, max ]"

G_BEGIN_DECLS

// One mosaic as the exports take it.
struct GstPxlMosaic {
  const std::uint8_t* data;  // row 0
  std::int32_t width;
  std::int32_t height;
  std::int32_t stride;       // bytes from one row to the next
  std::int32_t patternType;  // 0 grbg, 1 rggb, 2 bggr, 3 gbrg
};

#define GST_TYPE_PXL_BAYER_TRANSFORM (gst_pxl_bayer_transform_get_type())
G_DECLARE_DERIVABLE_TYPE(GstPxlBayerTransform, gst_pxl_bayer_transform, GST,
                         PXL_BAYER_TRANSFORM, GstBaseTransform)

struct _GstPxlBayerTransformClass {
  GstBaseTransformClass parent_class;
  // Converts the mosaic into the mapped output frame (its caps already
  // checked against the source pad template); returns the library's status.
  std::uint32_t (*convert)(GstPxlBayerTransform* self, const GstPxlMosaic* mosaic,
                           GstVideoFrame* out);
};

G_END_DECLS

#endif  // PXL_GST_BAYER_TRANSFORM_H
