// Memory between two inaccessible pages, touching one of them: any read or
// write past the last byte (or, touching the page before, before the first)
// faults at once instead of passing silently through padding. The one
// guard-page buffer of the tests; GuardedImage lays image rows in it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxltest {

// Which end of a GuardedBuffer touches the protected page.
enum class GuardAt { End, Start };

class GuardedBuffer {
 public:
  // `size` usable bytes between two protected pages; the byte after the
  // last one is the first byte of the page after, or, with GuardAt::Start,
  // the byte before the first one is the last byte of the page before.
  explicit GuardedBuffer(std::size_t size, GuardAt at = GuardAt::End);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  GuardedBuffer(GuardedBuffer&& other) noexcept;

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// A source image of `height` rows, `stride` bytes apart, whose last row's
// `width` bytes end right at a protected page.
class GuardedImage {
 public:
  GuardedImage(std::int32_t width, std::int32_t height, std::int32_t stride);
  std::uint8_t* data() const { return buffer_.data(); }
  std::uint8_t* row(std::int32_t r) const {
    return buffer_.data() + static_cast<std::ptrdiff_t>(r) * stride_;
  }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t stride() const { return stride_; }
  std::size_t size() const { return buffer_.size(); }

 private:
  std::int32_t width_, height_, stride_;
  GuardedBuffer buffer_;
};

}  // namespace pxltest
