// One conversion as the command line describes it: the frame (a raw file,
// standard input or the scene), the export, and the files written.
#pragma once

#include "conversions.h"
#include "options.h"

namespace pxlconvert {

void runCommandLineConversion(const Options& options);

// The conversion settings of the command line (weights, gains, chunk and
// arriving rows), defaults where an option is absent. Throws a usage error
// for chunk or arriving row counts below their minimum.
Settings settingsFrom(const Options& options);

}  // namespace pxlconvert
