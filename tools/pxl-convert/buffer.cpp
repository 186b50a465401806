#include "buffer.h"

#include <cstring>
#include <string>

#include "error.h"

namespace pxlconvert {

Buffer::Buffer(std::size_t size)
    : bytes_(static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size))), size_(size) {
  if (!bytes_) throw ToolError("out of memory for " + std::to_string(size) + " bytes");
  // Defined contents: bytes the library leaves alone (none, for the
  // outputs the tool asks for) must not leak garbage into a file.
  std::memset(bytes_.get(), 0, size_);
}

}  // namespace pxlconvert
