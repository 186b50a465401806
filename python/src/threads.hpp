// The threads= keyword: one frame converted on several threads through the
// band layer (pxl/bands.hpp), byte for byte the one-call result.
#pragma once

#include <cstdint>

#include "integers.hpp"
#include "pxl/bands.hpp"

namespace pxlpy {

// The threads= argument: 0 or more (else ValueError, naming threads).
std::int64_t threadCount(const Integer& threads);

// How a conversion with threads= `threads` spreads its bands: 1 is one call
// of the export on the calling thread; N > 1 runs the bands on at most N
// threads, the calling one included, and 0 on as many as the processors
// this process may run on (pxl::availableProcessors); never more than those
// processors. The band layer cuts four bands per thread, each of at least
// 16 rows where the frame allows, so small frames use fewer threads.
//
// The threads other than the caller's are those of the process's pool
// (pxl::processPool), which the first conversion with threads= other than
// 1 fills with one thread per processor and which lasts until the process
// ends, so later calls start no thread. Each band runs with the calling
// thread's portable choice (PortableScope), so every band and chunk takes
// the path the one call would take.
pxl::bands::Parallelism parallelism(std::int64_t threads, bool portable);

}  // namespace pxlpy
