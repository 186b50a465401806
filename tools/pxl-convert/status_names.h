// Names of the statuses pxl and its support runtime return.
#pragma once

#include <cstdint>
#include <string>

namespace pxlconvert {

// "errWeightSum (0x80000B45): the three greyscale weights do not sum to 1
// within 1e-6"; unknown codes are shown in hexadecimal.
std::string describeStatus(std::uint32_t status);

}  // namespace pxlconvert
