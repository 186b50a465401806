/*
 * Runs a conversion once for its result and, on request, again for timing, with both under the
 * same choice of code paths.
 */
#include "run.h"

#include <cstdio>

#include "portable.h"
#include "timing.h"

namespace pxlconvert {

Buffer runConversion(const Conversion& conversion, const Frame& frame, const Settings& settings,
                     RunOptions options) {
  Buffer out(outputBytes(conversion.output, frame.geometry));
  // The job keeps a raw pointer into `out`, so the buffer must not be resized while the job is in
  // use.
  const Job job{frame, settings, out.data(), conversion.exportName};
  // Declared before the first run and alive until the return, so the veto covers the timed runs as
  // well.
  const PortablePaths portable(options.portable);
  conversion.run(job);
  if (options.time) {
    // The run above is left out of the figures; these repeat it into the same buffer.
    const Timing timing = timeRuns([&] { conversion.run(job); });
    const std::string label = std::string(conversion.exportName) + " (" +
                              frame.geometry.describe() +
                              (options.portable ? ", portable paths" : "") + ")";
    std::FILE* stream = options.timingToStandardError ? stderr : stdout;
    std::fprintf(stream, "%s\n", describeTiming(label, timing, frame.geometry.pixels()).c_str());
    std::fflush(stream);
  }
  return out;
}

}  // namespace pxlconvert
