// Memory for the fuzz targets: every buffer is a run of rows in a mapping
// whose pages outside the rows are inaccessible, with an inaccessible page
// before the first row and after the last, so an access one byte before or
// past a row's bytes faults wherever a page boundary allows it. Rows far
// apart (strides near 2^31) cost only the pages under the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pxlfuzz {

// Where a buffer sits against its guard pages: its last byte right before
// the guard after it, or its first byte right after the guard before it.
enum class Align { End, Start };

class RowMemory {
 public:
  // `rows` rows of `rowBytes` bytes, row r at r * stride from the first.
  // Returns false (and maps nothing) when the rows would need more than
  // the fuzz budget of accessible memory; the caller then skips the call.
  bool map(std::int32_t rows, std::int64_t stride, std::int64_t rowBytes, Align align);
  RowMemory() = default;
  ~RowMemory();
  RowMemory(const RowMemory&) = delete;
  RowMemory& operator=(const RowMemory&) = delete;

  std::uint8_t* data() const { return first_; }
  std::uint8_t* row(std::int32_t r) const { return first_ + r * stride_; }
  std::int32_t rows() const { return rows_; }
  std::int64_t rowBytes() const { return rowBytes_; }

  // Every accessible byte set to `value`.
  void fill(std::uint8_t value);
  // The accessible pages become read-only: a source that a call must not
  // write.
  void seal();
  // After seal(): rows 0 to count - 1 stay readable and every page wholly
  // after the end of row count - 1 becomes inaccessible, so a call that
  // reads a later row faults.
  void readableRows(std::int32_t count);
  // The offset (from the first row) of the first accessible byte outside
  // the rows that no longer holds `value`, or -1 when there is none.
  std::int64_t changedOutside(std::uint8_t value) const;
  // The rows' bytes, packed.
  std::vector<std::uint8_t> rowsBytes() const;

 private:
  struct Range {
    std::uint8_t* begin;
    std::uint8_t* end;
  };

  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  std::uint8_t* first_ = nullptr;
  std::int32_t rows_ = 0;
  std::int64_t stride_ = 0;
  std::int64_t rowBytes_ = 0;
  std::vector<Range> open_;
};

// An address at which every access faults: the pointers of calls that must
// fail their checks before touching memory.
std::uint8_t* poison();

// The largest amount of accessible memory a buffer may take.
inline constexpr std::int64_t kBufferBudget = 1 << 20;

}  // namespace pxlfuzz
