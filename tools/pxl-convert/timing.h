// How long a conversion takes: the median of several runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pxlconvert {

struct Timing {
  double medianSeconds = 0;
  int runs = 0;
};

// Runs `work` at least 5 times and until 0.2 s have passed (at most 1000
// times) and returns the median duration. The caller runs it once before,
// so caches and pages are warm.
Timing timeRuns(const std::function<void()>& work);

// "<what>: median 1.234 ms of 15 runs, 746.9 MP/s".
std::string describeTiming(const std::string& what, const Timing& timing, std::int64_t pixels);

}  // namespace pxlconvert
