// The planes of an output frame as the exports take them: one stride for
// every plane, counted in units of the pel the export writes.
#ifndef PXL_GST_DESTINATION_H
#define PXL_GST_DESTINATION_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gst/video/video.h>

namespace pxlgst {

// Up to four planes of a frame's rows, each row `rowBytes` bytes of pels of
// `pelBytes` bytes. When the frame's planes share one stride that is a
// whole number of pels and every plane is aligned to the pel, the
// conversion writes into the frame itself; otherwise into a block of the
// element's own with that common stride, and finish() copies its rows into
// the frame's planes.
class Destination {
 public:
  // Planes of a frame's components, in the order given (GST_VIDEO_COMP_R,
  // ...), `width` pels of `pelBytes` bytes a row (a packed format's one
  // plane is its component at offset 0, its row `width` bytes of pels of 1).
  Destination(GstVideoFrame* frame, std::initializer_list<int> components, std::int32_t width,
              std::int32_t pelBytes = 1);
  // Packed pels: the frame's one plane, `width` pels of `pelBytes` a row.
  Destination(GstVideoFrame* frame, std::int32_t width, std::int32_t pelBytes);

  // The planes may point into the object's own block: never copied.
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  std::uint8_t* plane(int i) const { return target_[static_cast<std::size_t>(i)]; }
  // The common stride in pels.
  std::int32_t stride() const { return stride_; }
  // Copies the rows into the frame when they were converted elsewhere.
  void finish() const;

 private:
  void place(int count, std::uint8_t* const* planes, const gint* strides);

  std::int64_t rowBytes_;
  std::int32_t rows_;
  std::int32_t pelBytes_;
  std::int32_t stride_ = 0;
  std::vector<std::uint8_t*> frame_;
  std::vector<gint> frameStrides_;
  std::vector<std::uint8_t*> target_;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace pxlgst

#endif  // PXL_GST_DESTINATION_H
