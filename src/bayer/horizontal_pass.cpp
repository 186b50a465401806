#include "bayer/model.h"

namespace pxl::bayer {

void horizontalPass(const std::uint8_t* s, std::int32_t w, std::uint8_t* even,
                    std::uint8_t* odd) noexcept {
  if (w == 1) {
    even[0] = s[0];
    odd[0] = s[0];
    return;
  }
  // Column 0 (even): its odd-column gap copies the right neighbour.
  even[0] = s[0];
  odd[0] = s[1];
  // Interior columns in pairs (odd c, even c + 1) while both have a right
  // neighbour.
  std::int32_t c = 1;
  for (; c + 2 < w; c += 2) {
    even[c] = mean(s[c - 1], s[c + 1]);
    odd[c] = s[c];
    even[c + 1] = s[c + 1];
    odd[c + 1] = mean(s[c], s[c + 2]);
  }
  // At most two columns remain: c (odd) and possibly c + 1 (even, last).
  if (c + 1 < w) {  // c is odd and not last
    even[c] = mean(s[c - 1], s[c + 1]);
    odd[c] = s[c];
    ++c;
  }
  // The last column c = w - 1 copies its one neighbour s[w - 2] for its gap.
  if ((c & 1) != 0) {
    even[c] = s[c - 1];
    odd[c] = s[c];
  } else {
    even[c] = s[c];
    odd[c] = s[c - 1];
  }
}

}  // namespace pxl::bayer
