#include "repeated_pages.h"

#if defined(__linux__)
#  include <sys/mman.h>
#  include <unistd.h>
#endif

namespace pxltest {

#if defined(__linux__)

// One memory file of one period, mapped again and again over a reserved
// range; the file is closed once mapped, the mappings keep it alive.
RepeatedPages::RepeatedPages(std::size_t size, std::size_t period) : period_(period) {
  const std::size_t periods = (size + period - 1) / period;
  const int file = memfd_create("pxl-test-repeated-pages", 0);
  if (file < 0) return;
  if (ftruncate(file, static_cast<off_t>(period)) != 0) {
    close(file);
    return;
  }
  void* range = mmap(nullptr, periods * period, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) {
    close(file);
    return;
  }
  auto* base = static_cast<std::uint8_t*>(range);
  for (std::size_t k = 0; k < periods; ++k)
    if (mmap(base + k * period, period, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, file,
             0) == MAP_FAILED) {
      munmap(base, periods * period);
      close(file);
      return;
    }
  close(file);
  size_ = periods * period;
  data_ = base;
}

RepeatedPages::~RepeatedPages() {
  if (data_ != nullptr) munmap(data_, size_);
}

#else

RepeatedPages::RepeatedPages(std::size_t, std::size_t period) : period_(period) {}
RepeatedPages::~RepeatedPages() = default;

#endif

}  // namespace pxltest
