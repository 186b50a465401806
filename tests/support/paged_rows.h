// Image rows far apart in one reserved, inaccessible address range: only
// the pages under rows that a test opens can be touched, so a read or write
// of any other row faults at once. With a stride of 2^31 - 1 it also holds
// images whose row offsets pass 2^32 while committing only a few pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "page_memory.h"

namespace pxltest {

class PagedRows {
 public:
  // `rows` rows of `width` bytes, row r at r * stride; stride must leave at
  // least one page between the ends of consecutive rows.
  PagedRows(std::int32_t rows, std::int64_t stride, std::int32_t width)
      : rows_(rows), stride_(stride), width_(width),
        page_(pageSize()) {
    size_ = roundUp(static_cast<std::size_t>((rows - 1) * stride + width)) + page_;
    base_ = reservePages(size_);
    if (base_ == nullptr) throw std::bad_alloc();
  }
  ~PagedRows() { releasePages(base_, size_); }
  PagedRows(const PagedRows&) = delete;
  PagedRows& operator=(const PagedRows&) = delete;

  std::uint8_t* row(std::int32_t r) const { return base_ + r * stride_; }
  std::int64_t stride() const { return stride_; }

  // Rows 0 .. count - 1 become readable and writable; all others fault.
  void openRows(std::int32_t count) {
    for (std::int32_t r = 0; r < rows_; ++r) protect(r, r < count);
  }
  // Row r becomes readable and writable; the others keep their access.
  void openRow(std::int32_t r) { protect(r, true); }

 private:
  std::size_t roundUp(std::size_t n) const { return (n + page_ - 1) / page_ * page_; }
  void protect(std::int32_t r, bool open) {
    setPagesAccessible(row(r), static_cast<std::size_t>(width_), open);
  }

  std::int32_t rows_;
  std::int64_t stride_;
  std::int32_t width_;
  std::size_t page_;
  std::size_t size_ = 0;
  std::uint8_t* base_ = nullptr;
};

}  // namespace pxltest
