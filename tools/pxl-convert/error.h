// The one way pxl-convert reports a failure: a message of one line, and the
// exit status the program ends with. main() prints it as
// "pxl-convert: <message>" on standard error.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace pxlconvert {

// Exit statuses: 0 success, 1 the work failed (input, output, library),
// 2 the command line is wrong.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

class ToolError : public std::runtime_error {
 public:
  ToolError(const std::string& message, int exitStatus = kExitFailure)
      : std::runtime_error(message), exitStatus_(exitStatus) {}
  int exitStatus() const noexcept { return exitStatus_; }

 private:
  int exitStatus_;
};

// A mistake on the command line.
inline ToolError usageError(const std::string& message) { return ToolError(message, kExitUsage); }

// "<what>: <strerror(errno)>" for a failed system call.
inline std::string withSystemError(const std::string& what, int errorNumber) {
  return what + ": " + std::strerror(errorNumber);
}

}  // namespace pxlconvert
