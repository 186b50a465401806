// pxlwhitebalance: 8-bit Bayer mosaics to white-balanced red, green and
// blue planes with an intensity plane, as one GBRA frame (alpha = I).
#ifndef PXL_GST_PXLWHITEBALANCE_H
#define PXL_GST_PXLWHITEBALANCE_H

#include "bayer_transform.h"

G_BEGIN_DECLS

#define GST_TYPE_PXL_WHITE_BALANCE (gst_pxl_white_balance_get_type())
G_DECLARE_FINAL_TYPE(GstPxlWhiteBalance, gst_pxl_white_balance, GST, PXL_WHITE_BALANCE,
                     GstPxlBayerTransform)

G_END_DECLS

#endif  // PXL_GST_PXLWHITEBALANCE_H
