// Frame sequences: many frames of one input (a camera dump, a pipe)
// converted one after another into numbered files or one stream of raw
// frames, with a progress line on a terminal.
#pragma once

#include "formats.h"
#include "options.h"

namespace pxlconvert {

// Whether the command line asks for a sequence: --frames, --skip or a
// numbered --out name.
bool asksForSequence(const Options& options);

// Converts the frames of --in (after --skip, up to --frames) with
// `conversion` and writes each as it is done: PNG files (or raw files) of
// a numbered --out name, numbered by the frame's place in the input (1 for
// its first frame); or raw frames appended to one --out. The frames
// written stay written when a later frame fails; the error then says how
// many were.
void runSequence(const Options& options, const Conversion& conversion,
                 const FrameGeometry& geometry, const Settings& settings);

}  // namespace pxlconvert
