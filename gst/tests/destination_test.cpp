// The elements' output planes (gst/destination.h) on frames whose layout
// a GstVideoMeta gives: planes that share one stride are written in place;
// planes with strides of their own, or a stride that is no whole number
// of pels (packed, or of 16-bit planes), go through a block of one stride and are copied row by
// row, touching nothing between the rows.
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "destination.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAIL %s\n", what.c_str());
    ++failures;
  }
}

constexpr std::uint8_t kCanary = 0xA5;

struct Layout {
  const char* name;
  GstVideoFormat format;
  gint width;
  gint height;
  std::vector<gint> strides;  // one a plane
  bool inPlace;               // the conversion writes into the frame
};

// Writes row r, byte i of plane p (in the Destination's order) as
// 16 * p + 3 * r + i, through the Destination, and checks the frame.
void run(const Layout& l) {
  const int planes = static_cast<int>(l.strides.size());
  gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
  gint strides[GST_VIDEO_MAX_PLANES] = {0};
  gsize size = 0;
  for (int p = 0; p < planes; ++p) {
    offsets[p] = size;
    strides[p] = l.strides[static_cast<std::size_t>(p)];
    size += static_cast<gsize>(strides[p]) * static_cast<gsize>(l.height);
  }
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
  gst_buffer_memset(buffer, 0, kCanary, size);
  gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, l.format,
                                 static_cast<guint>(l.width), static_cast<guint>(l.height),
                                 static_cast<guint>(planes), offsets, strides);
  GstVideoInfo info;
  gst_video_info_set_format(&info, l.format, static_cast<guint>(l.width),
                            static_cast<guint>(l.height));
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE)) {
    check(false, std::string(l.name) + ": cannot map the frame");
    gst_buffer_unref(buffer);
    return;
  }
  const bool packed = GST_VIDEO_INFO_N_PLANES(&info) == 1 && GST_VIDEO_INFO_COMP_PSTRIDE(&info, 0) > 1;
  // Bytes of a packed pel, or of a planar component (GBR_12LE: 2).
  const gint pel = GST_VIDEO_INFO_COMP_PSTRIDE(&info, 0);
  const std::int64_t rowBytes = std::int64_t{l.width} * pel;
  // GBR's components R, G, B are its planes 2, 0, 1.
  const std::vector<int> order = packed ? std::vector<int>{0} : std::vector<int>{2, 0, 1};
  {
    const pxlgst::Destination d =
        packed ? pxlgst::Destination(&frame, l.width, pel)
               : pxlgst::Destination(&frame, {GST_VIDEO_COMP_R, GST_VIDEO_COMP_G, GST_VIDEO_COMP_B},
                                     l.width, pel);
    check((d.plane(0) == GST_VIDEO_FRAME_PLANE_DATA(&frame, order[0])) == l.inPlace,
          std::string(l.name) + ": written in place is not as expected");
    for (std::size_t p = 0; p < order.size(); ++p) {
      for (gint r = 0; r < l.height; ++r) {
        std::uint8_t* row = d.plane(static_cast<int>(p)) +
                            static_cast<std::ptrdiff_t>(d.stride()) * pel * r;
        for (std::int64_t i = 0; i < rowBytes; ++i) {
          row[i] = static_cast<std::uint8_t>(16 * p + 3 * static_cast<std::size_t>(r) +
                                             static_cast<std::size_t>(i));
        }
      }
    }
    d.finish();
  }
  for (std::size_t p = 0; p < order.size(); ++p) {
    const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, order[p]));
    const gint stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, order[p]);
    for (gint r = 0; r < l.height; ++r) {
      for (gint i = 0; i < stride; ++i) {
        const std::uint8_t want =
            i < rowBytes ? static_cast<std::uint8_t>(16 * p + 3 * static_cast<std::size_t>(r) +
                                                     static_cast<std::size_t>(i))
                         : kCanary;
        if (data[static_cast<std::ptrdiff_t>(stride) * r + i] != want) {
          check(false, std::string(l.name) + ": plane " + std::to_string(order[p]) + " row " +
                           std::to_string(r) + " byte " + std::to_string(i));
          r = l.height;
          break;
        }
      }
    }
  }
  gst_video_frame_unmap(&frame);
  gst_buffer_unref(buffer);
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  const Layout layouts[] = {
      {"GBR one stride", GST_VIDEO_FORMAT_GBR, 30, 7, {32, 32, 32}, true},
      {"GBR strides of their own", GST_VIDEO_FORMAT_GBR, 30, 7, {32, 40, 48}, false},
      {"GBR tight rows", GST_VIDEO_FORMAT_GBR, 5, 3, {5, 5, 5}, true},
      {"BGRx whole pels", GST_VIDEO_FORMAT_BGRx, 9, 4, {40}, true},
      {"BGRx stride of no whole pel", GST_VIDEO_FORMAT_BGRx, 9, 4, {38}, false},
      {"RGB16 odd stride", GST_VIDEO_FORMAT_RGB16, 9, 4, {19}, false},
      // Planes of 16-bit words: in place only at one even stride.
      {"GBR_12LE one stride", GST_VIDEO_FORMAT_GBR_12LE, 15, 5, {32, 32, 32}, true},
      {"GBR_12LE odd stride", GST_VIDEO_FORMAT_GBR_12LE, 15, 5, {31, 31, 31}, false},
      {"GBR_12LE strides of their own", GST_VIDEO_FORMAT_GBR_12LE, 15, 5, {30, 32, 34}, false},
  };
  for (const Layout& l : layouts) run(l);
  std::printf("%zu layouts, %d failures\n", sizeof layouts / sizeof layouts[0], failures);
  return failures == 0 ? 0 : 1;
}
