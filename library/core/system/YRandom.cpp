#include "core/system/YRandom.h"

#include <chrono>

namespace {

// The millisecond timer of the machine (CLOCK_MONOTONIC, kept to its low 32 bits) when the library
// is loaded.
uint64_t LoadTimeSeed() noexcept {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

// Zero until the seed below runs, like any static; the seed runs before the library's first entry.
constinit std::atomic<uint64_t> YRandom::state_{0};

namespace {
[[maybe_unused]] const bool gRandomSeeded = (YRandom::Seed(LoadTimeSeed()), true);
}  // namespace
