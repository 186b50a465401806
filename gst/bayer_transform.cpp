#include "bayer_transform.h"

#include <cstring>

#include "caps.h"
#include "pxl/status.h"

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
  static const char* const names[] = {"grbg", "rggb", "bggr", "gbrg"};
  for (std::int32_t type = 0; type < 4; ++type) {
    if (format != nullptr && std::strcmp(format, names[type]) == 0) return type;
  }
  return -1;
}

// Without a GstVideoMeta, GStreamer's Bayer elements lay rows out
// GST_ROUND_UP_4(width) bytes apart.
gint64 defaultStride(gint64 width) { return (width + 3) & ~gint64{3}; }

}  // namespace

typedef BayerTransformPrivate GstPxlBayerTransformPrivate;

G_DEFINE_ABSTRACT_TYPE_WITH_CODE(GstPxlBayerTransform, gst_pxl_bayer_transform,
                                 GST_TYPE_BASE_TRANSFORM, G_ADD_PRIVATE(GstPxlBayerTransform)
                                 GST_DEBUG_CATEGORY_INIT(gst_pxl_bayer_transform_debug,
                                                         "pxlbayertransform", 0,
                                                         "pxl Bayer elements"))

static BayerTransformPrivate* privateOf(GstPxlBayerTransform* self) {
  return static_cast<BayerTransformPrivate*>(gst_pxl_bayer_transform_get_instance_private(self));
}

// The size of a frame of `caps`: rows GST_ROUND_UP_4(width) apart for a
// mosaic (its buffers may differ: a GstVideoMeta gives their layout), the
// video info's size for the output.
static gboolean frameSize(GstCaps* caps, gsize* size) {
  const GstStructure* s = gst_caps_get_structure(caps, 0);
  if (gst_structure_has_name(s, "video/x-bayer")) {
    gint width = 0;
    gint height = 0;
    if (!gst_structure_get_int(s, "width", &width) ||
        !gst_structure_get_int(s, "height", &height) || width < 1 || height < 1) {
      return FALSE;
    }
    *size = static_cast<gsize>(defaultStride(width)) * static_cast<gsize>(height);
    return TRUE;
  }
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, caps)) return FALSE;
  *size = GST_VIDEO_INFO_SIZE(&info);
  return TRUE;
}

// One frame in gives one frame out, whatever the input buffer's size.
static gboolean transformSize(GstBaseTransform*, GstPadDirection, GstCaps*, gsize,
                              GstCaps* othercaps, gsize* othersize) {
  return frameSize(othercaps, othersize);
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
  if (GST_VIDEO_INFO_WIDTH(&p->out) != width || GST_VIDEO_INFO_HEIGHT(&p->out) != height) {
    GST_DEBUG_OBJECT(trans, "output size differs from the mosaic's");
    return FALSE;
  }
  p->width = width;
  p->height = height;
  p->patternType = type;
  return TRUE;
}

static GstFlowReturn transform(GstBaseTransform* trans, GstBuffer* inbuf, GstBuffer* outbuf) {
  GstPxlBayerTransform* self = GST_PXL_BAYER_TRANSFORM(trans);
  BayerTransformPrivate* p = privateOf(self);
  gint64 offset = 0;
  gint64 stride = defaultStride(p->width);
  if (const GstVideoMeta* meta = gst_buffer_get_video_meta(inbuf)) {
    offset = static_cast<gint64>(meta->offset[0]);
    stride = meta->stride[0];
  }
  GstMapInfo in;
  if (!gst_buffer_map(inbuf, &in, GST_MAP_READ)) {
    GST_ELEMENT_ERROR(self, RESOURCE, READ, (nullptr), ("cannot map the input buffer"));
    return GST_FLOW_ERROR;
  }
  const gint64 needed = offset + stride * (p->height - 1) + p->width;
  if (stride < p->width || stride > G_MAXINT32 || needed > static_cast<gint64>(in.size)) {
    gst_buffer_unmap(inbuf, &in);
    GST_ELEMENT_ERROR(self, STREAM, FORMAT, (nullptr),
                      ("a %d x %d mosaic with rows %" G_GINT64_FORMAT
                       " bytes apart does not fit a buffer of %" G_GSIZE_FORMAT " bytes",
                       p->width, p->height, stride, in.size));
    return GST_FLOW_ERROR;
  }
  GstVideoFrame out;
  if (!gst_video_frame_map(&out, &p->out, outbuf, GST_MAP_WRITE)) {
    gst_buffer_unmap(inbuf, &in);
    GST_ELEMENT_ERROR(self, RESOURCE, WRITE, (nullptr), ("cannot map the output frame"));
    return GST_FLOW_ERROR;
  }
  const GstPxlMosaic mosaic{in.data + offset, p->width, p->height,
                            static_cast<std::int32_t>(stride), p->patternType};
  const std::uint32_t status = GST_PXL_BAYER_TRANSFORM_GET_CLASS(self)->convert(self, &mosaic, &out);
  gst_video_frame_unmap(&out);
  gst_buffer_unmap(inbuf, &in);
  if (status != PXL_STATUS_OK) {
    char name[PXL_STATUS_NAME_SIZE];
    GST_ELEMENT_ERROR(self, LIBRARY, FAILED, (nullptr),
                      ("the conversion returned %s",
                       pxl_statusName(status, name, sizeof name)));
    return GST_FLOW_ERROR;
  }
  return GST_FLOW_OK;
}

static void gst_pxl_bayer_transform_class_init(GstPxlBayerTransformClass* klass) {
  GstBaseTransformClass* base = GST_BASE_TRANSFORM_CLASS(klass);
  static GstStaticPadTemplate sinkTemplate =
      GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_PXL_BAYER_CAPS));
  gst_element_class_add_static_pad_template(GST_ELEMENT_CLASS(klass), &sinkTemplate);
  base->transform_caps = pxlgst::transformCaps;
  base->fixate_caps = pxlgst::fixateCaps;
  base->transform_size = transformSize;
  base->set_caps = setCaps;
  base->transform = transform;
  base->passthrough_on_same_caps = FALSE;
}

static void gst_pxl_bayer_transform_init(GstPxlBayerTransform*) {}
