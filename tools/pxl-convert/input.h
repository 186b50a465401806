// Reading a raw frame from a file or from standard input.
#pragma once

#include <string>

#include "formats.h"

namespace pxlconvert {

// Reads one frame of `geometry` (geometry.frameBytes() bytes) from `path`,
// or from standard input when `path` is "-".
//   - A regular file named by `path` must hold exactly the frame: a file
//     of any other size is an error naming both sizes, found before the
//     frame's memory is taken.
//   - Standard input, a pipe, a FIFO or a device is read up to the end of
//     the frame and not one byte more, so several frames can be taken one
//     after another from one stream; a stream that ends before the frame
//     is complete is an error naming both sizes. The memory grows with the
//     bytes that arrive, so a stream that ends early never takes the
//     memory of the whole declared frame.
Buffer readFrame(const std::string& path, const FrameGeometry& geometry);

}  // namespace pxlconvert
