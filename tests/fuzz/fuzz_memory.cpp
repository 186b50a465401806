/*
 * Reserves inaccessible address space with mmap and opens with mprotect only the pages that rows
 * touch. A successful map() has to come first: it records the opened page ranges in open_, in
 * ascending order, and the other methods change protections or scan bytes through that list.
 * Filling comes before seal(), because a write to a read-only page faults. The destructor unmaps
 * the whole reservation at once.
 */
#include "fuzz_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pxlfuzz {

namespace {

std::size_t pageSize() {
  static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// Address space a buffer may reserve: rows 2^31 apart, a hundred of them.
constexpr std::uint64_t kReserveLimit = std::uint64_t{1} << 40;

}  // namespace

bool RowMemory::map(std::int32_t rows, std::int64_t stride, std::int64_t rowBytes, Align align) {
  if (rows < 1 || rowBytes < 0 || stride < 0) return false;
  // Rows of no bytes still get a page each, all of which must stay as filled.
  const std::int64_t mapped = rowBytes > 0 ? rowBytes : 1;
  const std::uint64_t page = pageSize();
  // The last row counts only its own bytes, not a full stride: 3 rows of 10 bytes, 16 apart, span
  // 2 * 16 + 10 = 42.
  const std::uint64_t span =
      static_cast<std::uint64_t>(rows - 1) * static_cast<std::uint64_t>(stride) +
      static_cast<std::uint64_t>(mapped);
  // Rounding a row out to whole pages adds less than a page at either end, so gaps of two pages or
  // more keep the rows' ranges apart. With 4096-byte pages and 100-byte rows, stride 8291 opens
  // one range and 8292 opens one per row. Overlapping rows give a negative difference and count as
  // dense.
  const bool dense = stride - mapped < static_cast<std::int64_t>(2 * page);
  const std::uint64_t committed =
      dense ? span : static_cast<std::uint64_t>(rows) * (static_cast<std::uint64_t>(mapped) + 2 * page);
  if (committed > static_cast<std::uint64_t>(kBufferBudget) || span > kReserveLimit) return false;

  const std::uint64_t dataPages = (span + page - 1) / page;
  // One more page lets an end-aligned buffer keep its front guard whole.
  mappingSize_ = static_cast<std::size_t>((dataPages + 3) * page);
  mapping_ = mmap(nullptr, mappingSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                  -1, 0);
  if (mapping_ == MAP_FAILED) {
    mapping_ = nullptr;
    return false;
  }
  auto* base = static_cast<std::uint8_t*>(mapping_) + page;  // after the front guard
  // End alignment shifts the rows so that the span stops on a page boundary: with 4096-byte pages,
  // a span of 100 starts 3996 bytes into its page.
  first_ = align == Align::Start ? base : base + (dataPages * page - span);
  rows_ = rows;
  stride_ = stride;
  rowBytes_ = rowBytes;

  const auto openRange = [&](std::uint8_t* begin, std::uint8_t* end) {
    // Protection applies to whole pages, so the range grows outward; the extra bytes it opens are
    // the ones changedOutside() can examine.
    const auto b = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const auto e = (reinterpret_cast<std::uintptr_t>(end) + page - 1) / page * page;
    if (mprotect(reinterpret_cast<void*>(b), e - b, PROT_READ | PROT_WRITE) != 0) std::abort();
    open_.push_back({reinterpret_cast<std::uint8_t*>(b), reinterpret_cast<std::uint8_t*>(e)});
  };
  if (dense) {
    openRange(first_, first_ + span);
  } else {
    for (std::int32_t r = 0; r < rows; ++r) openRange(row(r), row(r) + mapped);
  }
  return true;
}

RowMemory::~RowMemory() {
  if (mapping_ != nullptr) munmap(mapping_, mappingSize_);
}

void RowMemory::fill(std::uint8_t value) {
  for (const Range& r : open_) std::memset(r.begin, value, static_cast<std::size_t>(r.end - r.begin));
}

void RowMemory::seal() {
  for (const Range& r : open_)
    if (mprotect(r.begin, static_cast<std::size_t>(r.end - r.begin), PROT_READ) != 0) std::abort();
}

void RowMemory::readableRows(std::int32_t count) {
  const std::uintptr_t page = pageSize();
  const std::uint8_t* end = count <= 0 ? first_ : row(std::min(count, rows_) - 1) + rowBytes_;
  // Rounding up keeps the page that holds the last readable byte: with 4096-byte pages, an end
  // 5000 bytes past a page boundary closes pages from 8192 on.
  const std::uintptr_t boundary = (reinterpret_cast<std::uintptr_t>(end) + page - 1) / page * page;
  for (const Range& r : open_) {
    const auto b = reinterpret_cast<std::uintptr_t>(r.begin);
    const auto e = reinterpret_cast<std::uintptr_t>(r.end);
    // A range wholly before the boundary gives split == e and one wholly after gives split == b,
    // so the empty half is skipped. The readable half is set again each time, which lets a larger
    // count reopen pages that an earlier call closed.
    const std::uintptr_t split = std::clamp(boundary, b, e);
    if (split > b && mprotect(r.begin, split - b, PROT_READ) != 0) std::abort();
    if (e > split && mprotect(reinterpret_cast<void*>(split), e - split, PROT_NONE) != 0)
      std::abort();
  }
}

std::int64_t RowMemory::changedOutside(std::uint8_t value) const {
  // The gaps around and between the rows, each clipped to the open pages.
  const auto scan = [&](const std::uint8_t* begin, const std::uint8_t* end) -> std::int64_t {
    for (const Range& range : open_) {
      const std::uint8_t* b = std::max<const std::uint8_t*>(begin, range.begin);
      const std::uint8_t* e = std::min<const std::uint8_t*>(end, range.end);
      // Page-sized memcmp against a filled block, then byte by byte only
      // within the block that differs.
      static std::uint8_t filled[4096];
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
  const std::uint8_t* lowest = open_.front().begin;
  const std::uint8_t* highest = open_.back().end;
  std::int64_t at = scan(lowest, first_);
  for (std::int32_t r = 0; at < 0 && r < rows_; ++r) {
    const std::uint8_t* gapEnd = r + 1 < rows_ ? row(r + 1) : highest;
    // When rows overlap, the next row starts before this one ends; the maximum then makes the gap
    // empty.
    at = scan(row(r) + rowBytes_, std::max<const std::uint8_t*>(gapEnd, row(r) + rowBytes_));
  }
  return at;
}

std::vector<std::uint8_t> RowMemory::rowsBytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(rows_ * rowBytes_));
  for (std::int32_t r = 0; r < rows_; ++r) out.insert(out.end(), row(r), row(r) + rowBytes_);
  return out;
}

std::uint8_t* poison() {
  // Mapped once and kept for the life of the process. Returning the middle of 16 pages leaves
  // eight inaccessible pages on either side, so moderate negative and positive offsets fault too.
  static std::uint8_t* const address = [] {
    const std::size_t size = 16 * pageSize();
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) std::abort();
    return static_cast<std::uint8_t*>(p) + size / 2;
  }();
  return address;
}

}  // namespace pxlfuzz
