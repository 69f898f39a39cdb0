// The stepped millisecond clock of the window system tests: a test installs TestClock with
// SetMillisecondTimerOverride, sets gNow to its start and moves it by hand. Atomic, since the shared
// message thread reads it as well.
#pragma once

#include <atomic>
#include <cstdint>

namespace gui_test {

inline std::atomic<uint32_t> gNow{0};
inline uint32_t TestClock() noexcept { return gNow.load(); }

}  // namespace gui_test
