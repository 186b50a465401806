// Running a conversion from the table: on the portable paths and timed on
// request.
#pragma once

#include "buffer.h"
#include "conversions.h"

namespace pxlconvert {

struct RunOptions {
  bool portable = false;  // veto the accelerated paths for the run
  bool time = false;      // time several more runs and print the median
  // Print the timing on standard error: standard output carries an output.
  bool timingToStandardError = false;
};

// Runs the conversion once into a new output buffer (laid out as described
// at Job) and returns it. With `time`, runs it again several times and
// prints the median time and throughput on standard output (or error).
Buffer runConversion(const Conversion& conversion, const Frame& frame, const Settings& settings,
                     RunOptions options);

}  // namespace pxlconvert
