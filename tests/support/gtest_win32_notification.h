// GoogleTest's Notification for MinGW GCC with the win32 thread model, which
// has no std::mutex or std::condition_variable for GoogleTest's own version.
// Put ahead of every GoogleTest header (with GTEST_HAS_NOTIFICATION_ set) so
// that GoogleTest keeps its Win32 locking and thread support. Only
// GoogleTest's thread helper waits on it (the tests here never do), so a
// wait that spins is enough.
#pragma once

#include <atomic>

namespace testing::internal {

// Lets a controller thread hold newly created threads until it notifies.
class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true, std::memory_order_release); }
  void WaitForNotification() {
    while (!notified_.load(std::memory_order_acquire)) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
