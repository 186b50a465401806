/*
 * Makes a GStreamer transform element of the library's raw converter. transformCaps narrows the
 * outputs to those the source's pattern and depth allow, and setCaps stores the source layout with
 * a pointer into the table of outputs. For a frame, transform describes the source rows and passes
 * convertRows to the shared frame helper; convertRows fills the library's structures and runs the
 * conversion. Properties may change while frames flow, so convertRows copies them once under the
 * object lock and works from that copy. A successful setCaps has to come before the first frame,
 * because the output pointer starts out null.
 */
#include "pxlraw.h"

#include <cmath>

#include <gst/video/video.h>

#include "caps.h"
#include "destination.h"
#include "frame_io.h"
#include "parallelism.h"
#include "properties.h"
#include "pxl/raw.h"
#include "pxl/raw_bands.hpp"
#include "raw_caps.h"

GST_DEBUG_CATEGORY_STATIC(gst_pxl_raw_debug);
#define GST_CAT_DEFAULT gst_pxl_raw_debug

namespace {

// The 16-bit outputs are words in the processor's byte order, as the
// library writes them: the _LE formats on little-endian hosts, _BE ones
// on big-endian hosts.
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
#  define GST_PXL_RAW_16BIT_FORMATS "GRAY16_LE, GBR_12LE, GBR_10LE"
constexpr GstVideoFormat kGrey16 = GST_VIDEO_FORMAT_GRAY16_LE;
constexpr GstVideoFormat kPlanes12 = GST_VIDEO_FORMAT_GBR_12LE;
constexpr GstVideoFormat kPlanes10 = GST_VIDEO_FORMAT_GBR_10LE;
#else
#  define GST_PXL_RAW_16BIT_FORMATS "GRAY16_BE, GBR_12BE, GBR_10BE"
constexpr GstVideoFormat kGrey16 = GST_VIDEO_FORMAT_GRAY16_BE;
constexpr GstVideoFormat kPlanes12 = GST_VIDEO_FORMAT_GBR_12BE;
constexpr GstVideoFormat kPlanes10 = GST_VIDEO_FORMAT_GBR_10BE;
#endif
// The source pad template offers this list, so it has to name the same formats as kOutputs:
// setCaps refuses a format that has no row in the table.
#define GST_PXL_RAW_FORMATS \
  "GBR, GRAY8, RGB, BGR, RGBA, BGRA, RGBx, BGRx, " GST_PXL_RAW_16BIT_FORMATS

// How an output format is written: the library's format, the frame's
// components it writes (for packed pels the one at offset 0) and the bytes
// of one component's pel.
struct OutputFormat {
  GstVideoFormat video;
  std::int32_t format;  // PXLRAW_FORMAT_
  // Three-plane rows list red, green, blue, the order in which convertRows hands planes to the
  // library, whatever order the frame stores them in.
  int components[3];
  int componentCount;
  // For packed pels this is the whole pel, 3 or 4 bytes. The value 2 has to mean one 16-bit word,
  // since convertRows picks its unit from it.
  std::int32_t pelBytes;
  bool colour;
  // The source depth the format's values need (GBR_10LE and GBR_12LE hold
  // 10 and 12 bits, written as the library's native values); 0 for any.
  std::int32_t bits;
};

constexpr int R = GST_VIDEO_COMP_R;
constexpr int G = GST_VIDEO_COMP_G;
constexpr int B = GST_VIDEO_COMP_B;
constexpr int Y = GST_VIDEO_COMP_Y;

// RGBx and BGRx take RGBA32 and BGRA32: the padding byte is 255.
constexpr OutputFormat kOutputs[] = {
    {GST_VIDEO_FORMAT_GBR, PXLRAW_FORMAT_PLANES8, {R, G, B}, 3, 1, true, 0},
    {GST_VIDEO_FORMAT_GRAY8, PXLRAW_FORMAT_GREY8, {Y}, 1, 1, false, 0},
    {GST_VIDEO_FORMAT_RGB, PXLRAW_FORMAT_RGB24, {R}, 1, 3, true, 0},
    {GST_VIDEO_FORMAT_BGR, PXLRAW_FORMAT_BGR24, {B}, 1, 3, true, 0},
    {GST_VIDEO_FORMAT_RGBA, PXLRAW_FORMAT_RGBA32, {R}, 1, 4, true, 0},
    {GST_VIDEO_FORMAT_BGRA, PXLRAW_FORMAT_BGRA32, {B}, 1, 4, true, 0},
    {GST_VIDEO_FORMAT_RGBx, PXLRAW_FORMAT_RGBA32, {R}, 1, 4, true, 0},
    {GST_VIDEO_FORMAT_BGRx, PXLRAW_FORMAT_BGRA32, {B}, 1, 4, true, 0},
    {kGrey16, PXLRAW_FORMAT_GREY16, {Y}, 1, 2, false, 0},
    {kPlanes12, PXLRAW_FORMAT_PLANES16, {R, G, B}, 3, 2, true, 12},
    {kPlanes10, PXLRAW_FORMAT_PLANES16, {R, G, B}, 3, 2, true, 10},
};

// The pointer goes into a constant table, so setCaps can keep it without owning it; null means the
// format has no row.
const OutputFormat* outputOf(GstVideoFormat video) {
  for (const OutputFormat& o : kOutputs) {
    if (o.video == video) return &o;
  }
  return nullptr;
}

// Whether a source of `layout` can go out in `o`.
bool takes(const OutputFormat& o, const pxlgst::RawLayout& layout) {
  // A monochrome source has no colour to give, while a mosaic can go out in grey as well. A 12-bit
  // mosaic therefore takes GRAY8, BGR and the 12-bit planes, but not the 10-bit ones.
  if (o.colour && layout.pattern == PXLRAW_MONOCHROME) return false;
  return o.bits == 0 || o.bits == layout.bits;
}

constexpr gdouble kMaxGain = static_cast<gdouble>(PXLRAW_GAIN_MAX) / PXLRAW_GAIN_ONE;

// The default values here have to agree with those of the param specs in the class setup.
struct RawProperties {
  pxlgst::CommonProperties common;  // the weights of grey outputs of mosaics, threads
  guint blackLevel = 0;
  guint whiteLevel = 0;
  gdouble gains[3] = {1.0, 1.0, 1.0};
  gboolean fullScale = TRUE;
};

// Numbering starts after the shared ids, so an id matching none of these can be passed on to the
// common property functions. The three gain ids must stay adjacent and in this order, because the
// accessors turn them into an index by subtraction.
enum : guint {
  PROP_BLACK_LEVEL = pxlgst::kFirstOwnProperty,
  PROP_WHITE_LEVEL,
  PROP_RED_GAIN,
  PROP_GREEN_GAIN,
  PROP_BLUE_GAIN,
  PROP_FULL_SCALE
};

}  // namespace

struct _GstPxlRaw {
  GstBaseTransform parent;
  // Negotiated.
  pxlgst::RawLayout layout;
  GstVideoInfo out;
  // A row of kOutputs, null until setCaps first succeeds.
  const OutputFormat* output;
  // Properties, guarded by the object lock.
  RawProperties props;
};

G_DEFINE_TYPE_WITH_CODE(GstPxlRaw, gst_pxl_raw, GST_TYPE_BASE_TRANSFORM,
                        GST_DEBUG_CATEGORY_INIT(gst_pxl_raw_debug, "pxlraw", 0,
                                                "pxl raw sensor conversion"))

static void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  GstPxlRaw* self = GST_PXL_RAW(object);
  RawProperties& p = self->props;
  GST_OBJECT_LOCK(self);
  if (id == PROP_BLACK_LEVEL) {
    p.blackLevel = g_value_get_uint(value);
  } else if (id == PROP_WHITE_LEVEL) {
    p.whiteLevel = g_value_get_uint(value);
  } else if (id >= PROP_RED_GAIN && id <= PROP_BLUE_GAIN) {
    p.gains[id - PROP_RED_GAIN] = g_value_get_double(value);
  } else if (id == PROP_FULL_SCALE) {
    p.fullScale = g_value_get_boolean(value);
  } else if (!pxlgst::setCommonProperty(p.common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

static void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  GstPxlRaw* self = GST_PXL_RAW(object);
  const RawProperties& p = self->props;
  GST_OBJECT_LOCK(self);
  if (id == PROP_BLACK_LEVEL) {
    g_value_set_uint(value, p.blackLevel);
  } else if (id == PROP_WHITE_LEVEL) {
    g_value_set_uint(value, p.whiteLevel);
  } else if (id >= PROP_RED_GAIN && id <= PROP_BLUE_GAIN) {
    g_value_set_double(value, p.gains[id - PROP_RED_GAIN]);
  } else if (id == PROP_FULL_SCALE) {
    g_value_set_boolean(value, p.fullScale);
  } else if (!pxlgst::getCommonProperty(p.common, id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
  GST_OBJECT_UNLOCK(self);
}

// The outputs a source of caps structure `in` can go out in: for a fixed
// format, the grey ones for monochrome and GBR_10LE / GBR_12LE for those
// depths only; every output while the format is open.
static GstStructure* outputsFor(const GstStructure* in) {
  pxlgst::RawLayout kind;
  // False as well when the format is a list or absent, since no single string can be read then;
  // kind must not be used in that case.
  const bool known = pxlgst::rawKindOf(in, &kind);
  GValue formats = G_VALUE_INIT;
  gst_value_list_init(&formats, G_N_ELEMENTS(kOutputs));
  for (const OutputFormat& o : kOutputs) {
    if (known && !takes(o, kind)) continue;
    GValue name = G_VALUE_INIT;
    g_value_init(&name, G_TYPE_STRING);
    g_value_set_static_string(&name, gst_video_format_to_string(o.video));
    // Moves the value into the list, so it needs no unset here. GRAY8 and the 16-bit grey fit any
    // source, which keeps the list from ending up empty.
    gst_value_list_append_and_take_value(&formats, &name);
  }
  GstStructure* out = gst_structure_new_empty("video/x-raw");
  gst_structure_take_value(out, "format", &formats);
  return out;
}

static GstCaps* transformCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps,
                              GstCaps* filter) {
  GstCaps* result = pxlgst::transformCaps(trans, direction, caps, filter);
  // In the other direction the result stays wider, and setCaps refuses the pairs that do not fit.
  // ANY caps hold no structures, so the loop below would allow nothing and the intersection would
  // come out empty.
  if (direction != GST_PAD_SINK || gst_caps_is_any(caps)) return result;
  GstCaps* allowed = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    // Takes over the new structure and drops it if the caps already cover it, so two sources with
    // the same outputs add one entry.
    allowed = gst_caps_merge_structure(allowed, outputsFor(gst_caps_get_structure(caps, i)));
  }
  GstCaps* both = gst_caps_intersect_full(result, allowed, GST_CAPS_INTERSECT_FIRST);
  gst_caps_unref(result);
  gst_caps_unref(allowed);
  return both;
}

static gboolean setCaps(GstBaseTransform* trans, GstCaps* incaps, GstCaps* outcaps) {
  GstPxlRaw* self = GST_PXL_RAW(trans);
  pxlgst::RawLayout layout;
  const OutputFormat* output = nullptr;
  if (!pxlgst::rawLayoutOf(gst_caps_get_structure(incaps, 0), &layout) ||
      !gst_video_info_from_caps(&self->out, outcaps) ||
      (output = outputOf(GST_VIDEO_INFO_FORMAT(&self->out))) == nullptr ||
      !takes(*output, layout)) {
    GST_DEBUG_OBJECT(trans, "caps refused: %" GST_PTR_FORMAT " to %" GST_PTR_FORMAT, incaps,
                     outcaps);
    return FALSE;
  }
  // The conversion does not scale, so both sides must have the same size.
  if (GST_VIDEO_INFO_WIDTH(&self->out) != layout.width ||
      GST_VIDEO_INFO_HEIGHT(&self->out) != layout.height) {
    GST_DEBUG_OBJECT(trans, "output size differs from the source's");
    return FALSE;
  }
  // The output planes take rows of at most G_MAXINT32 bytes.
  if (std::int64_t{layout.width} * output->pelBytes > G_MAXINT32) {
    // The product is formed in 64 bits so that it cannot wrap before the test: 600,000,000 BGRA
    // pels make 2,400,000,000 bytes, above the limit of 2,147,483,647.
    GST_DEBUG_OBJECT(trans, "output rows too long");
    return FALSE;
  }
  self->layout = layout;
  self->output = output;
  return TRUE;
}

// Converts the source rows into the mapped output frame, in bands of rows
// on the threads the threads property asks for; the library's status.
static std::uint32_t convertRows(GstBaseTransform* trans, const std::uint8_t* data,
                                 std::int64_t stride, GstVideoFrame* out) {
  GstPxlRaw* self = GST_PXL_RAW(trans);
  GST_OBJECT_LOCK(self);
  // The copy keeps one set of values for the whole frame and lets the lock go before the long
  // conversion, so setting a property does not wait for it.
  const RawProperties p = self->props;
  GST_OBJECT_UNLOCK(self);
  const pxlgst::RawLayout& l = self->layout;
  const OutputFormat& o = *self->output;

  pxlraw_Source source;
  pxlraw_initSource(&source, sizeof source);
  source.width = l.width;
  source.height = l.height;
  source.packing = l.packing;
  source.bits = l.bits;
  source.pattern = l.pattern;
  source.data = data;
  source.stride = stride;

  pxlraw_Options options;
  pxlraw_initOptions(&options, sizeof options);
  for (std::uint32_t& level : options.blackLevel) level = p.blackLevel;
  options.whiteLevel = p.whiteLevel;
  for (int k = 0; k < 3; ++k) {
    // 0 to PXLRAW_GAIN_MAX: the property's range is 0 to kMaxGain.
    options.gain[k] = static_cast<std::uint32_t>(std::lround(p.gains[k] * PXLRAW_GAIN_ONE));
    options.greyWeights[k] = p.common.weights[k];
  }
  // Formats tied to a depth ignore the property: 12-bit samples stretched to 65535 would not fit
  // the 12 bits that GBR_12LE holds.
  options.scale16 = o.bits == 0 && p.fullScale ? PXLRAW_SCALE_FULL : PXLRAW_SCALE_NATIVE;

  // Planes of words or bytes; packed pels of 3 or 4 bytes as one plane of
  // bytes, at any byte stride.
  const std::int32_t unit = o.pelBytes == 2 ? 2 : 1;
  // Counts units, not pels. A width of 640 gives 1920 for RGB and 2560 for BGRA in bytes, and 640
  // for GRAY16 in words. setCaps has limited the row to G_MAXINT32 bytes, so the product fits.
  const std::int32_t units = l.width * (o.pelBytes / unit);
  const pxlgst::Destination d =
      o.componentCount == 3
          ? pxlgst::Destination(out, {o.components[0], o.components[1], o.components[2]},
                                units, unit)
          : pxlgst::Destination(out, {o.components[0]}, units, unit);
  pxlraw_Output target;
  pxlraw_initOutput(&target, sizeof target);
  target.format = o.format;
  for (int i = 0; i < o.componentCount; ++i) target.data[i] = d.plane(i);
  // The destination counts its stride in units and the library wants bytes; widening first keeps
  // the doubling for words from overflowing 32 bits.
  target.stride = std::int64_t{d.stride()} * unit;
  // The library's bytes are the same on every path: no portable property.
  const std::uint32_t status = pxl::bands::convertRaw(
      &source, &options, &target, pxlgst::parallelismFor(p.common.threads, false));
  if (status == PXL_STATUS_OK) d.finish();
  return status;
}

static GstFlowReturn transform(GstBaseTransform* trans, GstBuffer* inbuf, GstBuffer* outbuf) {
  GstPxlRaw* self = GST_PXL_RAW(trans);
  const pxlgst::RawLayout& l = self->layout;
  const pxlgst::SourceRows rows{l.width, l.height, l.rowBytes,
                                pxlgst::defaultRawStride(l.rowBytes), G_MAXINT64};
  return pxlgst::transformFrame(trans, inbuf, outbuf, &self->out, rows, convertRows,
                                pxlraw_statusName);
}

static void gst_pxl_raw_class_init(GstPxlRawClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = setProperty;
  object->get_property = getProperty;
  pxlgst::installCommonProperties(object, 0.0, 1.0, "grey output of a mosaic",
                                  "; the three weights must sum to 1 (within 1e-6)");
  g_object_class_install_property(
      object, PROP_BLACK_LEVEL,
      g_param_spec_uint("black-level", "Black level",
                        "Subtracted from every sample (below 2^bits of the source)", 0, 65535, 0,
                        pxlgst::kPropertyFlags));
  // With 0 and a black level of 64, a 12-bit source has its white level at 4095 - 64 = 4031.
  g_object_class_install_property(
      object, PROP_WHITE_LEVEL,
      g_param_spec_uint("white-level", "White level",
                        "Samples are clamped to it after black level and gain, and it is the "
                        "output's full scale; 0 means 2^bits - 1 - black-level",
                        0, 65535, 0, pxlgst::kPropertyFlags));
  static const char* const names[] = {"red-gain", "green-gain", "blue-gain"};
  static const char* const nicks[] = {"Red gain", "Green gain", "Blue gain"};
  static const char* const blurbs[] = {
      "Gain of red samples after the black level (in steps of 1/4096)",
      "Gain of green samples (and of a monochrome source's) after the black level",
      "Gain of blue samples after the black level"};
  for (guint i = 0; i < 3; ++i) {
    // The position in the name arrays gives the id, so their order has to match the enum.
    pxlgst::installDouble(object, PROP_RED_GAIN + i, names[i], nicks[i], blurbs[i], 0.0,
                          kMaxGain, 1.0);
  }
  g_object_class_install_property(
      object, PROP_FULL_SCALE,
      g_param_spec_boolean("full-scale", "Full scale",
                           "GRAY16 output spans 0 to 65535 (the white level goes to 65535); "
                           "false writes the values themselves. GBR_10LE and GBR_12LE always "
                           "hold the values themselves",
                           TRUE, pxlgst::kPropertyFlags));

  static GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
      "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_PXL_RAW_SINK_CAPS));
  static GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
      "src", GST_PAD_SRC, GST_PAD_ALWAYS,
      GST_STATIC_CAPS("video/x-raw, format = (string) { " GST_PXL_RAW_FORMATS " }, "
                      GST_PXL_RAW_SIZE));
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element, &sinkTemplate);
  gst_element_class_add_static_pad_template(element, &srcTemplate);
  gst_element_class_set_static_metadata(
      element, "pxl raw sensor conversion", "Filter/Converter/Video",
      "Converts raw Bayer mosaics and monochrome frames of 8 to 16 bits, in 16-bit words or "
      "packed, with black level, white level and gains, into planar or packed RGB and "
      "greyscale of 8 or 16 bits",
      "The pxl authors");

  GstBaseTransformClass* base = GST_BASE_TRANSFORM_CLASS(klass);
  base->transform_caps = transformCaps;
  base->fixate_caps = pxlgst::fixateCaps;
  base->transform_size = pxlgst::transformSize;
  base->set_caps = setCaps;
  base->transform = transform;
  // A GRAY8 source can go out as GRAY8 with equal caps, and its black level, white level and gain
  // still have to be applied.
  base->passthrough_on_same_caps = FALSE;
}

static void gst_pxl_raw_init(GstPxlRaw* self) {
  // GObject hands over zeroed memory and runs no C++ constructors, so the default member values
  // take effect through these assignments. Without them the gains would start at 0.
  self->layout = pxlgst::RawLayout{};
  self->output = nullptr;
  self->props = RawProperties{};
}
