// Running a conversion from the table, timed on request.
#pragma once

#include "buffer.h"
#include "conversions.h"

namespace pxlconvert {

// Runs the conversion once into a new output buffer (laid out as described
// at Job) and returns it. With `time`, runs it again several times and
// prints the median time and throughput on standard output.
Buffer runTimed(const Conversion& conversion, const Frame& frame, const Settings& settings,
                bool time);

}  // namespace pxlconvert
