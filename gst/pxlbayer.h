// pxlbayer: 8-bit Bayer mosaics demosaiced to planar RGB (GBR), greyscale
// (GRAY8) and packed pels (RGB16, BGRx), as the library's Bayer exports
// make them.
#ifndef PXL_GST_PXLBAYER_H
#define PXL_GST_PXLBAYER_H

#include "bayer_transform.h"

G_BEGIN_DECLS

#define GST_TYPE_PXL_BAYER (gst_pxl_bayer_get_type())
G_DECLARE_FINAL_TYPE(GstPxlBayer, gst_pxl_bayer, GST, PXL_BAYER, GstPxlBayerTransform)

G_END_DECLS

#endif  // PXL_GST_PXLBAYER_H
