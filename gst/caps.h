// Caps negotiation shared by the elements: each converts a frame into one
// of the same size, so the caps of one pad follow from the other pad's
// template and the frame's size and rate.
#ifndef PXL_GST_CAPS_H
#define PXL_GST_CAPS_H

#include <gst/base/gstbasetransform.h>

namespace pxlgst {

// The caps the pad opposite `direction` can take for `caps` on the pad of
// `direction`: each structure of the opposite pad template (media type,
// formats and the template's other fields) with the width, height,
// framerate and pixel-aspect-ratio of `caps` (other fields of `caps`,
// colorimetry and chroma siting among them, describe the input's format
// only and are dropped), intersected with `filter` when given.
GstCaps* transformCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps,
                       GstCaps* filter);

// Fixes `othercaps` (taken) for fixed `caps`: of the formats `othercaps`
// allows, the first in the opposite pad template's order; the width,
// height and framerate nearest to those of `caps`; then the first of what
// is left.
GstCaps* fixateCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps,
                    GstCaps* othercaps);

}  // namespace pxlgst

#endif  // PXL_GST_CAPS_H
