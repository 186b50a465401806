/*
 * Joins the caller's text and strerror's message for an error number.
 */
#include "error.h"

#include <cstring>

namespace pxlconvert {

std::string withSystemError(const std::string& what, int errorNumber) {
  return what + ": " + std::strerror(errorNumber);
}

}  // namespace pxlconvert
