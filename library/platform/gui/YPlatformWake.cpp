/*
 * Wakes a thread blocked in poll by making an eventfd readable: Signal adds to its counter, and
 * Wait polls it beside the caller's descriptors and reads the counter back to zero. Without an
 * eventfd, an atomic flag checked about every millisecond takes its place.
 */
#include "platform/gui/YPlatformWake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

YPlatformWake::YPlatformWake() noexcept : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

YPlatformWake::~YPlatformWake() {
  if (fd_ >= 0) close(fd_);
}

void YPlatformWake::Signal() noexcept {
  if (fd_ < 0) {
    fallbackSignal_.store(true, std::memory_order_release);
    return;
  }
  const uint64_t one = 1;
  // EAGAIN means the counter is saturated, which is still a pending signal.
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

bool YPlatformWake::Wait(const int* descriptors, int32_t count, int32_t timeoutMs) noexcept {
  if (fd_ < 0) {
    // Without an eventfd: poll the flag in short sleeps (the limit is kept, a signal is seen late).
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (fallbackSignal_.exchange(false, std::memory_order_acq_rel)) {
        wakes_.fetch_add(1, std::memory_order_relaxed);
        return true;
      }
      // The flag is tested before the clock, so a limit of 0 still picks up a waiting signal. With
      // a negative limit, end is ignored.
      if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  constexpr int32_t kMaxDescriptors = 15;
  pollfd fds[kMaxDescriptors + 1];
  fds[0] = {fd_, POLLIN, 0};
  int n = 1;
  for (int32_t i = 0; i < count && i < kMaxDescriptors; ++i) fds[n++] = {descriptors[i], POLLIN, 0};
  int result;
  do {
    result = poll(fds, static_cast<nfds_t>(n), timeoutMs < 0 ? -1 : timeoutMs);
  } while (result < 0 && errno == EINTR);
  // False covers the time limit, a failed poll and input on the caller's descriptors alone.
  if (result <= 0 || (fds[0].revents & POLLIN) == 0) return false;
  uint64_t value = 0;
  // One read takes the whole counter: three Signals before it make one wake.
  while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
  wakes_.fetch_add(1, std::memory_order_relaxed);
  return true;
}
