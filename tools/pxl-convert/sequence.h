// Frame sequences: many frames of one input (a camera dump, a pipe)
// converted one after another into numbered files or one stream of raw
// frames, with a progress line on a terminal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats.h"
#include "options.h"
#include "output_files.h"

namespace pxlconvert {

// What is done with each frame of a sequence: converted into an output
// buffer, then written as pictures or as raw bytes.
struct FrameWork {
  std::function<Buffer(const Frame& frame)> convert;
  // The suffixes of the picture files of one output name ("" alone, or ""
  // and "-intensity").
  std::vector<std::string> pictureSuffixes;
  std::function<void(OutputFiles& files, const std::string& target, const Buffer& out)>
      writePictures;
  // The raw bytes of an output (--raw, --raw-out).
  std::function<RawParts(const Buffer& out)> rawParts;
};

// The work of one of the library's conversions as the command line sets it
// (--time's line on standard error when `timingToStandardError`).
FrameWork conversionWork(const Options& options, const Conversion& conversion,
                         const FrameGeometry& geometry, const Settings& settings,
                         bool timingToStandardError);

// Whether the command line asks for a sequence: --frames, --skip or a
// numbered --out name.
bool asksForSequence(const Options& options);

// Converts the frames of --in (after --skip, up to --frames) with `work`
// and writes each as it is done: PNG files (or raw files) of
// a numbered --out name, numbered by the frame's place in the input (1 for
// its first frame); or raw frames appended to one --out. The frames
// written stay written when a later frame fails; the error then says how
// many were.
void runSequence(const Options& options, const FrameGeometry& geometry, const FrameWork& work);

}  // namespace pxlconvert
