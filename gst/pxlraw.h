// pxlraw: raw sensor frames of 8 to 16 bits a sample (Bayer mosaics and
// monochrome, in 16-bit words or packed) to 8-bit and 16-bit images, as
// libpxlraw's pxlraw_convert makes them, with its black level, white
// level, gains and grey weights as properties, on several threads through
// the raw band layer (pxl/raw_bands.hpp).
#ifndef PXL_GST_PXLRAW_H
#define PXL_GST_PXLRAW_H

#include <gst/base/gstbasetransform.h>

G_BEGIN_DECLS

#define GST_TYPE_PXL_RAW (gst_pxl_raw_get_type())
G_DECLARE_FINAL_TYPE(GstPxlRaw, gst_pxl_raw, GST, PXL_RAW, GstBaseTransform)

G_END_DECLS

#endif  // PXL_GST_PXLRAW_H
