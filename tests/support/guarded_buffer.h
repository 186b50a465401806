// The one guard-page buffer of the tests: rows of bytes at a stride in one
// reserved address range, with an inaccessible page before the first row
// and after the last, one of the rows' ends touching its guard, so an
// access one byte before or past the rows faults at once instead of
// passing silently through padding. Pages between the rows are open (a
// padded image), closed where the gaps leave whole pages (rows far apart
// cost only the pages under them, and a read of a gap faults), or every
// page starts closed and the test opens the rows it uses (images whose row
// offsets pass 2^32 while committing a few pages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace pxltest {

// Which guard the buffer touches: the last row's last byte is right
// before the page after (End), or the first row's first byte right after
// the page before (Start).
enum class GuardAt { End, Start };

// Which pages between the guards are open at first: every page of the
// rows' span (All), only the pages under the rows, the gaps of two pages
// or more closed (Rows), or none until openRows/openRow (None).
enum class Access { All, Rows, None };

// `rows` rows of `rowBytes` bytes, row r at r * stride from the first.
struct RowLayout {
  std::int32_t rows;
  std::int64_t stride;
  std::int64_t rowBytes;
};

class GuardedBuffer {
 public:
  // Nothing mapped until map().
  GuardedBuffer() = default;
  // `size` usable bytes in one run between the guards, touching the one
  // `at` names. Throws std::bad_alloc when the address space is short.
  explicit GuardedBuffer(std::size_t size, GuardAt at = GuardAt::End);
  // An image of `height` rows of `width` bytes, `stride` apart, the last
  // row's end at the guard after it, every page of the span open.
  GuardedBuffer(std::int32_t width, std::int32_t height, std::int32_t stride);
  // Any layout (throws std::bad_alloc when it cannot be mapped).
  GuardedBuffer(RowLayout layout, GuardAt at, Access access);
  ~GuardedBuffer();
  GuardedBuffer(GuardedBuffer&& other) noexcept;
  GuardedBuffer& operator=(GuardedBuffer&& other) noexcept;
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // Maps the layout into an unmapped buffer. False (nothing mapped) for a
  // negative extent, when the open pages would take more than `budget`
  // bytes or the span more than 2^40, or when the system refuses.
  bool map(RowLayout layout, GuardAt at, Access access,
           std::uint64_t budget = std::numeric_limits<std::uint64_t>::max());

  std::uint8_t* data() const { return first_; }
  // The bytes from the first row's first to the last row's last.
  std::size_t size() const { return span_; }
  std::uint8_t* row(std::int32_t r) const { return first_ + r * layout_.stride; }
  std::int32_t rows() const { return layout_.rows; }
  std::int64_t rowBytes() const { return layout_.rowBytes; }
  std::int64_t strideBytes() const { return layout_.stride; }
  // Image terms (layouts whose extents fit 32 bits): bytes per row, rows
  // and the stride.
  std::int32_t stride() const { return static_cast<std::int32_t>(layout_.stride); }
  std::int32_t width() const { return static_cast<std::int32_t>(layout_.rowBytes); }
  std::int32_t height() const { return layout_.rows; }

  // With Access::None: rows 0 .. count - 1 become readable and writable,
  // the pages under every other row inaccessible; or row r alone opened.
  void openRows(std::int32_t count);
  void openRow(std::int32_t r);

  // The pages opened at map() (Access All or Rows):
  // every accessible byte set to `value`;
  void fill(std::uint8_t value);
  // made read-only, a source that a call must not write;
  void seal();
  // after seal(), rows 0 to count - 1 stay readable and every page wholly
  // after the end of row count - 1 becomes inaccessible, so a call that
  // reads a later row faults;
  void readableRows(std::int32_t count);
  // the offset (from the first row) of the first accessible byte outside
  // the rows that no longer holds `value`, or -1 when there is none.
  std::int64_t changedOutside(std::uint8_t value) const;

  // The rows' bytes, packed.
  std::vector<std::uint8_t> rowsBytes() const;

 private:
  struct Range {
    std::uint8_t* begin;
    std::uint8_t* end;
  };
  void release() noexcept;

  std::uint8_t* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  std::uint8_t* first_ = nullptr;
  std::size_t span_ = 0;
  RowLayout layout_{0, 0, 0};
  std::vector<Range> open_;
};

// Rows far apart, every page closed until the test opens the rows it uses
// (openRows, openRow); row 0 starts a page.
inline GuardedBuffer pagedRows(std::int32_t rows, std::int64_t stride, std::int64_t rowBytes) {
  return GuardedBuffer(RowLayout{rows, stride, rowBytes}, GuardAt::Start, Access::None);
}

}  // namespace pxltest
