// The ways one call can be run in-process: every set of processor flags the
// machine has (narrowed through the test runtime, as PXLRT_CPU_MASK narrows
// the real one), so that each kernel variant the library's own choice picks
// for some set of flags runs, and a hook that vetoes the accelerated path.
// A target runs the same call under each and compares the results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pxlfuzz {

struct Variant {
  std::uint32_t cpuFlags;  // the flags the processor-feature query reports
  bool veto;               // the hook vetoes every accelerated path
  // True when a Bayer accelerated path can run: not vetoed, packed-integer flag.
  bool accelerated() const;
  std::string name() const;
};

// Every variant this machine can run: each subset of its flags that keeps
// the packed-integer flag, widest first, then no flags at all (the portable
// paths), then all of them with the hook vetoing.
const std::vector<Variant>& variants();

// Starts a call under `v`: resets the test runtime, narrows its flags, sets
// the hook, and forgets the hook's earlier calls.
void enter(const Variant& v);

// The names the library handed to the hook since the last enter().
const std::vector<const char*>& hookCalls();

// A negative support-runtime status that is not in the decline family.
inline constexpr std::int32_t kInjectedFailure = static_cast<std::int32_t>(0x80010077u);

}  // namespace pxlfuzz
