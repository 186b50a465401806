// pxl-convert: converts raw camera frames, or a built-in test scene, with
// the pxl library and writes PNG files.
#include <cstdio>
#include <exception>

#include "convert.h"
#include "demo.h"
#include "error.h"
#include "options.h"

int main(int argc, char** argv) {
  using namespace pxlconvert;
  try {
    const Options options = parseArguments(argc, argv);
    if (options.help) {
      std::fputs(helpText(), stdout);
    } else if (options.version) {
      std::fputs(versionText().c_str(), stdout);
    } else if (options.demoDir) {
      runDemo(options);
    } else {
      runCommandLineConversion(options);
    }
    return 0;
  } catch (const ToolError& e) {
    std::fprintf(stderr, "pxl-convert: %s\n", e.what());
    return e.exitStatus();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pxl-convert: %s\n", e.what());
    return kExitFailure;
  }
}
