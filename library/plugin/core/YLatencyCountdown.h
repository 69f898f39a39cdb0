// YLatencyCountdown: the samples left before the plug-in looks at its latency again. A parameter
// that changes the latency (a look-ahead, a compander attack) arms it; the end of every block counts
// it down, and once it runs out the plug-in checks. A run of changes, each restarting the countdown,
// leads to one check.
//
//   countdown.Set(12000);                  // a quarter of a second at 48 kHz
//   if (countdown.CountDown(n)) {          // the end of a block of n samples
//     if (!check()) countdown.Decline();   // the next block tries again
//   }
//
// -1 means no check pending (the start value). The plug-in (YAudioPlugin) owns it as a plain member
// among the fields every block reads.
// Threads: written by the audio thread (the block step, the check, a cancel) and by the thread that
// changed a parameter (through the plug-in's latency event): relaxed atomic loads and stores, each
// replacing the whole value, and the block's own steps by compare-and-swap, so a value another
// thread stores meanwhile wins. No lock.
#pragma once

#include <atomic>
#include <cstdint>

class YLatencyCountdown {
 public:
  int32_t Get() const noexcept { return samples_.load(std::memory_order_relaxed); }
  void Set(int32_t samples) noexcept { samples_.store(samples, std::memory_order_relaxed); }

  // A countdown of 0 or more loses sampleCount; true when this made it fall below 0, so the check
  // is due now. Nothing for a countdown of -1, a negative sampleCount, or a countdown re-armed by
  // another thread between the load and the store (its value is kept, and the next block counts it).
  bool CountDown(int32_t sampleCount) noexcept {
    int32_t countdown = samples_.load(std::memory_order_relaxed);
    if (countdown < 0 || sampleCount < 0) return false;
    const int32_t left = sampleCount > countdown ? -1 : countdown - sampleCount;
    if (!samples_.compare_exchange_strong(countdown, left, std::memory_order_relaxed)) return false;
    return left < 0;
  }
  // The due check declined: the countdown CountDown left at -1 becomes 0, so the next block's step
  // checks again; a countdown re-armed meanwhile is kept.
  void Decline() noexcept {
    int32_t expected = -1;
    samples_.compare_exchange_strong(expected, 0, std::memory_order_relaxed);
  }

 private:
  std::atomic<int32_t> samples_{-1};
};
