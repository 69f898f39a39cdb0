// ParameterRaceHost: what a plug-in validator does to a plug-in's parameters from two threads at
// once. The calling thread plays the host's audio thread: every block it sets a value (a new one
// each block) and processes. A second thread plays the host's GUI thread and reads values and texts
// nonstop until the blocks are done. The format's own steps are the caller's two functions; each
// answers an empty text, or what went wrong, and the host keeps the first complaint of each side,
// so a test ends with plain assertions.
//
//   ParameterRaceHost race;
//   race.Run(2000,
//            [&](int32_t block, double value) { /* set value, process one block */ return std::string(); },
//            [&] { /* read values and texts once */ return std::string(); });
//   EXPECT_EQ(race.audioProblem, "");
//   EXPECT_EQ(race.readProblem, "");
//
// The values set are k / 1024 for k = 1 ... 1000 in turn: exact in float and double, never 0, so a
// read can tell a value the host set from one nobody set (IsSetValue).
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "support/YProgressWatchdog.h"

class ParameterRaceHost {
 public:
  // The value the audio thread sets in block.
  static double ValueOfBlock(int32_t block) noexcept { return static_cast<double>(block % 1000 + 1) / 1024.0; }
  // True for a value ValueOfBlock gives for some block.
  static bool IsSetValue(double value) noexcept {
    const double k = value * 1024.0;
    return k >= 1.0 && k <= 1000.0 && k == std::floor(k);
  }

  // Starts the reader, waits for its first read (so the two really overlap), runs blocks blocks on
  // this thread, then stops and joins the reader. Keeps going after a complaint, so the reader's
  // count stays meaningful. Each block and each read round is a step of a watchdog, which fails a
  // run whose threads are stuck in each other's locks instead of letting it hang.
  template <class SetAndProcess, class ReadOnce>
  void Run(int32_t blocks, SetAndProcess&& setAndProcess, ReadOnce&& readOnce) {
    std::atomic<bool> stop{false};
    std::atomic<int64_t> reads{0};
    YProgressWatchdog watchdog("a validator's race", {"audio thread", "reading thread"});
    std::thread reader([&] {
      while (!stop.load(std::memory_order_acquire)) {
        std::string problem = readOnce();
        if (!problem.empty() && readProblem.empty()) readProblem = std::move(problem);
        reads.fetch_add(1, std::memory_order_release);
        watchdog.Advance(1);
      }
      watchdog.Done(1);
    });
    while (reads.load(std::memory_order_acquire) == 0) std::this_thread::yield();
    for (int32_t block = 0; block < blocks; ++block) {
      std::string problem = setAndProcess(block, ValueOfBlock(block));
      if (!problem.empty() && audioProblem.empty()) audioProblem = "block " + std::to_string(block) + ": " + problem;
      watchdog.Advance(0);
    }
    stop.store(true, std::memory_order_release);
    reader.join();
    watchdog.Done(0);
    readCount = reads.load(std::memory_order_acquire);
  }

  // The first complaint of each side (empty: none), and how many read rounds the reader made.
  std::string audioProblem;
  std::string readProblem;
  int64_t readCount = 0;
};
