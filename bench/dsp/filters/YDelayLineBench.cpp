// The delay line in 512-sample blocks at lengths 1, 10, 300 and 48000: Process and ProcessInPlace in
// ns per sample, next to two memcpy calls of the block (what the copy paths amount to: read the
// delayed block out of the ring, write the new one in). Lengths below 16 go sample by sample.
// Also SetLength stretching a 100000-sample history to 100001 samples and back, and no allocation in
// the block loops (the "allocs/block" counter must read 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "YBenchAllocations.h"
#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YDelayLine.h"

namespace {

using bench_dsp::kBlock;

std::vector<float> Noise(int32_t n, uint32_t seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
  }
  return v;
}

void SetCounters(benchmark::State& state, int64_t allocations) {
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/block"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void DelayLineProcess(benchmark::State& state) {
  YDelayLine line;
  line.SetLength(static_cast<int32_t>(state.range(0)));
  const std::vector<float> in = Noise(kBlock, 1);
  std::vector<float> out(kBlock);
  line.Process(in.data(), out.data(), kBlock);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    line.Process(in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, BenchAllocationCount() - before);
}

void DelayLineProcessInPlace(benchmark::State& state) {
  YDelayLine line;
  line.SetLength(static_cast<int32_t>(state.range(0)));
  std::vector<float> buffer = Noise(kBlock, 2);
  line.ProcessInPlace(buffer.data(), kBlock);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    line.ProcessInPlace(buffer.data(), kBlock);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, BenchAllocationCount() - before);
}

// The yardstick: the delayed block copied out of a ring and the new block copied in.
void TwoMemcpy(benchmark::State& state) {
  std::vector<float> ring(48000, 0.0f);
  const std::vector<float> in = Noise(kBlock, 3);
  std::vector<float> out(kBlock);
  size_t position = 0;
  for (auto _ : state) {
    std::memcpy(out.data(), ring.data() + position, kBlock * sizeof(float));
    std::memcpy(ring.data() + position, in.data(), kBlock * sizeof(float));
    position = position + 2 * kBlock <= ring.size() ? position + kBlock : 0;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, 0);
}

// Stretching a 100000-sample history by one sample and squeezing it back: two ResampleLinear passes
// over the whole history (and the rotation that puts the oldest sample first) per iteration.
void DelayLineSetLength(benchmark::State& state) {
  YDelayLine line;
  line.SetLength(100000);
  const std::vector<float> in = Noise(100000, 4);
  std::vector<float> out(in.size());
  line.Process(in.data(), out.data(), 99999);  // the oldest sample away from slot 0
  line.SetLength(100001);
  line.SetLength(100000);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    line.SetLength(100001);
    line.SetLength(100000);
    benchmark::ClobberMemory();
  }
  state.counters["us/resample"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2.0 / 1e6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
}

}  // namespace

BENCHMARK(DelayLineProcess)->Arg(1)->Arg(10)->Arg(300)->Arg(48000);
BENCHMARK(DelayLineProcessInPlace)->Arg(1)->Arg(10)->Arg(300)->Arg(48000);
BENCHMARK(TwoMemcpy);
BENCHMARK(DelayLineSetLength);
