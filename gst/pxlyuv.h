// pxlyuv: packed YUV (UYVY, IYU1 = 4:1:1 UYYVYY, IYU2 = 4:4:4 UYV) and
// RGB rows to planar RGB (GBR) and greyscale (GRAY8), as the library's YUV
// and RGB24 exports make them.
#ifndef PXL_GST_PXLYUV_H
#define PXL_GST_PXLYUV_H

#include <gst/video/gstvideofilter.h>

G_BEGIN_DECLS

#define GST_TYPE_PXL_YUV (gst_pxl_yuv_get_type())
G_DECLARE_FINAL_TYPE(GstPxlYuv, gst_pxl_yuv, GST, PXL_YUV, GstVideoFilter)

G_END_DECLS

#endif  // PXL_GST_PXLYUV_H
