// YRandom: the process-wide pseudo-random state that every user of random numbers advances.
//
// The generator is the 48-bit linear congruential step of drand48: a draw replaces the state by
// (state * 0x5DEECE66D + 0xB) mod 2^48 and returns bits 16 to 47 of the new state. The state is
// seeded once at library load from the millisecond timer, so runs differ; tests seed it themselves.
// Random parameter values, new identifiers, randomizers and the expression evaluator's "rand" all
// share it.
//
//   uint32_t v = YRandom::Draw();              // 32 random bits
//   double u = v * (1.0 / 4294967296.0);      // [0, 1)
//
// Any thread may draw at any time: a draw is one atomic compare-exchange of the state, without a
// lock and without allocation, so concurrent draws receive successive values of the one sequence
// (in no defined order) and the state is never torn.
#pragma once

#include <atomic>
#include <cstdint>

class YRandom {
 public:
  static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
  static constexpr uint64_t kIncrement = 0xB;
  static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;

  // The state after one step from state.
  static constexpr uint64_t Next(uint64_t state) noexcept { return (state * kMultiplier + kIncrement) & kMask; }

  // Advances the shared state by one step and returns its bits 16 to 47.
  static uint32_t Draw() noexcept {
    uint64_t state = state_.load(std::memory_order_relaxed);
    uint64_t next = Next(state);
    while (!state_.compare_exchange_weak(state, next, std::memory_order_relaxed)) next = Next(state);
    return static_cast<uint32_t>(next >> 16);
  }

  // The current state, and a seed for tests that need a known sequence (only the low 48 bits
  // matter to the sequence).
  static uint64_t State() noexcept { return state_.load(std::memory_order_relaxed); }
  static void Seed(uint64_t state) noexcept { state_.store(state, std::memory_order_relaxed); }

 private:
  static std::atomic<uint64_t> state_;
};
