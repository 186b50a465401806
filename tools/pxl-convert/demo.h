// --demo DIR: the built-in scene through every export the tool is built
// with, one PNG per output, and index.html saying what each file shows.
#pragma once

#include "options.h"

namespace pxlconvert {

void runDemo(const Options& options);

}  // namespace pxlconvert
