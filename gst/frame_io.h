// A GstBaseTransform element's frame in and frame out: the sizes of its
// buffers, the input's rows found in its buffer, the output mapped as a
// GstVideoFrame, and the errors posted when either fails or the
// conversion returns a failing status.
#ifndef PXL_GST_FRAME_IO_H
#define PXL_GST_FRAME_IO_H

#include <cstddef>
#include <cstdint>

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

namespace pxlgst {

// transform_size: one frame in gives one frame out, whatever the input
// buffer's size. A raw source's rows (video/x-bayer, video/x-pxl-packed)
// lie defaultRawStride apart (a GstVideoMeta may lay out its buffers
// otherwise); a video/x-raw frame has its video info's size.
gboolean transformSize(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps,
                       gsize size, GstCaps* othercaps, gsize* othersize);

// An input frame's rows: `height` rows of `rowBytes` bytes, `stride` bytes
// apart (at most maxStride) from the buffer's start, unless a GstVideoMeta
// gives the first plane's offset and stride.
struct SourceRows {
  std::int32_t width;
  std::int32_t height;
  std::int64_t rowBytes;
  std::int64_t stride;
  std::int64_t maxStride;
};

// Converts rows starting at `data`, `stride` bytes apart, into the mapped
// output frame; the library's status.
using ConvertRows = std::uint32_t (*)(GstBaseTransform* trans, const std::uint8_t* data,
                                      std::int64_t stride, GstVideoFrame* out);
using StatusName = const char* (*)(std::uint32_t status, char* buffer, std::size_t size);

// transform: maps the input buffer and checks that its rows fit, maps the
// output buffer as `out` describes, converts; GST_FLOW_ERROR with an
// element error when a map fails, the rows do not fit, or the conversion
// fails (its status named by `name`).
GstFlowReturn transformFrame(GstBaseTransform* trans, GstBuffer* inbuf, GstBuffer* outbuf,
                             const GstVideoInfo* out, const SourceRows& rows,
                             ConvertRows convert, StatusName name);

}  // namespace pxlgst

#endif  // PXL_GST_FRAME_IO_H
