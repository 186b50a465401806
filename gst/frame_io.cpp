/*
 * Sizes the output buffers and carries one frame from a mapped input buffer to a mapped output
 * frame. transformFrame locates the input rows, checks them against the buffer, maps the output
 * and only then calls the conversion. Each return after a successful map releases what was mapped.
 */
#include "frame_io.h"

#include "pxl/status.h"
#include "raw_caps.h"

namespace pxlgst {

gboolean transformSize(GstBaseTransform*, GstPadDirection, GstCaps*, gsize, GstCaps* othercaps,
                       gsize* othersize) {
  const GstStructure* s = gst_caps_get_structure(othercaps, 0);
  if (!gst_structure_has_name(s, "video/x-raw")) {
    // Caps other than video/x-raw are sized from their row bytes and height, with the padding that
    // defaultRawStride adds.
    RawLayout layout;
    if (!rawLayoutOf(s, &layout)) return FALSE;
    *othersize = static_cast<gsize>(defaultRawStride(layout.rowBytes)) *
                 static_cast<gsize>(layout.height);
    return TRUE;
  }
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, othercaps)) return FALSE;
  *othersize = GST_VIDEO_INFO_SIZE(&info);
  return TRUE;
}

GstFlowReturn transformFrame(GstBaseTransform* trans, GstBuffer* inbuf, GstBuffer* outbuf,
                             const GstVideoInfo* out, const SourceRows& rows,
                             ConvertRows convert, StatusName name) {
  gint64 offset = 0;
  gint64 stride = rows.stride;
  if (const GstVideoMeta* meta = gst_buffer_get_video_meta(inbuf)) {
    offset = static_cast<gint64>(meta->offset[0]);
    stride = meta->stride[0];
  }
  GstMapInfo in;
  if (!gst_buffer_map(inbuf, &in, GST_MAP_READ)) {
    GST_ELEMENT_ERROR(trans, RESOURCE, READ, (nullptr), ("cannot map the input buffer"));
    return GST_FLOW_ERROR;
  }
  // The last row needs only its own bytes, not a full stride: 4 rows of 5 bytes, 8 apart, need 8 *
  // 3 + 5 = 29 bytes, not 32.
  const gint64 needed = offset + stride * (rows.height - 1) + rows.rowBytes;
  // The lower bound keeps rows from overlapping and also rules out negative strides, which would
  // lead to reads before the first row.
  if (stride < rows.rowBytes || stride > rows.maxStride ||
      needed > static_cast<gint64>(in.size)) {
    gst_buffer_unmap(inbuf, &in);
    GST_ELEMENT_ERROR(trans, STREAM, FORMAT, (nullptr),
                      ("a %d x %d frame of %" G_GINT64_FORMAT " bytes a row, rows %"
                       G_GINT64_FORMAT " bytes apart, does not fit a buffer of %"
                       G_GSIZE_FORMAT " bytes",
                       rows.width, rows.height, rows.rowBytes, stride, in.size));
    return GST_FLOW_ERROR;
  }
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, out, outbuf, GST_MAP_WRITE)) {
    gst_buffer_unmap(inbuf, &in);
    GST_ELEMENT_ERROR(trans, RESOURCE, WRITE, (nullptr), ("cannot map the output frame"));
    return GST_FLOW_ERROR;
  }
  const std::uint32_t status = convert(trans, in.data + offset, stride, &frame);
  // Both maps are released before the status is looked at, so a failed conversion leaves nothing
  // mapped.
  gst_video_frame_unmap(&frame);
  gst_buffer_unmap(inbuf, &in);
  if (status != PXL_STATUS_OK) {
    // The name may be written into this buffer, so it has to live until the message is formatted.
    char text[PXL_STATUS_NAME_SIZE];
    GST_ELEMENT_ERROR(trans, LIBRARY, FAILED, (nullptr),
                      ("the conversion returned %s", name(status, text, sizeof text)));
    return GST_FLOW_ERROR;
  }
  return GST_FLOW_OK;
}

}  // namespace pxlgst
