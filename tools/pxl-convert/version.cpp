#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "options.h"
#include "pxl/pxl.h"

namespace pxlconvert {
namespace {

// The file the pxl exports were loaded from, with its links followed (so
// its name carries the full version, libpxl.so.1.0.0); empty when they
// are part of the program (a static build) or the system cannot say.
std::string loadedLibraryFile() {
  Dl_info info{};
  const auto exportAddress = reinterpret_cast<void*>(&pxl_convertUYVYToGreyscale);
  if (::dladdr(exportAddress, &info) == 0 || info.dli_fname == nullptr) return {};
  char* resolved = ::realpath(info.dli_fname, nullptr);
  if (resolved == nullptr) return {};
  std::string file = resolved;
  std::free(resolved);
  char* self = ::realpath("/proc/self/exe", nullptr);
  const bool inProgram = self != nullptr && file == self;
  std::free(self);
  return inProgram ? std::string() : file;
}

}  // namespace

std::string versionText() {
  std::string text = "pxl-convert " PXL_CONVERT_VERSION "\npxl " PXL_VERSION_STRING;
  const std::string library = loadedLibraryFile();
  text += library.empty() ? " (linked in)" : " (" + library + ")";
  return text + "\n";
}

}  // namespace pxlconvert
