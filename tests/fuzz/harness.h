// The checks every fuzz target makes, around the conversion it calls: the
// one preamble of the targets. A target decodes its arguments (Input),
// returns early through rejected() when they fail a check, maps its source
// (makeSource) and destinations (Destinations::addPlanes), builds the
// model's bytes and hands both to runAgainstModel (or runVariants), then
// runWithFault.
//
//   - A call whose arguments fail a check gets pointers at which every
//     access faults; it must return that check's status under every
//     variant, consult no hook and create no scratch.
//   - Otherwise the source is filled, sealed read-only, and the call runs
//     under every variant with its destinations filled with a canary: it
//     must return statusOk, change no accessible byte outside the documented
//     rows and release all scratch; the target compares the rows written.
//   - Finally the call runs once more with one support-runtime operation
//     failing: the status must be statusOk (the operation was not reached)
//     or that failure unchanged, nothing outside the rows may change and all
//     scratch must be released.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "fault_runtime.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_memory.h"
#include "pxl/pxl.h"
#include "variants.h"

namespace pxlfuzz {

// One canary per variant, so that a byte left unwritten in one run and
// written in another cannot pass as equal.
inline std::uint8_t canaryFor(std::size_t variant) {
  static constexpr std::uint8_t kCanaries[] = {0xA5, 0x5A, 0xC3, 0x3C, 0x96, 0x69, 0x0F, 0xF0};
  return kCanaries[variant % sizeof kCanaries];
}

// Destination buffers of one call.
class Destinations {
 public:
  // Adds a buffer of `rows` rows of `rowBytes`, `strideBytes` apart; false
  // when it is over the budget.
  bool add(std::int32_t rows, std::int64_t strideBytes, std::int64_t rowBytes, GuardAt align) {
    buffers_.push_back(std::make_unique<GuardedBuffer>());
    return mapRows(*buffers_.back(), rows, strideBytes, rowBytes, align);
  }
  std::uint8_t* data(std::size_t i) const { return buffers_[i]->data(); }
  GuardedBuffer& operator[](std::size_t i) const { return *buffers_[i]; }
  std::size_t size() const { return buffers_.size(); }

  // `count` buffers of the same shape, each against the guard the input
  // picks; false when one is over the budget.
  bool addPlanes(Input& in, int count, std::int32_t rows, std::int64_t strideBytes,
                 std::int64_t rowBytes) {
    for (int p = 0; p < count; ++p)
      if (!add(rows, strideBytes, rowBytes, in.flag() ? GuardAt::Start : GuardAt::End)) return false;
    return true;
  }

  void fill(std::uint8_t canary) {
    for (auto& b : buffers_) b->fill(canary);
  }
  // Aborts when a byte outside the written rows changed.
  void checkOutside(std::uint8_t canary, const Variant& v) const {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      const std::int64_t at = buffers_[i]->changedOutside(canary);
      FUZZ_CHECK(at < 0, "destination %zu: byte at offset %lld outside the written rows changed (%s)",
                 i, static_cast<long long>(at), v.name().c_str());
    }
  }
  // The written rows of every buffer, one after the other.
  std::vector<std::uint8_t> written() const {
    std::vector<std::uint8_t> out;
    for (auto& b : buffers_) {
      const auto bytes = b->rowsBytes();
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
  }

 private:
  std::vector<std::unique_ptr<GuardedBuffer>> buffers_;
};

// The index of the first byte where `a` and `b` differ (the shorter size
// when one is a prefix of the other): for the messages of failed checks.
inline std::size_t firstDifference(const std::vector<std::uint8_t>& a,
                                   const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// A call whose arguments fail a check: `call` must return `expected` under
// every variant without consulting the hook or creating scratch.
template <typename Call>
void checkArgumentError(std::uint32_t expected, Call&& call) {
  for (const Variant& v : variants()) {
    enter(v);
    const std::uint32_t s = call();
    FUZZ_CHECK(s == expected, "status 0x%08X, expected 0x%08X (%s)", s, expected, v.name().c_str());
    FUZZ_CHECK(hookCalls().empty(), "a failing call consulted the hook (%s)", v.name().c_str());
    FUZZ_CHECK(faultrt::createdSizes().empty(), "a failing call created scratch (%s)",
               v.name().c_str());
  }
}

// The preamble of a call whose checks fail: when `expected` is not
// statusOk, checks it as checkArgumentError does and returns true (the
// target is done with this input).
template <typename Call>
bool rejected(std::uint32_t expected, Call&& call) {
  if (expected == statusOk) return false;
  checkArgumentError(expected, call);
  return true;
}

// Planes (or rows) one after the other, as Destinations::written() gives
// them.
inline std::vector<std::uint8_t> concatenated(
    std::initializer_list<const std::vector<std::uint8_t>*> parts) {
  std::vector<std::uint8_t> out;
  for (const auto* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}

// The hook saw exactly `names`, in order.
inline void checkHookCalls(const std::vector<const char*>& names, const Variant& v) {
  const auto& calls = hookCalls();
  FUZZ_CHECK(calls.size() == names.size(), "%zu hook calls, expected %zu (%s)", calls.size(),
             names.size(), v.name().c_str());
  std::size_t i = 0;
  for (const char* n : names) {
    FUZZ_CHECK(std::strcmp(calls[i], n) == 0, "hook call %zu with \"%s\", expected \"%s\"", i,
               calls[i], n);
    ++i;
  }
}

// Runs `call` under every variant on `dst` and hands the written rows to
// `check` (variant, its bytes). The call must succeed, change nothing
// outside the rows and release its scratch.
template <typename Call, typename Check>
void runVariants(Destinations& dst, Call&& call, Check&& check) {
  const auto& list = variants();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Variant& v = list[i];
    dst.fill(canaryFor(i));
    enter(v);
    const std::uint32_t s = call();
    FUZZ_CHECK(s == statusOk, "status 0x%08X on valid arguments (%s)", s, v.name().c_str());
    FUZZ_CHECK(faultrt::liveVectors() == 0, "%d scratch vectors left (%s)", faultrt::liveVectors(),
               v.name().c_str());
    dst.checkOutside(canaryFor(i), v);
    check(v, dst.written());
  }
}

// runVariants where every variant must write `model` (what: the output's
// name in messages) and consult the hook exactly with `hookNames`.
template <typename Call>
void runAgainstModel(Destinations& dst, Call&& call, const std::vector<std::uint8_t>& model,
                     const char* what, const std::vector<const char*>& hookNames) {
  runVariants(dst, call, [&](const Variant& v, const std::vector<std::uint8_t>& written) {
    const std::size_t at = firstDifference(written, model);
    FUZZ_CHECK(written == model, "%s differ from the model at byte %zu of %zu (%d, model %d) (%s)",
               what, at, model.size(), at < written.size() ? written[at] : -1,
               at < model.size() ? model[at] : -1, v.name().c_str());
    checkHookCalls(hookNames, v);
  });
}

// The call once more under the machine's widest variant with the n-th call
// of one of `ops` failing. A status other than statusOk must be the
// injected one; `expected` is what a call that never met the fault writes.
template <typename Call>
void runWithFault(Input& in, std::initializer_list<faultrt::Op> ops, Destinations& dst,
                  const std::vector<std::uint8_t>& expected, Call&& call) {
  const faultrt::Op op = ops.begin()[in.byte() % ops.size()];
  const int n = 1 + in.byte() % 12;
  const Variant& v = variants().front();
  dst.fill(0x77);
  enter(v);
  faultrt::failNth(op, n, kInjectedFailure);
  const std::uint32_t s = call();
  FUZZ_CHECK(s == statusOk || s == static_cast<std::uint32_t>(kInjectedFailure),
             "status 0x%08X with call %d of operation %d failing", s, n, static_cast<int>(op));
  FUZZ_CHECK(faultrt::liveVectors() == 0, "%d scratch vectors left after a failure",
             faultrt::liveVectors());
  dst.checkOutside(0x77, v);
  if (s == statusOk)
    FUZZ_CHECK(dst.written() == expected, "a call that met no fault wrote other bytes");
}

}  // namespace pxlfuzz
