// The moving average over a 0.4-second window at 48 kHz (19200 samples), 512-sample blocks of squared
// noise: Process and Push in ns per sample, each next to a plain loop doing the same per-sample work
// (one load and one store of the ring, two double additions, and for Process the mean written out).
// The plain loops' running sums are chains of dependent double additions, bound by their latency;
// Process takes the window's changes a chunk at a time and carries its sum once per four samples.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YMovingAverage.h"

namespace {

constexpr int32_t kWindow = 19200;
using bench_dsp::kBlock;

std::vector<float> Squares(int32_t n, uint32_t seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    const float s = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
    x = s * s;
  }
  return v;
}

void SetPerSample(benchmark::State& state) {
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MovingAverageProcess(benchmark::State& state) {
  YMovingAverage average;
  average.SetLength(kWindow);
  const std::vector<float> in = Squares(kBlock, 1);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    average.Process(in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  SetPerSample(state);
}

void MovingAveragePush(benchmark::State& state) {
  YMovingAverage average;
  average.SetLength(kWindow);
  const std::vector<float> in = Squares(kBlock, 2);
  for (auto _ : state) {
    average.Push(in.data(), kBlock);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(average.GetSum());
  SetPerSample(state);
}

// The yardsticks: the same ring and running sum written as a bare loop.
void PlainLoopProcess(benchmark::State& state) {
  std::vector<float> ring(kWindow, 0.0f);
  const std::vector<float> in = Squares(kBlock, 1);
  std::vector<float> out(kBlock);
  int32_t position = 0;
  double sum = 0.0;
  const float scale = 1.0f / kWindow;
  for (auto _ : state) {
    for (int32_t i = 0; i < kBlock; ++i) {
      const float v = in[static_cast<size_t>(i)];
      const float old = ring[static_cast<size_t>(position)];
      ring[static_cast<size_t>(position)] = v;
      sum = static_cast<double>(v) + (sum - static_cast<double>(old));
      out[static_cast<size_t>(i)] = static_cast<float>(sum) * scale;
      if (++position == kWindow) position = 0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPerSample(state);
}

void PlainLoopPush(benchmark::State& state) {
  std::vector<float> ring(kWindow, 0.0f);
  const std::vector<float> in = Squares(kBlock, 2);
  int32_t position = 0;
  double sum = 0.0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kBlock; ++i) {
      const float v = in[static_cast<size_t>(i)];
      const float old = ring[static_cast<size_t>(position)];
      ring[static_cast<size_t>(position)] = v;
      sum = sum + (static_cast<double>(v) - static_cast<double>(old));
      if (++position == kWindow) position = 0;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
  SetPerSample(state);
}

}  // namespace

BENCHMARK(MovingAverageProcess);
BENCHMARK(PlainLoopProcess);
BENCHMARK(MovingAveragePush);
BENCHMARK(PlainLoopPush);
