/*
 * Gives a conversion the plane pointers and the one pel stride it writes with, whatever the layout
 * of the output frame. Both constructors collect plane addresses and strides for place, which
 * picks either the frame itself or the scratch block. The caller converts into plane(i) and then
 * calls finish while the frame is still mapped. All planes share one row length and row count, so
 * only components at full size fit.
 */
#include "destination.h"

#include <cstring>

namespace pxlgst {

Destination::Destination(GstVideoFrame* frame, std::initializer_list<int> components,
                         std::int32_t width, std::int32_t pelBytes)
    : rowBytes_(std::int64_t{width} * pelBytes),
      rows_(GST_VIDEO_FRAME_HEIGHT(frame)),
      pelBytes_(pelBytes) {
  std::vector<std::uint8_t*> planes;
  std::vector<gint> strides;
  for (int c : components) {
    planes.push_back(static_cast<std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(frame, c)));
    strides.push_back(GST_VIDEO_FRAME_COMP_STRIDE(frame, c));
  }
  place(static_cast<int>(planes.size()), planes.data(), strides.data());
}

Destination::Destination(GstVideoFrame* frame, std::int32_t width, std::int32_t pelBytes)
    : rowBytes_(std::int64_t{width} * pelBytes),
      rows_(GST_VIDEO_FRAME_HEIGHT(frame)),
      pelBytes_(pelBytes) {
  std::uint8_t* plane = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0));
  const gint stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
  place(1, &plane, &stride);
}

void Destination::place(int count, std::uint8_t* const* planes, const gint* strides) {
  frame_.assign(planes, planes + count);
  frameStrides_.assign(strides, strides + count);
  // For 5 pels of 2 bytes a row is 10 bytes: a stride of 12 is used directly as 6 pels, while 11
  // is no whole number of pels and leads to the scratch block.
  bool direct = strides[0] >= rowBytes_ && strides[0] % pelBytes_ == 0;
  for (int i = 0; i < count && direct; ++i) {
    direct = strides[i] == strides[0] &&
             reinterpret_cast<std::uintptr_t>(planes[i]) % static_cast<unsigned>(pelBytes_) == 0;
  }
  if (direct) {
    stride_ = strides[0] / pelBytes_;
    target_ = frame_;
    return;
  }
  // Rows of whole pels, one block per plane, aligned as new[] aligns.
  stride_ = static_cast<std::int32_t>(rowBytes_ / pelBytes_);
  const std::size_t planeBytes = static_cast<std::size_t>(rowBytes_) * static_cast<std::size_t>(rows_);
  // The extra pel leaves room to move the base up to a pel boundary.
  scratch_.resize(planeBytes * static_cast<std::size_t>(count) + static_cast<std::size_t>(pelBytes_));
  std::uint8_t* base = scratch_.data();
  // With 4-byte pels, an address 3 past a boundary moves up by 1; the outer remainder turns a step
  // of 4 into 0 for one already aligned.
  base += (pelBytes_ - reinterpret_cast<std::uintptr_t>(base) % static_cast<unsigned>(pelBytes_)) %
          static_cast<unsigned>(pelBytes_);
  target_.clear();
  for (int i = 0; i < count; ++i) target_.push_back(base + planeBytes * static_cast<std::size_t>(i));
}

void Destination::finish() const {
  // Equal pointers mean that place chose the frame, so the rows are already there.
  if (target_ == frame_) return;
  const std::size_t bytes = static_cast<std::size_t>(rowBytes_);
  for (std::size_t i = 0; i < frame_.size(); ++i) {
    for (std::int32_t r = 0; r < rows_; ++r) {
      std::memcpy(frame_[i] + static_cast<std::ptrdiff_t>(frameStrides_[i]) * r,
                  target_[i] + static_cast<std::ptrdiff_t>(bytes) * r, bytes);
    }
  }
}

}  // namespace pxlgst
