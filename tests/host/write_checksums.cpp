// Writes the checksums of the frame cases, with the library linked as usual,
// to the file named by the first argument. The Windows host program compares
// its own results with this file. Fails when a case does not succeed.
#include <pxl/pxl.h>
#include <pxl/pxlrt.h>

#include <cstdio>
#include <string>

#include "frame_cases.h"
#include "hook_modes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FILE\n", argv[0]);
    return 2;
  }
  pxlhost::Exports exports;
#define PXLHOST_LINKED(name) exports.name = &pxl_##name;
  PXLHOST_EXPORTS(PXLHOST_LINKED)
#undef PXLHOST_LINKED

  std::string text;
  int failures = 0;
  for (const pxlhost::HookMode& mode : pxlhost::kHookModes) {
    rt_optimizationInhibitedHook = mode.hook;
    const auto results = pxlhost::runCases(exports);
    for (const auto& r : results)
      if (r.status != statusOk) {
        std::fprintf(stderr, "%s %s: status %08x\n", mode.name, r.name.c_str(), r.status);
        ++failures;
      }
    text += pxlhost::formatResults(results, mode.name);
  }
  rt_optimizationInhibitedHook = nullptr;

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
