// The per-call cleanup list: every function that creates scratch byte
// vectors keeps a status, a count of registrations and an entry array, and
// releases everything through rt_runCleanups on every exit.
//
// withCleanupList<N>(body) is the only way the library uses it: the body
// creates vectors through the list and returns a status; whatever it
// returns, the list runs rt_runCleanups and the status variable's value
// afterwards is the result. No exit can skip the release.
#pragma once

#include <cstdint>
#include <utility>

#include "frame/runtime.h"
#include "frame/status.h"

namespace pxl::frame {

template <int N>
class CleanupList {
  static_assert(N >= 1, "a cleanup list holds at least one vector");

 public:
  CleanupList() = default;
  CleanupList(const CleanupList&) = delete;
  CleanupList& operator=(const CleanupList&) = delete;

  // Safety net only: withCleanupList always runs the list first.
  ~CleanupList() { run(); }

  // Creates a vector of `count` bytes, registers it at once, and obtains its
  // data pointer. Returns false (status stored) when either runtime call
  // fails; a vector whose creation failed is not registered.
  bool create(std::int64_t count, std::uint8_t** data) noexcept {
    rt_ByteVector& vector = vectors_[count_];
    if (!ok(rt_byteVectorCreate(&vector, count))) return false;
    entries_[count_] = rt_CleanupEntry{count_, RT_CLEANUP_KIND_DESTROY,
                                       &vector, &rt_byteVectorDestroy};
    ++count_;
    return ok(rt_byteVectorData(&vector, data));
  }

  // Stores a support-runtime status; false when it is negative.
  bool ok(std::int32_t runtimeStatus) noexcept {
    status_ = runtimeStatus;
    return !failed(runtimeStatus);
  }

  // The status stored by the last failing runtime call.
  Status status() const noexcept { return fromRuntime(status_); }

  // Stores the body's result and releases every registered vector; returns
  // the status variable as rt_runCleanups leaves it.
  Status finish(Status bodyStatus) noexcept {
    status_ = static_cast<std::int32_t>(bodyStatus);
    run();
    return fromRuntime(status_);
  }

 private:
  void run() noexcept {
    if (ran_) return;
    ran_ = true;
    rt_runCleanups(entries_, &count_, &status_, -1);
  }

  std::int32_t status_ = 0;
  std::int32_t count_ = 0;
  // Left unset: entry i and vector i are written by create before anything
  // reads them, and the runtime reads only the first count_ entries.
  // Clearing them would cost every call a few dozen cycles.
  rt_CleanupEntry entries_[N];
  rt_ByteVector vectors_[N];
  bool ran_ = false;
};

// Runs `body(list)` with a fresh cleanup list of N slots and returns the
// status left after the list has run.
template <int N, typename Body>
Status withCleanupList(Body&& body) {
  CleanupList<N> list;
  const Status bodyStatus = std::forward<Body>(body)(list);
  return list.finish(bodyStatus);
}

}  // namespace pxl::frame
