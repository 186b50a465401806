// Control of the test runtime: a second implementation of the rt_
// interface, linked with the library objects into the failure-path tests.
// A test can make the n-th call of an operation fail with a chosen status,
// narrow the processor-feature flags, and count calls and releases.
#pragma once

#include <cstdint>
#include <vector>

#include "pxl/pxlrt.h"

namespace faultrt {

enum class Op {
  ByteVectorCreate,
  ByteVectorData,
  ByteVectorDestroy,
  RunCleanups,
  CopyBytes,
  QueryCpuFeatures,
  PackRGB16,
  PackRGB32,
  Round,
  Floor,
  Min,
  Max,
  EpsilonEqual,
  Count
};

// Forgets faults and counters; CPU flags back to what the machine has
// (within PXLRT_CPU_MASK).
void reset();
// The n-th call (1-based, counted from now) of `op` returns `status` without
// doing its work. Only operations that return a status can fail.
void failNth(Op op, int n, std::int32_t status);
// Calls of `op` since the last reset.
int calls(Op op);
// Byte vectors created and not yet destroyed.
int liveVectors();
// Vectors created successfully since the last reset, with their sizes.
const std::vector<std::int64_t>& createdSizes();
// The query reports the machine's flags, as PXLRT_CPU_MASK narrows them,
// restricted further to `mask`.
void setCpuFlagMask(std::uint32_t mask);
// The flags the query reports now.
std::uint32_t reportedCpuFlags();

// How rt_round rounds exact halves (every other value goes to the nearest
// integer): away from zero as the real runtime does (the default after a
// reset), up, down, or to even. A library that honours the runtime's
// choice gives each mode's own results.
enum class Halves { AwayFromZero, Up, Down, ToEven };
void setRoundHalves(Halves halves);

// What each rt_runCleanups call saw: the entries it was given, as
// (ordinal, kind, destroy is rt_byteVectorDestroy).
struct SeenEntry {
  std::int32_t ordinal;
  std::int32_t kind;
  bool destroysByteVector;
};
const std::vector<std::vector<SeenEntry>>& cleanupRuns();

}  // namespace faultrt
