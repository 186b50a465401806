#include "guarded_buffer.h"

#include <new>
#include <utility>

#include "page_memory.h"

namespace pxltest {

GuardedBuffer::GuardedBuffer(std::size_t size, GuardAt at) : size_(size) {
  const std::size_t page = pageSize();
  const std::size_t dataPages = (size + page - 1) / page;
  mappingSize_ = (dataPages + 2) * page;
  std::uint8_t* base = allocatePages(mappingSize_);
  if (base == nullptr) throw std::bad_alloc();
  mapping_ = base;
  std::uint8_t* const after = base + (dataPages + 1) * page;
  setPagesAccessible(base, page, false);
  setPagesAccessible(after, page, false);
  data_ = at == GuardAt::End ? after - size : base + page;
}

GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(std::exchange(other.mappingSize_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

GuardedBuffer::~GuardedBuffer() {
  releasePages(mapping_, mappingSize_);
}

static std::size_t imageBytes(std::int32_t width, std::int32_t height, std::int32_t stride) {
  return static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(stride) +
         static_cast<std::size_t>(width);
}

GuardedImage::GuardedImage(std::int32_t width, std::int32_t height, std::int32_t stride)
    : width_(width), height_(height), stride_(stride),
      buffer_(imageBytes(width, height, stride)) {}

}  // namespace pxltest
