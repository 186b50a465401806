#include "pxlbayer.h"

#include "destination.h"
#include "parallelism.h"
#include "pxl/pxl.h"

GST_DEBUG_CATEGORY_STATIC(gst_pxl_bayer_debug);
#define GST_CAT_DEFAULT gst_pxl_bayer_debug

// RGB16 is a native-endian word in GStreamer and the library writes it
// little-endian, so it is offered on little-endian hosts only. BGRx is the
// 32-bit pels' bytes B, G, R, 0 on every host. xRGB (bytes 0, R, G, B) is
// not offered: no export writes that order, so it would be a conversion of
// the element's own rather than the library's (videoconvert makes it).
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
#  define GST_PXL_BAYER_FORMATS "{ GBR, GRAY8, BGRx, RGB16 }"
#else
#  define GST_PXL_BAYER_FORMATS "{ GBR, GRAY8, BGRx }"
#endif

struct _GstPxlBayer {
  GstPxlBayerTransform parent;
  // Properties, guarded by the object lock.
  gdouble weights[3];  // red, green, blue
  gboolean portable;
  guint threads;
};

G_DEFINE_TYPE_WITH_CODE(GstPxlBayer, gst_pxl_bayer, GST_TYPE_PXL_BAYER_TRANSFORM,
                        GST_DEBUG_CATEGORY_INIT(gst_pxl_bayer_debug, "pxlbayer", 0,
                                                "pxl Bayer demosaic"))

enum { PROP_0, PROP_RED_WEIGHT, PROP_GREEN_WEIGHT, PROP_BLUE_WEIGHT, PROP_PORTABLE, PROP_THREADS };

static constexpr gdouble kDefaultWeights[3] = {0.299, 0.587, 0.114};
static constexpr guint kDefaultThreads = 1;

static void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  GstPxlBayer* self = GST_PXL_BAYER(object);
  GST_OBJECT_LOCK(self);
  switch (id) {
    case PROP_RED_WEIGHT:
    case PROP_GREEN_WEIGHT:
    case PROP_BLUE_WEIGHT: self->weights[id - PROP_RED_WEIGHT] = g_value_get_double(value); break;
    case PROP_PORTABLE: self->portable = g_value_get_boolean(value); break;
    case PROP_THREADS: self->threads = g_value_get_uint(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
  }
  GST_OBJECT_UNLOCK(self);
}

static void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  GstPxlBayer* self = GST_PXL_BAYER(object);
  GST_OBJECT_LOCK(self);
  switch (id) {
    case PROP_RED_WEIGHT:
    case PROP_GREEN_WEIGHT:
    case PROP_BLUE_WEIGHT: g_value_set_double(value, self->weights[id - PROP_RED_WEIGHT]); break;
    case PROP_PORTABLE: g_value_set_boolean(value, self->portable); break;
    case PROP_THREADS: g_value_set_uint(value, self->threads); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
  }
  GST_OBJECT_UNLOCK(self);
}

static std::uint32_t convert(GstPxlBayerTransform* base, const GstPxlMosaic* m,
                             GstVideoFrame* out) {
  GstPxlBayer* self = GST_PXL_BAYER(base);
  GST_OBJECT_LOCK(self);
  const gdouble red = self->weights[0];
  const gdouble green = self->weights[1];
  const gdouble blue = self->weights[2];
  const bool portable = self->portable;
  const guint threads = self->threads;
  GST_OBJECT_UNLOCK(self);

  const pxl::bands::Parallelism parallelism = pxlgst::parallelismFor(threads, portable);
  const pxlgst::PortableScope scope(portable);
  namespace bands = pxl::bands;
  switch (GST_VIDEO_FRAME_FORMAT(out)) {
    case GST_VIDEO_FORMAT_GBR: {
      // GBR's planes are G, B, R; the export's are R, G, B.
      const pxlgst::Destination d(out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B},
                                  m->width, 1);
      const std::uint32_t status = bands::convertBayer8ToRGBTyped(
          m->width, m->height, m->data, m->stride, m->patternType, d.plane(0), d.plane(1),
          d.plane(2), d.stride(), parallelism);
      if (status == PXL_STATUS_OK) d.finish();
      return status;
    }
    case GST_VIDEO_FORMAT_GRAY8: {
      const pxlgst::Destination d(out, {GST_VIDEO_COMP_Y}, m->width, 1);
      const std::uint32_t status = bands::convertBayer8ToGreyscaleTyped(
          m->width, m->height, m->data, m->stride, m->patternType, red, green, blue, d.plane(0),
          d.stride(), parallelism);
      if (status == PXL_STATUS_OK) d.finish();
      return status;
    }
    case GST_VIDEO_FORMAT_RGB16: {
      const pxlgst::Destination d(out, {GST_VIDEO_COMP_R}, std::int64_t{m->width} * 2, 2);
      const std::uint32_t status = bands::convertBayer8ToPacked16Typed(
          m->width, m->height, m->data, m->stride, m->patternType,
          reinterpret_cast<std::uint16_t*>(d.plane(0)), d.stride(), parallelism);
      if (status == PXL_STATUS_OK) d.finish();
      return status;
    }
    default: {  // BGRx, the only other format of the source pad template
      const pxlgst::Destination d(out, {GST_VIDEO_COMP_B}, std::int64_t{m->width} * 4, 4);
      const std::uint32_t status = bands::convertBayer8ToPacked32Typed(
          m->width, m->height, m->data, m->stride, m->patternType,
          reinterpret_cast<std::uint32_t*>(d.plane(0)), d.stride(), parallelism);
      if (status == PXL_STATUS_OK) d.finish();
      return status;
    }
  }
}

static void gst_pxl_bayer_class_init(GstPxlBayerClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = setProperty;
  object->get_property = getProperty;
  const auto flags =
      static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);
  g_object_class_install_property(
      object, PROP_RED_WEIGHT,
      g_param_spec_double("red-weight", "Red weight",
                          "Weight of red in GRAY8 output; the three weights must sum to 1 "
                          "(within 1e-6)",
                          0.0, 1.0, kDefaultWeights[0], flags));
  g_object_class_install_property(
      object, PROP_GREEN_WEIGHT,
      g_param_spec_double("green-weight", "Green weight", "Weight of green in GRAY8 output", 0.0,
                          1.0, kDefaultWeights[1], flags));
  g_object_class_install_property(
      object, PROP_BLUE_WEIGHT,
      g_param_spec_double("blue-weight", "Blue weight", "Weight of blue in GRAY8 output", 0.0,
                          1.0, kDefaultWeights[2], flags));
  g_object_class_install_property(
      object, PROP_PORTABLE,
      g_param_spec_boolean("portable", "Portable path",
                           "Force the library's portable path (the optimisation-inhibit hook "
                           "vetoes the accelerated one); packed output then always has the "
                           "truncated mean",
                           FALSE, flags));
  g_object_class_install_property(
      object, PROP_THREADS,
      g_param_spec_uint("threads", "Threads",
                        "Threads converting each frame in bands of rows (the streaming thread "
                        "included); 1 converts on the streaming thread, 0 uses one per processor",
                        0, 1024, kDefaultThreads, flags));

  static GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
      "src", GST_PAD_SRC, GST_PAD_ALWAYS,
      GST_STATIC_CAPS("video/x-raw, format = (string) " GST_PXL_BAYER_FORMATS
                      ", width = (int) [ 1, max ], height = (int) [ 1, max ], "
                      "framerate = (fraction) [ 0/1, max ]"));
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element, &srcTemplate);
  gst_element_class_set_static_metadata(
      element, "pxl Bayer demosaic", "Filter/Converter/Video",
      "Demosaics 8-bit Bayer mosaics into planar RGB (GBR), greyscale (GRAY8) or packed "
      "RGB16 and BGRx pels",
      "The pxl authors");
  GST_PXL_BAYER_TRANSFORM_CLASS(klass)->convert = convert;
}

static void gst_pxl_bayer_init(GstPxlBayer* self) {
  for (int i = 0; i < 3; ++i) self->weights[i] = kDefaultWeights[i];
  self->portable = FALSE;
  self->threads = kDefaultThreads;
}
