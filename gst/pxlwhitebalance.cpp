#include "pxlwhitebalance.h"

#include "destination.h"
#include "parallelism.h"
#include "pxl/pxl.h"

GST_DEBUG_CATEGORY_STATIC(gst_pxl_white_balance_debug);
#define GST_CAT_DEFAULT gst_pxl_white_balance_debug

// The four planes travel as one GBRA frame, the intensity in the alpha
// plane: one source pad, which links like any other video element (a
// second pad for the intensity would need a tee-like pipeline with a
// request or sometimes pad on every use). GBRA's planes are G, B, R, A.
struct _GstPxlWhiteBalance {
  GstPxlBayerTransform parent;
  // Properties, guarded by the object lock.
  gdouble gains[3];    // red, green, blue
  gdouble weights[3];  // red, green, blue
  guint threads;
};

G_DEFINE_TYPE_WITH_CODE(GstPxlWhiteBalance, gst_pxl_white_balance, GST_TYPE_PXL_BAYER_TRANSFORM,
                        GST_DEBUG_CATEGORY_INIT(gst_pxl_white_balance_debug, "pxlwhitebalance", 0,
                                                "pxl white-balanced demosaic"))

enum {
  PROP_0,
  PROP_RED_GAIN,
  PROP_GREEN_GAIN,
  PROP_BLUE_GAIN,
  PROP_RED_WEIGHT,
  PROP_GREEN_WEIGHT,
  PROP_BLUE_WEIGHT,
  PROP_THREADS
};

static constexpr gdouble kDefaultGain = 1.0;
static constexpr gdouble kDefaultWeights[3] = {0.299, 0.587, 0.114};
static constexpr guint kDefaultThreads = 1;

static void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  GstPxlWhiteBalance* self = GST_PXL_WHITE_BALANCE(object);
  GST_OBJECT_LOCK(self);
  switch (id) {
    case PROP_RED_GAIN:
    case PROP_GREEN_GAIN:
    case PROP_BLUE_GAIN: self->gains[id - PROP_RED_GAIN] = g_value_get_double(value); break;
    case PROP_RED_WEIGHT:
    case PROP_GREEN_WEIGHT:
    case PROP_BLUE_WEIGHT: self->weights[id - PROP_RED_WEIGHT] = g_value_get_double(value); break;
    case PROP_THREADS: self->threads = g_value_get_uint(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
  }
  GST_OBJECT_UNLOCK(self);
}

static void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  GstPxlWhiteBalance* self = GST_PXL_WHITE_BALANCE(object);
  GST_OBJECT_LOCK(self);
  switch (id) {
    case PROP_RED_GAIN:
    case PROP_GREEN_GAIN:
    case PROP_BLUE_GAIN: g_value_set_double(value, self->gains[id - PROP_RED_GAIN]); break;
    case PROP_RED_WEIGHT:
    case PROP_GREEN_WEIGHT:
    case PROP_BLUE_WEIGHT: g_value_set_double(value, self->weights[id - PROP_RED_WEIGHT]); break;
    case PROP_THREADS: g_value_set_uint(value, self->threads); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
  }
  GST_OBJECT_UNLOCK(self);
}

static std::uint32_t convert(GstPxlBayerTransform* base, const GstPxlMosaic* m,
                             GstVideoFrame* out) {
  GstPxlWhiteBalance* self = GST_PXL_WHITE_BALANCE(base);
  GST_OBJECT_LOCK(self);
  gdouble gains[3];
  gdouble weights[3];
  for (int i = 0; i < 3; ++i) {
    gains[i] = self->gains[i];
    weights[i] = self->weights[i];
  }
  const guint threads = self->threads;
  GST_OBJECT_UNLOCK(self);

  const pxlgst::Destination d(
      out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B, GST_VIDEO_COMP_A}, m->width, 1);
  const std::uint32_t status = pxl::bands::convertBayer8ToWhiteBalancedRGBITyped(
      m->width, m->height, m->data, m->stride, m->patternType, gains[0], gains[1], gains[2],
      weights[0], weights[1], weights[2], d.plane(0), d.plane(1), d.plane(2), d.plane(3),
      d.stride(), pxlgst::parallelismFor(threads, false));
  if (status == PXL_STATUS_OK) d.finish();
  return status;
}

static void installDouble(GObjectClass* object, guint id, const char* name, const char* nick,
                          const char* blurb, gdouble minimum, gdouble maximum,
                          gdouble fallback) {
  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                              GST_PARAM_MUTABLE_PLAYING);
  g_object_class_install_property(
      object, id, g_param_spec_double(name, nick, blurb, minimum, maximum, fallback, flags));
}

static void gst_pxl_white_balance_class_init(GstPxlWhiteBalanceClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = setProperty;
  object->get_property = getProperty;
  // A gain scales to 1/256 steps and saturates at 256; 0 blacks its colour.
  installDouble(object, PROP_RED_GAIN, "red-gain", "Red gain", "Gain of the red samples", 0.0,
                256.0, kDefaultGain);
  installDouble(object, PROP_GREEN_GAIN, "green-gain", "Green gain", "Gain of the green samples",
                0.0, 256.0, kDefaultGain);
  installDouble(object, PROP_BLUE_GAIN, "blue-gain", "Blue gain", "Gain of the blue samples",
                0.0, 256.0, kDefaultGain);
  installDouble(object, PROP_RED_WEIGHT, "red-weight", "Red weight",
                "Weight of red in the intensity (alpha) plane; the three weights must sum to 1 "
                "within 0.01, and may be negative",
                -256.0, 256.0, kDefaultWeights[0]);
  installDouble(object, PROP_GREEN_WEIGHT, "green-weight", "Green weight",
                "Weight of green in the intensity (alpha) plane", -256.0, 256.0,
                kDefaultWeights[1]);
  installDouble(object, PROP_BLUE_WEIGHT, "blue-weight", "Blue weight",
                "Weight of blue in the intensity (alpha) plane", -256.0, 256.0,
                kDefaultWeights[2]);
  g_object_class_install_property(
      object, PROP_THREADS,
      g_param_spec_uint("threads", "Threads",
                        "Threads converting each frame in bands of rows (the streaming thread "
                        "included); 1 converts on the streaming thread, 0 uses one per processor",
                        0, 1024, kDefaultThreads,
                        static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                 GST_PARAM_MUTABLE_PLAYING)));

  static GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
      "src", GST_PAD_SRC, GST_PAD_ALWAYS,
      GST_STATIC_CAPS("video/x-raw, format = (string) GBRA, width = (int) [ 1, max ], "
                      "height = (int) [ 1, max ], framerate = (fraction) [ 0/1, max ]"));
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element, &srcTemplate);
  gst_element_class_set_static_metadata(
      element, "pxl white-balanced demosaic", "Filter/Converter/Video",
      "Demosaics 8-bit Bayer mosaics with per-colour gains into planar GBRA, the alpha plane "
      "holding the weighted intensity",
      "The pxl authors");
  GST_PXL_BAYER_TRANSFORM_CLASS(klass)->convert = convert;
}

static void gst_pxl_white_balance_init(GstPxlWhiteBalance* self) {
  for (int i = 0; i < 3; ++i) {
    self->gains[i] = kDefaultGain;
    self->weights[i] = kDefaultWeights[i];
  }
  self->threads = kDefaultThreads;
}
