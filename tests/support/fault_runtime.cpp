// The test runtime: rt_ operations that count their calls, can be made to
// fail on a chosen call, and otherwise do the real work through the shared
// runtime core.
#include "fault_runtime.h"

#include <array>
#include <cmath>
#include <map>

#include "core.h"

namespace faultrt {

namespace {

// Shared by the whole test program and not locked, so runtime calls and the controls below must
// not run on several threads at once.
struct State {
  std::array<int, static_cast<int>(Op::Count)> calls{};
  std::map<std::pair<int, int>, std::int32_t> faults;  // (op, call number) -> status
  int liveVectors = 0;
  std::vector<std::int64_t> createdSizes;
  // With every bit set the mask removes nothing from the machine's flags.
  std::uint32_t cpuMask = ~0u;
  std::vector<std::vector<SeenEntry>> cleanupRuns;
  Halves halves = Halves::AwayFromZero;
};

State& state() {
  static State s;
  return s;
}

// Counts the call; returns true and sets *failure when it must fail.
bool injected(Op op, std::int32_t* failure) {
  State& s = state();
  // The count goes up before the lookup, so n is this call's own 1-based number and failed calls
  // count too. A fault isn't erased after it fires, but its number can't come round again before a
  // reset.
  const int n = ++s.calls[static_cast<int>(op)];
  auto it = s.faults.find({static_cast<int>(op), n});
  if (it == s.faults.end()) return false;
  *failure = it->second;
  return true;
}

// For operations that can't fail: they don't look at the fault table, so a fault registered for
// one has no effect.
void count(Op op) { ++state().calls[static_cast<int>(op)]; }

}  // namespace

// The live count returns to zero without releasing anything, so vectors should be destroyed before
// a reset; destroying one later would take the count below zero.
void reset() { state() = State{}; }

void failNth(Op op, int n, std::int32_t status) {
  State& s = state();
  // Turns the relative n into an absolute call number: after 2 calls, n = 1 is stored as call 3.
  // Registering the same call again replaces its status.
  s.faults[{static_cast<int>(op), s.calls[static_cast<int>(op)] + n}] = status;
}

int calls(Op op) { return state().calls[static_cast<int>(op)]; }
int liveVectors() { return state().liveVectors; }
const std::vector<std::int64_t>& createdSizes() { return state().createdSizes; }
void setCpuFlagMask(std::uint32_t mask) { state().cpuMask = mask; }
void setRoundHalves(Halves halves) { state().halves = halves; }
std::uint32_t reportedCpuFlags() {
  // What the real runtime reports (so PXLRT_CPU_MASK narrows it too),
  // narrowed further by the test's mask.
  std::uint32_t f = pxlrt::core::availableCpuFlags() & state().cpuMask;
  // Masking out the packed-integer flag therefore reports no features at all, whatever other bits
  // the mask keeps.
  if ((f & RT_CPU_PACKED_INTEGER) == 0) f = 0;
  return f;
}
const std::vector<std::vector<SeenEntry>>& cleanupRuns() { return state().cleanupRuns; }

}  // namespace faultrt

using faultrt::Op;

extern "C" {

rt_OptimizationInhibitedHook rt_optimizationInhibitedHook = nullptr;

double rt_max(double a, double b) {
  faultrt::count(Op::Max);
  return pxlrt::core::max(a, b);
}
double rt_min(double a, double b) {
  faultrt::count(Op::Min);
  return pxlrt::core::min(a, b);
}
int32_t rt_round(double x) {
  faultrt::count(Op::Round);
  const double below = std::floor(x);
  // NaN and infinities leave here too, because their difference is NaN, which is unequal to 0.5.
  if (x - below != 0.5) return pxlrt::core::round(x);  // not an exact half
  // For 2.5, below is 2: up gives 3, down 2 and to-even 2. For -2.5, below is -3: up gives -2,
  // down -3 and to-even -2, as fmod(-3, 2) is -1. Whole numbers are still passed to the core, so
  // it makes the conversion to int32_t in each mode.
  switch (faultrt::state().halves) {
    case faultrt::Halves::AwayFromZero: break;
    case faultrt::Halves::Up: return pxlrt::core::round(below + 1.0);
    case faultrt::Halves::Down: return pxlrt::core::round(below);
    case faultrt::Halves::ToEven:
      return pxlrt::core::round(std::fmod(below, 2.0) == 0.0 ? below : below + 1.0);
  }
  return pxlrt::core::round(x);
}
int32_t rt_floor(double x) {
  faultrt::count(Op::Floor);
  return pxlrt::core::floor(x);
}
int32_t rt_epsilonEqual(double a, double b, double tolerance) {
  faultrt::count(Op::EpsilonEqual);
  return pxlrt::core::epsilonEqual(a, b, tolerance);
}

int32_t rt_byteVectorCreate(rt_ByteVector* vector, int64_t count) {
  std::int32_t failure = 0;
  if (faultrt::injected(Op::ByteVectorCreate, &failure)) {
    // An injected failure leaves an empty vector, not uninitialised fields, for the caller's
    // cleanup to meet.
    vector->data = nullptr;
    vector->size = 0;
    return failure;
  }
  const std::int32_t s = pxlrt::core::byteVectorCreate(vector, count);
  // Only a successful creation counts as live, to be matched by one successful destroy.
  if (s >= 0) {
    ++faultrt::state().liveVectors;
    faultrt::state().createdSizes.push_back(count);
  }
  return s;
}

int32_t rt_byteVectorData(rt_ByteVector* vector, uint8_t** data) {
  std::int32_t failure = 0;
  // The caller's data pointer is left unwritten on an injected failure.
  if (faultrt::injected(Op::ByteVectorData, &failure)) return failure;
  return pxlrt::core::byteVectorData(vector, data);
}

int32_t rt_byteVectorDestroy(void* vector) {
  std::int32_t failure = 0;
  if (faultrt::injected(Op::ByteVectorDestroy, &failure)) {
    // Release anyway so the test itself does not leak; report the failure.
    if (pxlrt::core::byteVectorDestroy(vector) >= 0) --faultrt::state().liveVectors;
    return failure;
  }
  const std::int32_t s = pxlrt::core::byteVectorDestroy(vector);
  // A destroy the core rejects leaves the count as it was, so the vector still shows as live.
  if (s >= 0) --faultrt::state().liveVectors;
  return s;
}

int32_t rt_runCleanups(rt_CleanupEntry* entries, int32_t* count, int32_t* status,
                       int32_t limit) {
  faultrt::count(Op::RunCleanups);
  // The entries are noted before the core runs them, because it receives both the list and the
  // count by pointer and may change them.
  std::vector<faultrt::SeenEntry> seen;
  for (int32_t i = 0; i < *count; ++i)
    seen.push_back({entries[i].ordinal, entries[i].kind,
                    entries[i].destroy == &rt_byteVectorDestroy});
  faultrt::state().cleanupRuns.push_back(std::move(seen));
  return pxlrt::core::runCleanups(entries, count, status, limit);
}

int32_t rt_copyBytes(int64_t count, const void* source, void* destination) {
  std::int32_t failure = 0;
  if (faultrt::injected(Op::CopyBytes, &failure)) return failure;
  return pxlrt::core::copyBytes(count, source, destination);
}

int32_t rt_queryCpuFeatures(rt_CpuFeatures* features) {
  std::int32_t failure = 0;
  if (faultrt::injected(Op::QueryCpuFeatures, &failure)) return failure;
  const std::int32_t s = pxlrt::core::queryCpuFeatures(features);
  // Replaces the core's flags with the narrowed ones, so the library's dispatch sees what
  // reportedCpuFlags tells the test.
  features->flags = faultrt::reportedCpuFlags();
  return s;
}

int32_t rt_packRGB16(void* pel, int32_t red, int32_t green, int32_t blue) {
  std::int32_t failure = 0;
  // The pel stays unwritten on an injected failure, as in the 32-bit version below.
  if (faultrt::injected(Op::PackRGB16, &failure)) return failure;
  return pxlrt::core::packRGB16(pel, red, green, blue);
}

int32_t rt_packRGB32(void* pel, int32_t red, int32_t green, int32_t blue) {
  std::int32_t failure = 0;
  if (faultrt::injected(Op::PackRGB32, &failure)) return failure;
  return pxlrt::core::packRGB32(pel, red, green, blue);
}

}  // extern "C"
