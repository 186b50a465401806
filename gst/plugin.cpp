// The plugin "pxl": registers its four elements.
#include <gst/gst.h>

#include "pxlbayer.h"
#include "pxlraw.h"
#include "pxlwhitebalance.h"
#include "pxlyuv.h"

// Registration stops at the first element that fails, and the FALSE returned makes GStreamer
// reject the plugin. GST_RANK_NONE keeps the elements out of automatic plugging, so a pipeline has
// to name them.
static gboolean pluginInit(GstPlugin* plugin) {
  return gst_element_register(plugin, "pxlbayer", GST_RANK_NONE, GST_TYPE_PXL_BAYER) &&
         gst_element_register(plugin, "pxlyuv", GST_RANK_NONE, GST_TYPE_PXL_YUV) &&
         gst_element_register(plugin, "pxlwhitebalance", GST_RANK_NONE,
                              GST_TYPE_PXL_WHITE_BALANCE) &&
         gst_element_register(plugin, "pxlraw", GST_RANK_NONE, GST_TYPE_PXL_RAW);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, pxl,
                  "Pixel-format conversions for raw colour camera data", pluginInit,
                  PXL_GST_VERSION, "MIT/X11", PACKAGE, "Unknown package origin")
