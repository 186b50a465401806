/*
 * Takes a Bayer mosaic on the sink pad and passes it, row layout and all, to a conversion that the
 * subclass supplies. setCaps stores the size, pattern type and output video info in the instance's
 * private data, and transform reads them for each buffer, so caps have to be set before data
 * flows. From transform, control goes to pxlgst::transformFrame, which maps the buffers and calls
 * back convertRows, and from there to the class's convert.
 */
#include "bayer_transform.h"

#include <cstring>

#include "caps.h"
#include "frame_io.h"
#include "pxl/status.h"
#include "raw_caps.h"

GST_DEBUG_CATEGORY_STATIC(gst_pxl_bayer_transform_debug);
#define GST_CAT_DEFAULT gst_pxl_bayer_transform_debug

namespace {

struct BayerTransformPrivate {
  std::int32_t width;
  std::int32_t height;
  std::int32_t patternType;
  GstVideoInfo out;
};

// The pattern type of a Bayer caps format, -1 for none.
std::int32_t patternTypeOf(const char* format) {
  // The index is the pattern type, so this order has to stay that of GstPxlMosaic: "bggr" gives 2.
  static const char* const names[] = {"grbg", "rggb", "bggr", "gbrg"};
  for (std::int32_t type = 0; type < 4; ++type) {
    if (format != nullptr && std::strcmp(format, names[type]) == 0) return type;
  }
  return -1;
}

}  // namespace

// G_ADD_PRIVATE looks for the type name with Private appended, which this typedef supplies for the
// struct above.
typedef BayerTransformPrivate GstPxlBayerTransformPrivate;

G_DEFINE_ABSTRACT_TYPE_WITH_CODE(GstPxlBayerTransform, gst_pxl_bayer_transform,
                                 GST_TYPE_BASE_TRANSFORM, G_ADD_PRIVATE(GstPxlBayerTransform)
                                 GST_DEBUG_CATEGORY_INIT(gst_pxl_bayer_transform_debug,
                                                         "pxlbayertransform", 0,
                                                         "pxl Bayer elements"))

static BayerTransformPrivate* privateOf(GstPxlBayerTransform* self) {
  return static_cast<BayerTransformPrivate*>(gst_pxl_bayer_transform_get_instance_private(self));
}

static gboolean setCaps(GstBaseTransform* trans, GstCaps* incaps, GstCaps* outcaps) {
  BayerTransformPrivate* p = privateOf(GST_PXL_BAYER_TRANSFORM(trans));
  const GstStructure* s = gst_caps_get_structure(incaps, 0);
  gint width = 0;
  gint height = 0;
  const std::int32_t type = patternTypeOf(gst_structure_get_string(s, "format"));
  if (type < 0 || !gst_structure_get_int(s, "width", &width) ||
      !gst_structure_get_int(s, "height", &height) ||
      !gst_video_info_from_caps(&p->out, outcaps)) {
    GST_DEBUG_OBJECT(trans, "caps refused: %" GST_PTR_FORMAT " to %" GST_PTR_FORMAT, incaps,
                     outcaps);
    return FALSE;
  }
  // The conversion does not scale: a 640 x 480 mosaic with 640 x 478 output caps is refused here.
  if (GST_VIDEO_INFO_WIDTH(&p->out) != width || GST_VIDEO_INFO_HEIGHT(&p->out) != height) {
    GST_DEBUG_OBJECT(trans, "output size differs from the mosaic's");
    return FALSE;
  }
  p->width = width;
  p->height = height;
  p->patternType = type;
  return TRUE;
}

// The mosaic's rows into the output frame, by the subclass.
static std::uint32_t convertRows(GstBaseTransform* trans, const std::uint8_t* data,
                                 std::int64_t stride, GstVideoFrame* out) {
  GstPxlBayerTransform* self = GST_PXL_BAYER_TRANSFORM(trans);
  const BayerTransformPrivate* p = privateOf(self);
  // The stride fits 32 bits because transformFrame has already refused one above the G_MAXINT32
  // that transform passes as the limit.
  const GstPxlMosaic mosaic{data, p->width, p->height, static_cast<std::int32_t>(stride),
                            p->patternType};
  return GST_PXL_BAYER_TRANSFORM_GET_CLASS(self)->convert(self, &mosaic, out);
}

static GstFlowReturn transform(GstBaseTransform* trans, GstBuffer* inbuf, GstBuffer* outbuf) {
  const BayerTransformPrivate* p = privateOf(GST_PXL_BAYER_TRANSFORM(trans));
  // The exports take strides of 32 bits.
  const pxlgst::SourceRows rows{p->width, p->height, p->width,
                                pxlgst::defaultRawStride(p->width), G_MAXINT32};
  return pxlgst::transformFrame(trans, inbuf, outbuf, &p->out, rows, convertRows,
                                pxl_statusName);
}

static void gst_pxl_bayer_transform_class_init(GstPxlBayerTransformClass* klass) {
  GstBaseTransformClass* base = GST_BASE_TRANSFORM_CLASS(klass);
  static GstStaticPadTemplate sinkTemplate =
      GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_PXL_BAYER_CAPS));
  // Only the sink template is added here; GstBaseTransform creates its pads from templates named
  // "sink" and "src", so a subclass must add "src" in its own class_init.
  gst_element_class_add_static_pad_template(GST_ELEMENT_CLASS(klass), &sinkTemplate);
  base->transform_caps = pxlgst::transformCaps;
  base->fixate_caps = pxlgst::fixateCaps;
  base->transform_size = pxlgst::transformSize;
  base->set_caps = setCaps;
  base->transform = transform;
  base->passthrough_on_same_caps = FALSE;
}

// Nothing to set: GObject hands out private data zeroed, and setCaps fills it.
static void gst_pxl_bayer_transform_init(GstPxlBayerTransform*) {}
