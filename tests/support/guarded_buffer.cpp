/*
 * Places rows of bytes in page-protected memory so that an access running past them reaches a
 * closed page. The constructors go through map, which reserves the pages, sets the first row
 * against one end and opens the pages the rows need. Those opened ranges are kept in open_, in
 * ascending order, and filling, sealing, limiting reads and looking for stray writes all work from
 * that list. A buffer has to be filled before it is sealed. Moving hands the mapping over, and the
 * last holder releases it.
 */
#include "guarded_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "page_memory.h"

namespace pxltest {

namespace {

// Address space a buffer may reserve: rows 2^31 apart, a hundred of them.
constexpr std::uint64_t kReserveLimit = std::uint64_t{1} << 40;

}  // namespace

GuardedBuffer::GuardedBuffer(std::size_t size, GuardAt at) {
  const auto bytes = static_cast<std::int64_t>(size);
  // A single row whose stride equals its size. A size of 0 is accepted and still gets a page.
  if (!map({1, bytes, bytes}, at, Access::All)) throw std::bad_alloc();
}

GuardedBuffer::GuardedBuffer(std::int32_t width, std::int32_t height, std::int32_t stride) {
  // The layout takes rows, stride, then row bytes, unlike this parameter order. Padding after the
  // last row isn't mapped, so the guard begins right after the last pixel.
  if (!map({height, stride, width}, GuardAt::End, Access::All)) throw std::bad_alloc();
}

GuardedBuffer::GuardedBuffer(RowLayout layout, GuardAt at, Access access) {
  if (!map(layout, at, access)) throw std::bad_alloc();
}

// The source is left with a null mapping, so its destructor releases nothing.
GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(std::exchange(other.mappingSize_, 0)),
      first_(std::exchange(other.first_, nullptr)),
      span_(std::exchange(other.span_, 0)),
      layout_(std::exchange(other.layout_, RowLayout{0, 0, 0})),
      open_(std::move(other.open_)) {}

GuardedBuffer& GuardedBuffer::operator=(GuardedBuffer&& other) noexcept {
  // Without this test a self-move would release the very pages it is meant to keep.
  if (this != &other) {
    release();
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingSize_ = std::exchange(other.mappingSize_, 0);
    first_ = std::exchange(other.first_, nullptr);
    span_ = std::exchange(other.span_, 0);
    layout_ = std::exchange(other.layout_, RowLayout{0, 0, 0});
    open_ = std::move(other.open_);
  }
  return *this;
}

GuardedBuffer::~GuardedBuffer() { release(); }

// Does nothing when there is no mapping. The address and layout fields keep their old values,
// which move assignment then overwrites.
void GuardedBuffer::release() noexcept {
  if (mapping_ != nullptr) releasePages(mapping_, mappingSize_);
  mapping_ = nullptr;
  open_.clear();
}

// Refusals come before the object is changed, so a false return leaves it as it was. A stride
// smaller than the row, even 0, is accepted and makes the rows overlap.
bool GuardedBuffer::map(RowLayout layout, GuardAt at, Access access, std::uint64_t budget) {
  if (mapping_ != nullptr || layout.rows < 1 || layout.rowBytes < 0 || layout.stride < 0)
    return false;
  // Rows of no bytes still get a page each, all of which must stay as filled.
  const std::int64_t mapped = layout.rowBytes > 0 ? layout.rowBytes : 1;
  const std::uint64_t page = pageSize();
  // Runs from the first row's start to the last row's end: 3 rows of 5 bytes at stride 8 span 2 *
  // 8 + 5 = 21 bytes.
  const std::uint64_t span =
      static_cast<std::uint64_t>(layout.rows - 1) * static_cast<std::uint64_t>(layout.stride) +
      static_cast<std::uint64_t>(mapped);
  // A gap of two pages holds at least one whole page wherever the rows fall, so a closed page
  // remains between neighbours after their ranges are rounded outwards.
  const bool sparse =
      access == Access::Rows && layout.stride - mapped >= static_cast<std::int64_t>(2 * page);
  // What counts against the budget is memory that will be opened, not reserved addresses. A sparse
  // row is charged two extra pages, the most that rounding can add.
  const std::uint64_t committed =
      access == Access::None ? 0
      : sparse ? static_cast<std::uint64_t>(layout.rows) * (static_cast<std::uint64_t>(mapped) + 2 * page)
               : span;
  if (committed > budget || span > kReserveLimit) return false;

  const std::uint64_t dataPages = (span + page - 1) / page;
  // One more page lets an end-aligned buffer keep its front guard whole.
  const auto size = static_cast<std::size_t>((dataPages + 3) * page);
  std::uint8_t* const mapping = reservePages(size);
  if (mapping == nullptr) return false;
  mapping_ = mapping;
  mappingSize_ = size;
  std::uint8_t* const base = mapping + page;  // after the front guard
  // With 4096-byte pages and a span of 21, an end-aligned first row starts 4075 bytes into its
  // page, and the byte after the last row is the first of the guard.
  first_ = at == GuardAt::Start ? base : base + (dataPages * page - span);
  span_ = layout.rowBytes > 0 ? static_cast<std::size_t>(span) : 0;
  layout_ = layout;

  // Protection works on whole pages, so the start is rounded down and the end up. The rounded
  // range is what gets recorded, which brings the slack beside the rows into fill and
  // changedOutside.
  const auto openRange = [&](std::uint8_t* begin, std::uint8_t* end) {
    const auto b = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const auto e = (reinterpret_cast<std::uintptr_t>(end) + page - 1) / page * page;
    setPagesAccessible(reinterpret_cast<void*>(b), e - b, true);
    open_.push_back({reinterpret_cast<std::uint8_t*>(b), reinterpret_cast<std::uint8_t*>(e)});
  };
  if (access == Access::None) return true;
  if (!sparse) {
    openRange(first_, first_ + span);
  } else {
    for (std::int32_t r = 0; r < layout.rows; ++r) openRange(row(r), row(r) + mapped);
  }
  return true;
}

// Rows from count on are closed. This suits rows on pages of their own, since closing a row
// affects the whole page it lies on. The recorded ranges don't change.
void GuardedBuffer::openRows(std::int32_t count) {
  for (std::int32_t r = 0; r < layout_.rows; ++r)
    setPagesAccessible(row(r), static_cast<std::size_t>(layout_.rowBytes), r < count);
}

void GuardedBuffer::openRow(std::int32_t r) {
  setPagesAccessible(row(r), static_cast<std::size_t>(layout_.rowBytes), true);
}

// Covers padding and slack as well as the rows, giving changedOutside a known value to compare
// with. The pages must still be writable.
void GuardedBuffer::fill(std::uint8_t value) {
  for (const Range& r : open_) std::memset(r.begin, value, static_cast<std::size_t>(r.end - r.begin));
}

void GuardedBuffer::seal() {
  for (const Range& r : open_) setPagesReadOnly(r.begin, static_cast<std::size_t>(r.end - r.begin));
}

void GuardedBuffer::readableRows(std::int32_t count) {
  const std::uintptr_t page = pageSize();
  const std::uint8_t* end =
      count <= 0 ? first_ : row(std::min(count, layout_.rows) - 1) + layout_.rowBytes;
  // Rounded up, so a page that holds the end of the last readable row stays readable as a whole:
  // an end at 5000 with 4096-byte pages gives 8192.
  const std::uintptr_t boundary = (reinterpret_cast<std::uintptr_t>(end) + page - 1) / page * page;
  for (const Range& r : open_) {
    const auto b = reinterpret_cast<std::uintptr_t>(r.begin);
    const auto e = reinterpret_cast<std::uintptr_t>(r.end);
    // Clamping handles the three cases together: a range below the boundary becomes read-only, one
    // above it is closed, and one across it is split.
    const std::uintptr_t split = std::clamp(boundary, b, e);
    if (split > b) setPagesReadOnly(r.begin, split - b);
    if (e > split) setPagesAccessible(reinterpret_cast<void*>(split), e - split, false);
  }
}

std::int64_t GuardedBuffer::changedOutside(std::uint8_t value) const {
  if (open_.empty()) return -1;
  // The gaps around and between the rows, each clipped to the open pages.
  const auto scan = [&](const std::uint8_t* begin, const std::uint8_t* end) -> std::int64_t {
    for (const Range& range : open_) {
      // A gap that misses this range gives b at or past e, and the loop below doesn't run.
      const std::uint8_t* b = std::max<const std::uint8_t*>(begin, range.begin);
      const std::uint8_t* e = std::min<const std::uint8_t*>(end, range.end);
      // Page-sized memcmp against a filled block, then byte by byte only
      // within the block that differs.
      std::uint8_t filled[4096];
      std::memset(filled, value, sizeof filled);
      for (const std::uint8_t* p = b; p < e; p += sizeof filled) {
        const std::size_t n = std::min<std::size_t>(sizeof filled, static_cast<std::size_t>(e - p));
        if (std::memcmp(p, filled, n) == 0) continue;
        for (const std::uint8_t* q = p; q < p + n; ++q)
          if (*q != value) return q - first_;
      }
    }
    return -1;
  };
  // Relies on map having recorded the ranges in ascending order.
  const std::uint8_t* lowest = open_.front().begin;
  const std::uint8_t* highest = open_.back().end;
  std::int64_t at = scan(lowest, first_);
  for (std::int32_t r = 0; at < 0 && r < layout_.rows; ++r) {
    // The last row's gap reaches to the end of the open pages. Rows of 5 bytes at stride 8 have
    // gaps of 3 bytes; where rows overlap, the max below makes the gap empty.
    const std::uint8_t* gapEnd = r + 1 < layout_.rows ? row(r + 1) : highest;
    at = scan(row(r) + layout_.rowBytes,
              std::max<const std::uint8_t*>(gapEnd, row(r) + layout_.rowBytes));
  }
  return at;
}

// The rows must be readable when this runs. Padding is left out, so row r starts at r * rowBytes.
std::vector<std::uint8_t> GuardedBuffer::rowsBytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(layout_.rows * layout_.rowBytes));
  for (std::int32_t r = 0; r < layout_.rows; ++r)
    out.insert(out.end(), row(r), row(r) + layout_.rowBytes);
  return out;
}

}  // namespace pxltest
