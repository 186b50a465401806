// An exactly sized heap block for frames and conversion outputs. It holds
// no more bytes than asked for, so a read or write past the frame shows up
// under AddressSanitizer instead of landing in slack. The memory comes from
// malloc, so the library may store 16-bit and 32-bit pels into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace pxlconvert {

class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(std::size_t size);

  std::uint8_t* data() noexcept { return bytes_.get(); }
  const std::uint8_t* data() const noexcept { return bytes_.get(); }
  std::size_t size() const noexcept { return size_; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> bytes_;
  std::size_t size_ = 0;
};

}  // namespace pxlconvert
