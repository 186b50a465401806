// How an element runs its conversions: the band layer's threads, and the
// portable path forced through the optimisation-inhibit hook.
#ifndef PXL_GST_PARALLELISM_H
#define PXL_GST_PARALLELISM_H

#include "pxl/bands.hpp"

namespace pxlgst {

// The Parallelism of one conversion of an element whose `threads`
// property is given: 1 converts on the streaming thread in one call of the
// export; 0 uses one thread per processor and N > 1 at most N threads
// (the streaming thread included) of the program's one band pool.
//
// With `portable` set, every call the conversion makes to the library,
// on whichever thread, runs with the optimisation-inhibit hook vetoing the
// accelerated path (see PortableScope), and the caller holds a
// PortableScope around the conversion for the calls on its own thread.
pxl::bands::Parallelism parallelismFor(unsigned threads, bool portable);

// While a PortableScope lives, the library's calls on this thread take the
// portable path: the plugin's hook (installed on the first scope) answers
// nonzero for them. Calls on other threads, and all calls when no scope
// is alive, are answered by the hook that was installed before the
// plugin's (none: the accelerated path is tried).
class PortableScope {
 public:
  explicit PortableScope(bool active);
  ~PortableScope();
  PortableScope(const PortableScope&) = delete;
  PortableScope& operator=(const PortableScope&) = delete;

 private:
  bool active_;
};

}  // namespace pxlgst

#endif  // PXL_GST_PARALLELISM_H
