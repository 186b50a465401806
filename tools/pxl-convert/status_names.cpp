/*
 * Turns a numeric status into a line for messages by searching a fixed table that covers both the
 * pxl library's codes and the support runtime's. A code that is not in the table still yields
 * text, with its hexadecimal value.
 */
#include "status_names.h"

#include <array>
#include <cstdio>

#include "pxl/pxl.h"
#include "pxl/pxlrt.h"

namespace pxlconvert {
namespace {

struct StatusName {
  std::uint32_t code;
  const char* name;
  const char* meaning;
};

// The size is written out, so adding a status means raising it: too many entries fail to compile,
// while too few leave trailing ones with null strings, which the lookup must not reach. The
// runtime's codes are cast to the unsigned type that the lookup compares.
constexpr std::array<StatusName, 13> kStatuses{{
    {statusOk, "statusOk", "success"},
    {errBadWidth, "errBadWidth", "width below 1"},
    {errBadHeight, "errBadHeight", "height below 1"},
    {errBadStride, "errBadStride", "a row stride is shorter than a row"},
    {errNegativeWeight, "errNegativeWeight", "a greyscale weight is negative or not a number"},
    {errWeightSum, "errWeightSum", "the three greyscale weights do not sum to 1 within 1e-6"},
    {errBadPatternType, "errBadPatternType", "the Bayer pattern type is not 0 to 3"},
    {errIntensityWeightSum, "errIntensityWeightSum",
     "the three intensity weights differ from 1 by more than 0.01"},
    {errRowNotReached, "errRowNotReached",
     "a partial-processing update checked a row not yet converted"},
    {errNotAccelerated, "errNotAccelerated", "an accelerated path declined the call"},
    {static_cast<std::uint32_t>(RT_ERR_INVALID_ARGUMENT), "RT_ERR_INVALID_ARGUMENT",
     "the support runtime was given a negative count"},
    {static_cast<std::uint32_t>(RT_ERR_OUT_OF_MEMORY), "RT_ERR_OUT_OF_MEMORY",
     "the support runtime ran out of memory"},
    {static_cast<std::uint32_t>(RT_ERR_INVALID_OBJECT), "RT_ERR_INVALID_OBJECT",
     "the support runtime was given an invalid byte vector"},
}};

}  // namespace

std::string describeStatus(std::uint32_t status) {
  // "0x", eight digits and the terminator take 11 bytes, so the text fits.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
  for (const StatusName& s : kStatuses)
    if (s.code == status) return std::string(s.name) + " (" + code + "): " + s.meaning;
  return std::string("unknown status ") + code;
}

}  // namespace pxlconvert
