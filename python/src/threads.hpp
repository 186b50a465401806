// The threads= keyword: one frame converted on several threads through the
// band layer (pxl/bands.hpp), byte for byte the one-call result.
#pragma once

#include <cstdint>

#include "pxl/bands.hpp"

namespace pxlpy {

// How a conversion with threads= `threads` spreads its bands: 1 is one call
// of the export on the calling thread; 0 one thread per hardware thread;
// N > 1 up to N threads, the calling one included (the band layer gives
// each band at least 16 rows where the frame allows, so small frames use
// fewer). A negative count raises ValueError.
//
// The band threads are started for the call and each runs its bands with
// the calling thread's portable choice (PortableScope), so every band and
// window takes the path the one call would take.
pxl::bands::Parallelism parallelism(std::int64_t threads, bool portable);

}  // namespace pxlpy
