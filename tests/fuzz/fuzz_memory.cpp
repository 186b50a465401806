/*
 * Reserves sixteen inaccessible pages once, on first use, and hands out their midpoint, eight
 * pages from either end.
 */
#include "fuzz_memory.h"

#include <cstdlib>

#include "page_memory.h"

namespace pxlfuzz {

std::uint8_t* poison() {
  static std::uint8_t* const address = [] {
    const std::size_t size = 16 * pxltest::pageSize();
    std::uint8_t* p = pxltest::reservePages(size);
    if (p == nullptr) std::abort();
    return p + size / 2;
  }();
  return address;
}

}  // namespace pxlfuzz
