/*
 * Works out which caps the opposite pad can carry and then settles on one format, size and rate.
 * transformCaps builds the candidates from the opposite pad's template, and fixateCaps narrows
 * such candidates to fixed caps, using the same template for the order of formats. Neither keeps
 * state between calls, and each returns caps that the caller owns.
 */
#include "caps.h"

namespace pxlgst {

GstCaps* transformCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps,
                       GstCaps* filter) {
  GstPad* other = direction == GST_PAD_SINK ? GST_BASE_TRANSFORM_SRC_PAD(trans)
                                            : GST_BASE_TRANSFORM_SINK_PAD(trans);
  GstCaps* otherTemplate = gst_pad_get_pad_template_caps(other);
  GstCaps* result;
  // ANY caps hold no structures, so the loop below would yield empty caps for them; the whole
  // template is the answer instead.
  if (gst_caps_is_any(caps)) {
    result = gst_caps_ref(otherTemplate);
  } else {
    static const char* const kept[] = {"width", "height", "framerate", "pixel-aspect-ratio"};
    result = gst_caps_new_empty();
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
      const GstStructure* in = gst_caps_get_structure(caps, i);
      // Each structure of the template (its media type, format and any
      // fields of its own), with the frame's size and rate.
      for (guint t = 0; t < gst_caps_get_size(otherTemplate); ++t) {
        // The template's caps are shared, so a copy is edited; gst_caps_merge_structure then takes
        // ownership of it.
        GstStructure* out = gst_structure_copy(gst_caps_get_structure(otherTemplate, t));
        for (const char* field : kept) {
          if (const GValue* value = gst_structure_get_value(in, field)) {
            gst_structure_set_value(out, field, value);
          } else {
            // A field that the given caps leave open is left open here too, rather than narrowed
            // to the template's range.
            gst_structure_remove_field(out, field);
          }
        }
        // Merging skips a structure already covered, so two inputs differing only in format add
        // their common result once.
        result = gst_caps_merge_structure(result, out);
      }
    }
  }
  gst_caps_unref(otherTemplate);
  if (filter != nullptr) {
    // The filter goes first so that its order of preference survives the intersection.
    GstCaps* both = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(result);
    result = both;
  }
  return result;
}

GstCaps* fixateCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps,
                    GstCaps* othercaps) {
  // The opposite template's order of formats decides: a format the peer
  // takes is chosen by the element's preference, not by the order the peer
  // lists its formats in (videoconvert before pngenc puts GRAY8 first).
  GstPad* other = direction == GST_PAD_SINK ? GST_BASE_TRANSFORM_SRC_PAD(trans)
                                            : GST_BASE_TRANSFORM_SINK_PAD(trans);
  GstCaps* otherTemplate = gst_pad_get_pad_template_caps(other);
  const GstStructure* shape = gst_caps_get_structure(otherTemplate, 0);
  const GValue* formats = gst_structure_get_value(shape, "format");
  const guint count =
      formats != nullptr && GST_VALUE_HOLDS_LIST(formats) ? gst_value_list_get_size(formats) : 0;
  for (guint i = 0; i < count; ++i) {
    GstCaps* one = gst_caps_new_empty_simple(gst_structure_get_name(shape));
    gst_caps_set_value(one, "format", gst_value_list_get_value(formats, i));
    // With a template of { GBR, GRAY8 } and a peer listing { GRAY8, GBR }, the first round already
    // matches and GBR is taken.
    GstCaps* taken = gst_caps_intersect_full(othercaps, one, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(one);
    if (!gst_caps_is_empty(taken)) {
      gst_caps_unref(othercaps);
      othercaps = taken;
      break;
    }
    gst_caps_unref(taken);
  }
  gst_caps_unref(otherTemplate);
  // Fixating edits the structure in place, so the caps must be writable; truncation leaves the
  // single structure that is edited below.
  othercaps = gst_caps_make_writable(gst_caps_truncate(othercaps));
  GstStructure* out = gst_caps_get_structure(othercaps, 0);
  const GstStructure* in = gst_caps_get_structure(caps, 0);
  gint value = 0;
  if (gst_structure_get_int(in, "width", &value)) {
    gst_structure_fixate_field_nearest_int(out, "width", value);
  }
  if (gst_structure_get_int(in, "height", &value)) {
    gst_structure_fixate_field_nearest_int(out, "height", value);
  }
  gint numerator = 0;
  gint denominator = 1;
  if (gst_structure_get_fraction(in, "framerate", &numerator, &denominator) &&
      gst_structure_has_field(out, "framerate")) {
    gst_structure_fixate_field_nearest_fraction(out, "framerate", numerator, denominator);
  }
  return gst_caps_fixate(othercaps);
}

}  // namespace pxlgst
