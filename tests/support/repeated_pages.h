// A long range of address space in which one short block of pages repeats:
// byte k and byte k + period are the same memory. Tests use it for rows of
// 2^31 - 1 bytes that cost only one period of memory; what is written at
// one address shows at every address a whole number of periods away.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxltest {

class RepeatedPages {
 public:
  // At least `size` bytes, in which a block of `period` bytes (a multiple
  // of the page size) repeats, every byte zero at first. data() is null
  // where the system offers no such mapping (only Linux does here) or the
  // address space does not allow it.
  RepeatedPages(std::size_t size, std::size_t period);
  ~RepeatedPages();
  RepeatedPages(const RepeatedPages&) = delete;
  RepeatedPages& operator=(const RepeatedPages&) = delete;

  std::uint8_t* data() const { return data_; }
  std::size_t period() const { return period_; }

 private:
  std::size_t size_ = 0;
  std::size_t period_;
  std::uint8_t* data_ = nullptr;
};

}  // namespace pxltest
