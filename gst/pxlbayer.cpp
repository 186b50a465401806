/*
 * Demosaics each mosaic into planar, greyscale or packed pels through the band layer of the
 * library. The base class handles negotiation, mapping and errors, and reaches convert through the
 * slot filled in gst_pxl_bayer_class_init. Properties may change while frames flow: the setters
 * write them under the object lock, and convert copies them under the same lock before it starts.
 * Each output format then gets a Destination, whose rows are finished only when the conversion
 * succeeds.
 */
#include "pxlbayer.h"

#include "destination.h"
#include "parallelism.h"
#include "properties.h"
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

// GObject casts between the instance and its parent type, so parent has to remain the first
// member.
struct _GstPxlBayer {
  GstPxlBayerTransform parent;
  // Properties, guarded by the object lock.
  pxlgst::CommonProperties common;  // weights of GRAY8 output, threads
  gboolean portable;
};

G_DEFINE_TYPE_WITH_CODE(GstPxlBayer, gst_pxl_bayer, GST_TYPE_PXL_BAYER_TRANSFORM,
                        GST_DEBUG_CATEGORY_INIT(gst_pxl_bayer_debug, "pxlbayer", 0,
                                                "pxl Bayer demosaic"))

enum : guint { PROP_PORTABLE = pxlgst::kFirstOwnProperty };

static void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  GstPxlBayer* self = GST_PXL_BAYER(object);
  GST_OBJECT_LOCK(self);
  // The element's own id is tested first and the rest go to the common properties. A value set
  // during playback counts from the next frame whose convert has not yet taken its copy.
  if (id == PROP_PORTABLE) {
    self->portable = g_value_get_boolean(value);
  } else if (!pxlgst::setCommonProperty(self->common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

static void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  GstPxlBayer* self = GST_PXL_BAYER(object);
  GST_OBJECT_LOCK(self);
  if (id == PROP_PORTABLE) {
    g_value_set_boolean(value, self->portable);
  } else if (!pxlgst::getCommonProperty(self->common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

static std::uint32_t convert(GstPxlBayerTransform* base, const GstPxlMosaic* m,
                             GstVideoFrame* out) {
  GstPxlBayer* self = GST_PXL_BAYER(base);
  // The lock covers only the copy, so a property change neither waits for a whole frame nor alters
  // one halfway through.
  GST_OBJECT_LOCK(self);
  const pxlgst::CommonProperties props = self->common;
  const bool portable = self->portable;
  GST_OBJECT_UNLOCK(self);

  const pxl::bands::Parallelism parallelism = pxlgst::parallelismFor(props.threads, portable);
  // Needed beside the wrapping in parallelismFor: with threads at 1 that function returns before
  // it wraps anything, and this scope alone forces the portable path. It is a named variable so
  // that it lasts until convert returns.
  const pxlgst::PortableScope scope(portable);
  namespace bands = pxl::bands;
  const GstVideoFormat format = GST_VIDEO_FRAME_FORMAT(out);
  const std::int32_t w = m->width;
  const std::int32_t h = m->height;
  std::uint32_t status;
  if (format == GST_VIDEO_FORMAT_GBR) {
    // GBR's planes are G, B, R; the export's are R, G, B.
    const pxlgst::Destination d(out, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B}, w);
    status = bands::convertBayer8ToRGBTyped(w, h, m->data, m->stride, m->patternType,
                                            d.plane(0), d.plane(1), d.plane(2), d.stride(),
                                            parallelism);
    // After a failure nothing is copied, and the status goes back to transformFrame, which posts
    // the error. When the planes are the frame's own, finish does nothing.
    if (status == PXL_STATUS_OK) d.finish();
  } else if (format == GST_VIDEO_FORMAT_GRAY8) {
    const pxlgst::Destination d(out, {GST_VIDEO_COMP_Y}, w);
    // Only this branch uses the weights, in the order red, green, blue.
    status = bands::convertBayer8ToGreyscaleTyped(
        w, h, m->data, m->stride, m->patternType, props.weights[0], props.weights[1],
        props.weights[2], d.plane(0), d.stride(), parallelism);
    if (status == PXL_STATUS_OK) d.finish();
  } else if (format == GST_VIDEO_FORMAT_RGB16) {
    // A pel of 2 bytes makes stride() count 16-bit units: 641 pels take 1282 bytes, and a frame
    // stride of 1284 gives 642. Destination also aligns the plane to the pel, which the cast below
    // depends on.
    const pxlgst::Destination d(out, w, 2);
    status = bands::convertBayer8ToPacked16Typed(w, h, m->data, m->stride, m->patternType,
                                                 reinterpret_cast<std::uint16_t*>(d.plane(0)),
                                                 d.stride(), parallelism);
    if (status == PXL_STATUS_OK) d.finish();
  } else {  // BGRx, the only other format of the source pad template
    // Here stride() counts 32-bit units, so a frame stride of 2564 bytes for 641 pels gives 641.
    const pxlgst::Destination d(out, w, 4);
    status = bands::convertBayer8ToPacked32Typed(w, h, m->data, m->stride, m->patternType,
                                                 reinterpret_cast<std::uint32_t*>(d.plane(0)),
                                                 d.stride(), parallelism);
    if (status == PXL_STATUS_OK) d.finish();
  }
  return status;
}

static void gst_pxl_bayer_class_init(GstPxlBayerClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = setProperty;
  object->get_property = getProperty;
  // The range bounds each weight by itself; the rule on their sum is only text, added to the blurb
  // of red-weight.
  pxlgst::installCommonProperties(object, 0.0, 1.0, "GRAY8 output",
                                  "; the three weights must sum to 1 (within 1e-6)");
  g_object_class_install_property(
      object, PROP_PORTABLE,
      g_param_spec_boolean("portable", "Portable path",
                           "Force the library's portable path (the optimisation-inhibit hook "
                           "vetoes the accelerated one); packed output then always has the "
                           "truncated mean",
                           FALSE, pxlgst::kPropertyFlags));

  // The order of formats is a preference: fixateCaps tries them from the left, so a peer that
  // takes them all gets GBR. A format added to the list also needs its own branch in convert,
  // whose last else writes 32-bit pels for whatever is left.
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
  // The base class leaves this slot unset and convertRows calls it without a test, so each
  // concrete subclass has to fill it.
  GST_PXL_BAYER_TRANSFORM_CLASS(klass)->convert = convert;
}

static void gst_pxl_bayer_init(GstPxlBayer* self) {
  // GObject allocates the instance as zeroed memory and runs no C++ constructor, so the default
  // member values have to be assigned here. Left at zero, threads would mean one per processor
  // instead of the default of 1, and the weights would all be 0.
  self->common = pxlgst::CommonProperties{};
  self->portable = FALSE;
}
