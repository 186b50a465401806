#include "run.h"

#include <cstdio>

#include "timing.h"

namespace pxlconvert {

Buffer runTimed(const Conversion& conversion, const Frame& frame, const Settings& settings,
                bool time) {
  Buffer out(outputBytes(conversion.output, frame.geometry));
  const Job job{frame, settings, out.data(), conversion.exportName};
  conversion.run(job);
  if (time) {
    const Timing timing = timeRuns([&] { conversion.run(job); });
    std::printf("%s\n", describeTiming(std::string(conversion.exportName) + " (" +
                                           frame.geometry.describe() + ")",
                                       timing, frame.geometry.pixels())
                            .c_str());
    std::fflush(stdout);
  }
  return out;
}

}  // namespace pxlconvert
