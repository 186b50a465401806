#include "guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace pxltest {

GuardedBuffer::GuardedBuffer(std::size_t size, GuardAt at) : size_(size) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t dataPages = (size + page - 1) / page;
  mappingSize_ = (dataPages + 1) * page;
  mapping_ = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) throw std::bad_alloc();
  auto* base = static_cast<std::uint8_t*>(mapping_);
  std::uint8_t* guard = at == GuardAt::End ? base + dataPages * page : base;
  if (mprotect(guard, page, PROT_NONE) != 0) std::abort();
  data_ = at == GuardAt::End ? guard - size : guard + page;
}

GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(std::exchange(other.mappingSize_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

GuardedBuffer::~GuardedBuffer() {
  if (mapping_ != nullptr) munmap(mapping_, mappingSize_);
}

static std::size_t imageBytes(std::int32_t width, std::int32_t height, std::int32_t stride) {
  return static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(stride) +
         static_cast<std::size_t>(width);
}

GuardedImage::GuardedImage(std::int32_t width, std::int32_t height, std::int32_t stride)
    : width_(width), height_(height), stride_(stride),
      buffer_(imageBytes(width, height, stride)) {}

}  // namespace pxltest
