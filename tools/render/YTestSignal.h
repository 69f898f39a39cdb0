// The render tool's built-in test signal: one deterministic stereo file (the same samples on both
// channels) whose sections the render report measures. At any rate it holds, in order:
//
//   1 calibration   1 kHz at -18 dBFS, 1.5 s
//   2 response      sines at 1/6 octave from 20 Hz (60 steps, up to 18.4 kHz) at -30 dBFS, 50 ms each;
//                   a step at or above 0.45 x the rate stays silent, so the layout never depends on it
//   3 staircase     1 kHz from -60 to 0 dBFS in 3 dB steps of 0.25 s (21 steps)
//   4 bursts        1 kHz at -30 dBFS: 3 s to settle after the staircase's 0 dBFS, a 50 ms burst
//                   at -10 dBFS, 1.5 s, a 1 s burst at -10 dBFS, 1.5 s
//   5 side chain    50 Hz at -60 dBFS (the reference), 50 Hz at -10 dBFS, then 1 kHz at -10 dBFS,
//                   each 0.5 s
//   6 noise         pink noise at -20 dBFS RMS, 2 s, from a fixed seed of its own
//
// Section lengths are whole sample counts of the rate (each rounded on its own), and every tone
// starts at phase 0 at its section's (or step's) first sample; the noise repeats in every render.
//
//   YTestSignal signal = MakeTestSignal(48000.0);
//   signal.Start(YTestSignal::kStaircase);   // first frame of section 3
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct YTestSignal {
  enum Section : int32_t { kCalibration, kResponse, kStaircase, kBursts, kSideChain, kNoise, kSectionCount };
  static constexpr int32_t kResponseSteps = 60;
  static constexpr int32_t kStaircaseSteps = 21;
  // The bursts section's parts in ms: the settling time, the short burst, the gap, the long burst
  // and the tail. A compressor that is still releasing from the staircase when a burst comes would
  // time the tail of that release, not the burst's.
  static constexpr int32_t kBurstParts[5] = {3000, 50, 1500, 1000, 1500};

  double rate = 0.0;
  std::vector<float> samples;                           // mono; the file carries it on both channels
  std::array<int64_t, kSectionCount + 1> starts{};      // starts[kSectionCount] is the length

  int64_t Start(Section s) const noexcept { return starts[static_cast<size_t>(s)]; }
  int64_t Length() const noexcept { return starts[kSectionCount]; }
  // The frequency of response step k: 20 Hz x 2^(k / 6).
  static double ResponseFrequency(int32_t k) noexcept;
  // The level of staircase step k in dBFS: -60 + 3 k.
  static double StaircaseLevel(int32_t k) noexcept { return -60.0 + 3.0 * k; }
};

// Refuses (YException) a rate outside 8 kHz ... 768 kHz.
YTestSignal MakeTestSignal(double rate);
