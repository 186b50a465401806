/*
 * Demosaics an 8-bit Bayer mosaic with a gain for red, green and blue, and writes a weighted
 * intensity as a fourth plane. The base class supplies the mosaic and the mapped output frame;
 * this class adds its properties, its source pad template and the convert hook set during class
 * setup. Properties are written under the object lock, and convert copies them under that lock
 * before it starts, so a change made during a conversion counts from a later frame.
 */
#include "pxlwhitebalance.h"

#include "destination.h"
#include "parallelism.h"
#include "properties.h"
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
  pxlgst::CommonProperties common;  // intensity weights, threads
  // Indexed by the property id less PROP_RED_GAIN, so the order has to follow the enum.
  gdouble gains[3];                 // red, green, blue
};

G_DEFINE_TYPE_WITH_CODE(GstPxlWhiteBalance, gst_pxl_white_balance, GST_TYPE_PXL_BAYER_TRANSFORM,
                        GST_DEBUG_CATEGORY_INIT(gst_pxl_white_balance_debug, "pxlwhitebalance", 0,
                                                "pxl white-balanced demosaic"))

enum : guint {
  // The three ids must stay consecutive: the accessors test them as a range, and class setup
  // reaches them by adding 0 to 2.
  PROP_RED_GAIN = pxlgst::kFirstOwnProperty,
  PROP_GREEN_GAIN,
  PROP_BLUE_GAIN
};

// Shared by the param specs and the instance setup, so the advertised default and the actual one
// agree.
static constexpr gdouble kDefaultGain = 1.0;

static void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  GstPxlWhiteBalance* self = GST_PXL_WHITE_BALANCE(object);
  GST_OBJECT_LOCK(self);
  if (id >= PROP_RED_GAIN && id <= PROP_BLUE_GAIN) {
    self->gains[id - PROP_RED_GAIN] = g_value_get_double(value);
  } else if (!pxlgst::setCommonProperty(self->common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

static void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  GstPxlWhiteBalance* self = GST_PXL_WHITE_BALANCE(object);
  GST_OBJECT_LOCK(self);
  if (id >= PROP_RED_GAIN && id <= PROP_BLUE_GAIN) {
    g_value_set_double(value, self->gains[id - PROP_RED_GAIN]);
  } else if (!pxlgst::getCommonProperty(self->common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

static std::uint32_t convert(GstPxlBayerTransform* base, const GstPxlMosaic* m,
                             GstVideoFrame* out) {
  GstPxlWhiteBalance* self = GST_PXL_WHITE_BALANCE(base);
  GST_OBJECT_LOCK(self);
  const pxlgst::CommonProperties props = self->common;
  // Copied one by one because a C array cannot be initialised from another array.
  const gdouble gains[3] = {self->gains[0], self->gains[1], self->gains[2]};
  GST_OBJECT_UNLOCK(self);

  // Components are asked for by name, so plane(0) is red although GBRA stores green first, and
  // plane(3) is alpha, which receives the intensity.
  const pxlgst::Destination d(
      out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B, GST_VIDEO_COMP_A}, m->width);
  const std::uint32_t status = pxl::bands::convertBayer8ToWhiteBalancedRGBITyped(
      m->width, m->height, m->data, m->stride, m->patternType, gains[0], gains[1], gains[2],
      props.weights[0], props.weights[1], props.weights[2], d.plane(0), d.plane(1), d.plane(2),
      d.plane(3), d.stride(), pxlgst::parallelismFor(props.threads, false));
  if (status == PXL_STATUS_OK) d.finish();
  return status;
}

static void gst_pxl_white_balance_class_init(GstPxlWhiteBalanceClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = setProperty;
  object->get_property = getProperty;
  // Weights of 1.5, -0.25 and -0.25 are allowed, for instance: they sum to 1.
  pxlgst::installCommonProperties(object, -256.0, 256.0, "the intensity (alpha) plane",
                                  "; the three weights must sum to 1 within 0.01, and may be "
                                  "negative");
  // A gain scales to 1/256 steps and saturates at 256; 0 blacks its colour.
  static const char* const names[] = {"red-gain", "green-gain", "blue-gain"};
  static const char* const nicks[] = {"Red gain", "Green gain", "Blue gain"};
  static const char* const blurbs[] = {"Gain of the red samples", "Gain of the green samples",
                                       "Gain of the blue samples"};
  for (guint i = 0; i < 3; ++i) {
    pxlgst::installDouble(object, PROP_RED_GAIN + i, names[i], nicks[i], blurbs[i], 0.0, 256.0,
                          kDefaultGain);
  }

  // Only the source template is added here; the sink one is inherited from the parent class.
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

// GObject runs no C++ constructors on its zeroed instance memory, so the defaults are assigned
// here; gains left at 0 would black out all three colours.
static void gst_pxl_white_balance_init(GstPxlWhiteBalance* self) {
  self->common = pxlgst::CommonProperties{};
  for (gdouble& gain : self->gains) gain = kDefaultGain;
}
