// A kernel choice for tests only that records what each family's pick was
// handed: the processor flags the calling path decided on, once per pick.
// It picks as the library does (frame::pick over the family's variants()),
// so the exports compute the same bytes; the tests of tests/choice read the
// record to see which flags each export passes, above all when the
// processor query fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pxltest::choice {

struct Pick {
  std::string family;  // "yuv", "bayer" or "whitebalance"
  std::uint32_t flags;
};

// Every pick since the last forgetPicks(), in order.
const std::vector<Pick>& picks();
void forgetPicks();
// Adds a pick to the record (the choice functions call it).
void note(const char* family, std::uint32_t flags) noexcept;

}  // namespace pxltest::choice
