// The tuner's block feed at 48 kHz in 512-sample mono blocks, in ns per sample ("ns_per_sample"):
// the single-pitch detector alone and the poly-tuner alone, on a harmonic-rich tone. "allocations"
// counts operator new calls per block: the feed allocates nothing.
//
// BM_TunerGuiWait: the GUI thread's calls while another thread feeds flat out (a block, then at once
// the next one), one call per iteration with a millisecond between calls as a GUI's tick leaves.
// Argument 0 the frequent calls (ApplySettings then GetNote), 1 a reconfiguration's hold of the feed
// lock. "former" the former protocol, reproduced here: the analysis and every GUI call under one
// plain lock that the feed only tries; "tuner" YTuner's feed and calls. Counters in microseconds:
// the longest call, its 99th percentile and median, and the feed's longest block. A starved former
// call would wait for ever, so the feed runs flat out for at most 4 s per run and then a millisecond
// apart ("feed_paused" 1): a longest call near 4e6 us waited until that pause.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

#include "YBenchAllocations.h"
#include "analysis/tuner/YTuner.h"

namespace {

constexpr int32_t kBlock = 512;

std::vector<float> HarmonicTone() {
  std::vector<float> x(48000);
  for (size_t i = 0; i < x.size(); ++i) {
    double v = 0.0;
    for (int32_t h = 1; h <= 12; ++h) v += 0.4 / h * std::sin(2.0 * std::numbers::pi * 110.0 * h * static_cast<double>(i) / 48000.0);
    x[i] = static_cast<float>(v);
  }
  return x;
}

void RunFeed(benchmark::State& state, bool pitch, bool poly) {
  YTuner tuner;
  YLock unused;
  tuner.settings.TunerEnabled = pitch;
  tuner.settings.PolyTunerEnabled = poly;
  tuner.Setup(unused, 48000.0);
  tuner.detector.ApplySettings();
  const std::vector<float> x = HarmonicTone();
  const size_t blocks = x.size() / kBlock;
  for (size_t b = 0; b < blocks; ++b) YTunerFeed(tuner, x.data() + b * kBlock, kBlock);  // warm up
  size_t at = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YTunerFeed(tuner, x.data() + at * kBlock, kBlock);
    at = (at + 1) % blocks;
  }
  ReportAllocations(state, before);
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PitchDetectorFeed(benchmark::State& state) { RunFeed(state, true, false); }
void BM_PolyTunerFeed(benchmark::State& state) { RunFeed(state, false, true); }

BENCHMARK(BM_PitchDetectorFeed);
BENCHMARK(BM_PolyTunerFeed);

// The former protocol's three holds of its one lock, on a tuner whose own feed lock stays unused.
struct FormerTuner {
  YTuner tuner;
  YLock lock;

  void Feed(const float* samples, int32_t count) {
    if (!lock.Lock(false)) return;
    tuner.detector.Process(samples, count);
    tuner.poly.Process(samples, count);
    lock.Unlock();
  }
  void ApplySettings() {
    const YPitchDetectorSettings& s = tuner.settings;
    YScopedLock hold(lock);
    YSpectralFrameSettings& a = tuner.detector.settings;
    a.minFrequency = s.MinFrequency;
    a.maxFrequency = s.MaxFrequency;
    a.ComputeBinRange();
    a.peakMethod = s.PitchDetectionMode;
  }
  double GetFrequency() {
    YScopedLock hold(lock);
    return tuner.detector.settings.detectedFrequency;
  }
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

void BM_TunerGuiWait(benchmark::State& state, bool former) {
  const bool reconfigure = state.range(0) == 1;
  FormerTuner old;
  YTuner& tuner = old.tuner;
  YLock unused;
  tuner.Setup(unused, 48000.0);
  tuner.detector.ApplySettings();
  const std::vector<float> x = HarmonicTone();
  const size_t blocks = x.size() / kBlock;
  std::atomic<bool> stop{false};
  std::atomic<bool> paused{false};
  double longestBlock = 0.0;
  std::thread feed([&] {
    const auto start = std::chrono::steady_clock::now();
    size_t at = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      const auto begin = std::chrono::steady_clock::now();
      if (former) {
        old.Feed(x.data() + at * kBlock, kBlock);
      } else {
        YTunerFeed(tuner, x.data() + at * kBlock, kBlock);
      }
      const auto end = std::chrono::steady_clock::now();
      longestBlock = std::max(longestBlock, std::chrono::duration<double, std::micro>(end - begin).count());
      at = (at + 1) % blocks;
      if (end - start > std::chrono::seconds(4)) {
        paused.store(true, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  std::vector<double> waits;
  double f = 0.0, d = 0.0;
  YString text;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto begin = std::chrono::steady_clock::now();
    if (reconfigure) {
      YScopedLock hold(former ? static_cast<YLockable&>(old.lock) : static_cast<YLockable&>(tuner.detector.GetLock()));
      benchmark::ClobberMemory();
    } else if (former) {
      old.ApplySettings();
      benchmark::DoNotOptimize(old.GetFrequency());
    } else {
      tuner.detector.ApplySettings();
      benchmark::DoNotOptimize(tuner.detector.GetNote(f, d, text));
    }
    waits.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
  }
  stop.store(true);
  feed.join();
  state.counters["longest_us"] = Percentile(waits, 1.0);
  state.counters["p99_us"] = Percentile(waits, 0.99);
  state.counters["median_us"] = Percentile(waits, 0.5);
  state.counters["longest_block_us"] = longestBlock;
  state.counters["feed_paused"] = paused.load() ? 1.0 : 0.0;
}

void BM_TunerGuiWaitFormer(benchmark::State& state) { BM_TunerGuiWait(state, true); }
void BM_TunerGuiWaitTuner(benchmark::State& state) { BM_TunerGuiWait(state, false); }

BENCHMARK(BM_TunerGuiWaitFormer)->Arg(0)->Arg(1)->Iterations(500)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TunerGuiWaitTuner)->Arg(0)->Arg(1)->Iterations(500)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
