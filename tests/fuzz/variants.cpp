/*
 * Builds the list of variants once and switches the process between them. enter() sets the
 * runtime's flag mask and the shared hookState; the library's calls to hook() then append to that
 * state until the next enter() clears it, so hookCalls() has to be read before then.
 */
#include "variants.h"

#include "fault_runtime.h"
#include "pxl/pxlrt.h"

namespace pxlfuzz {

namespace {

struct HookState {
  bool veto = false;
  std::vector<const char*> calls;
};
HookState hookState;

std::int32_t hook(const char* name) {
  hookState.calls.push_back(name);
  return hookState.veto ? 1 : 0;
}

}  // namespace

bool Variant::accelerated() const { return !veto && (cpuFlags & RT_CPU_PACKED_INTEGER) != 0; }

std::string Variant::name() const {
  std::string n = "flags " + std::to_string(cpuFlags);
  if (veto) n += ", hook veto";
  return n;
}

const std::vector<Variant>& variants() {
  static const std::vector<Variant> list = [] {
    faultrt::reset();
    const std::uint32_t machine = faultrt::reportedCpuFlags();
    std::vector<Variant> v;
    // Subsets of the machine's flags, widest first.
    for (std::uint32_t s = machine;; s = (s - 1) & machine) {
      if ((s & RT_CPU_PACKED_INTEGER) != 0) v.push_back({s, false});
      if (s == 0) break;
    }
    v.push_back({0, false});
    v.push_back({machine, true});
    return v;
  }();
  return list;
}

void enter(const Variant& v) {
  faultrt::reset();
  faultrt::setCpuFlagMask(v.cpuFlags);
  hookState.veto = v.veto;
  hookState.calls.clear();
  rt_optimizationInhibitedHook = &hook;
}

const std::vector<const char*>& hookCalls() { return hookState.calls; }

}  // namespace pxlfuzz

