// Reading a raw frame from a file or from standard input.
#pragma once

#include <string>

#include "formats.h"

namespace pxlconvert {

// Reads exactly geometry.frameBytes() bytes from `path`, or from standard
// input when `path` is "-". Not one byte more is read, so several frames
// can be taken one after another from one stream. A source that ends
// before the frame is complete is an error naming both sizes.
Buffer readFrame(const std::string& path, const FrameGeometry& geometry);

}  // namespace pxlconvert
