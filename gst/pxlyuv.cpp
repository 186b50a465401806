/*
 * Converts packed YUV and RGB frames into three colour planes or one grey plane. The video filter
 * base class parses the caps and maps the frames; setInfo turns the input format into the
 * library's number and stores it with the row length in bytes, and transformFrame picks the
 * conversion from that number and the output format. The row length, not the pixel count, is what
 * the conversions take as their width. Property values are guarded by the object lock and copied
 * once a frame; the weights matter for RGB to GRAY8 alone.
 */
#include "pxlyuv.h"

#include <cstdint>

#include "caps.h"
#include "destination.h"
#include "parallelism.h"
#include "properties.h"
#include "pxl/pxl.h"

GST_DEBUG_CATEGORY_STATIC(gst_pxl_yuv_debug);
#define GST_CAT_DEFAULT gst_pxl_yuv_debug

struct _GstPxlYuv {
  GstVideoFilter parent;
  // Negotiated: the library's source format and a row's width in bytes.
  std::int32_t format;
  // For a width of 640 this is 1280 for UYVY, 960 for IYU1 and 1920 for IYU2 and RGB, without any
  // padding at the row's end.
  std::int32_t rowBytes;
  // Properties, guarded by the object lock: weights of RGB to GRAY8, threads.
  pxlgst::CommonProperties common;
};

G_DEFINE_TYPE_WITH_CODE(GstPxlYuv, gst_pxl_yuv, GST_TYPE_VIDEO_FILTER,
                        GST_DEBUG_CATEGORY_INIT(gst_pxl_yuv_debug, "pxlyuv", 0,
                                                "pxl YUV and RGB conversions"))

static void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  GstPxlYuv* self = GST_PXL_YUV(object);
  GST_OBJECT_LOCK(self);
  // The element has no properties of its own, so an id the shared function does not know is
  // unknown altogether.
  if (!pxlgst::setCommonProperty(self->common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

static void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  GstPxlYuv* self = GST_PXL_YUV(object);
  GST_OBJECT_LOCK(self);
  if (!pxlgst::getCommonProperty(self->common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

// The library's format of a GStreamer input format, -1 for none.
static std::int32_t libraryFormat(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_UYVY: return PXL_FORMAT_UYVY;
    // Four pixels share six bytes here, while IYU2 has three bytes for each pixel.
    case GST_VIDEO_FORMAT_IYU1: return PXL_FORMAT_UYYVYY;
    case GST_VIDEO_FORMAT_IYU2: return PXL_FORMAT_UYV;
    case GST_VIDEO_FORMAT_RGB: return PXL_FORMAT_RGB24;
    default: return -1;
  }
}

static gboolean setInfo(GstVideoFilter* filter, GstCaps*, GstVideoInfo* in, GstCaps*,
                        GstVideoInfo* out) {
  GstPxlYuv* self = GST_PXL_YUV(filter);
  const gint width = GST_VIDEO_INFO_WIDTH(in);
  const std::int32_t format = libraryFormat(GST_VIDEO_INFO_FORMAT(in));
  // Also runs for a format of -1, whose result is then thrown away, as the test below refuses a
  // negative format first.
  const std::int64_t bytes = pxl_rowBytes(format, width);
  // The size limit has to be tested before the length is narrowed to 32 bits below.
  if (format < 0 || bytes > G_MAXINT32 || GST_VIDEO_INFO_WIDTH(out) != width ||
      GST_VIDEO_INFO_HEIGHT(out) != GST_VIDEO_INFO_HEIGHT(in)) {
    GST_DEBUG_OBJECT(self, "caps refused");
    return FALSE;
  }
  // Planar UYYVYY rows are made of whole groups of four pixels.
  if (GST_VIDEO_INFO_FORMAT(out) == GST_VIDEO_FORMAT_GBR &&
      pxl_planarRowPixels(format, static_cast<std::int32_t>(bytes)) != width) {
    // A width of 642 is 160 groups of four and two pixels over, so it is refused for GBR; GRAY8
    // skips this test.
    GST_DEBUG_OBJECT(self, "IYU1 to GBR needs a width that is a multiple of 4, not %d", width);
    return FALSE;
  }
  self->format = format;
  self->rowBytes = static_cast<std::int32_t>(bytes);
  return TRUE;
}

static GstFlowReturn transformFrame(GstVideoFilter* filter, GstVideoFrame* in,
                                    GstVideoFrame* out) {
  GstPxlYuv* self = GST_PXL_YUV(filter);
  GST_OBJECT_LOCK(self);
  const pxlgst::CommonProperties props = self->common;
  GST_OBJECT_UNLOCK(self);

  namespace bands = pxl::bands;
  const pxl::bands::Parallelism p = pxlgst::parallelismFor(props.threads, false);
  // Bytes, as the conversions expect; the width in pixels is kept apart for the destination.
  const std::int32_t width = self->rowBytes;
  const std::int32_t height = GST_VIDEO_FRAME_HEIGHT(in);
  const auto* src = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(in, 0));
  const std::int32_t srcStride = GST_VIDEO_FRAME_PLANE_STRIDE(in, 0);
  const std::int32_t pixels = GST_VIDEO_FRAME_WIDTH(out);
  std::uint32_t status;
  if (GST_VIDEO_FRAME_FORMAT(out) == GST_VIDEO_FORMAT_GBR) {
    // GBR's planes are G, B, R; the exports' are R, G, B.
    const pxlgst::Destination d(out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B},
                                pixels);
    // The four planar conversions share one signature, so a single pointer can hold any of them.
    // RGB is the starting value and covers the default case.
    decltype(&bands::convertUYVYToRGB) convert = bands::convertRGB24ToRGB;
    switch (self->format) {
      case PXL_FORMAT_UYVY: convert = bands::convertUYVYToRGB; break;
      case PXL_FORMAT_UYYVYY: convert = bands::convertUYYVYYToRGB; break;
      case PXL_FORMAT_UYV: convert = bands::convertUYVToRGB; break;
      default: break;
    }
    status = convert(width, height, src, srcStride, d.plane(0), d.plane(1), d.plane(2),
                     d.stride(), p);
    if (status == PXL_STATUS_OK) d.finish();
  } else {
    const pxlgst::Destination d(out, {GST_VIDEO_COMP_Y}, pixels);
    // Called directly rather than through a pointer, since the RGB conversion takes three weights
    // that the YUV ones do not.
    switch (self->format) {
      case PXL_FORMAT_UYVY:
        status = bands::convertUYVYToGreyscale(width, height, src, srcStride, d.plane(0),
                                               d.stride(), p);
        break;
      case PXL_FORMAT_UYYVYY:
        status = bands::convertUYYVYYToGreyscale(width, height, src, srcStride, d.plane(0),
                                                 d.stride(), p);
        break;
      case PXL_FORMAT_UYV:
        status = bands::convertUYVToGreyscale(width, height, src, srcStride, d.plane(0),
                                              d.stride(), p);
        break;
      default:
        status = bands::convertRGB24ToGreyscale(width, height, src, srcStride, props.weights[0],
                                                props.weights[1], props.weights[2],
                                                d.plane(0), d.stride(), p);
        break;
    }
    if (status == PXL_STATUS_OK) d.finish();
  }
  if (status != PXL_STATUS_OK) {
    char name[PXL_STATUS_NAME_SIZE];
    // Posts the error on the bus with the status name as debug detail; the flow error returned
    // next stops the stream.
    GST_ELEMENT_ERROR(self, LIBRARY, FAILED, (nullptr),
                      ("the conversion returned %s", pxl_statusName(status, name, sizeof name)));
    return GST_FLOW_ERROR;
  }
  return GST_FLOW_OK;
}

static void gst_pxl_yuv_class_init(GstPxlYuvClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = setProperty;
  object->get_property = getProperty;
  pxlgst::installCommonProperties(object, 0.0, 1.0, "GRAY8 made from RGB",
                                  " (not checked: sums above 1 saturate to white)");

  static GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
      "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
      GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ UYVY, IYU1, IYU2, RGB }")));
  // transformFrame treats an output other than GBR as GRAY8, so a format added here needs a branch
  // there too.
  static GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
      "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ GBR, GRAY8 }")));
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element, &sinkTemplate);
  gst_element_class_add_static_pad_template(element, &srcTemplate);
  gst_element_class_set_static_metadata(
      element, "pxl YUV and RGB conversion", "Filter/Converter/Video",
      "Converts packed YUV (UYVY, IYU1, IYU2) and RGB into planar RGB (GBR) or studio-range "
      "greyscale (GRAY8)",
      "The pxl authors");

  GstBaseTransformClass* base = GST_BASE_TRANSFORM_CLASS(klass);
  base->transform_caps = pxlgst::transformCaps;
  base->fixate_caps = pxlgst::fixateCaps;
  base->passthrough_on_same_caps = FALSE;
  GstVideoFilterClass* video = GST_VIDEO_FILTER_CLASS(klass);
  video->set_info = setInfo;
  video->transform_frame = transformFrame;
}

// No library format is set until setInfo succeeds, hence -1, the value libraryFormat gives for
// none.
static void gst_pxl_yuv_init(GstPxlYuv* self) {
  self->format = -1;
  self->rowBytes = 0;
  self->common = pxlgst::CommonProperties{};
}
