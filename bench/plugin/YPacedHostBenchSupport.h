// Shared by the paced-host benchmarks: a host loop that calls a plug-in once per simulated audio
// cycle, sleeping until the cycle is due, with the caches evicted before each call (another 16 MB
// of work runs between two cycles in a real host), and a pass-through of the same shape beside it.
// What a warm loop hides shows here: every cache line and code page the block touches is a miss.
// The sleep weighs as much as the eviction: the processor the thread wakes on (on a virtual machine
// above all) has run other work meanwhile, so even the translation entries are gone, and each
// distinct page the block reaches costs a walk.
//
// Each call is timed on its own (manual time, so the eviction and the sleep stay outside); the
// reported time is the mean call, and the counters give the median call in microseconds and per
// frame, which a stray interrupt does not move.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

namespace bench_plugin {

constexpr double kPacedRate = 48000.0;
constexpr int64_t kPacedCycles = 240;
constexpr size_t kEvictionBytes = size_t{16} << 20;

// Stereo host buffers, 64-byte aligned and apart, with a steady input signal.
class PacedBuffers {
 public:
  explicit PacedBuffers(int32_t frames) : frames_(frames), storage_(static_cast<size_t>(frames + 16) * 4 + 16, 0.0f) {
    float* base = storage_.data();
    base += (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64 / sizeof(float);
    const size_t stride = static_cast<size_t>(frames + 16);
    for (int32_t c = 0; c < 2; ++c) {
      inputs[c] = base + stride * static_cast<size_t>(c);
      outputs[c] = base + stride * static_cast<size_t>(c + 2);
      std::fill(inputs[c], inputs[c] + frames, 0.25f * static_cast<float>(c + 1));
    }
  }
  int32_t Frames() const noexcept { return frames_; }
  float* inputs[2] = {};
  float* outputs[2] = {};

 private:
  int32_t frames_;
  std::vector<float> storage_;
};

// Writes every line of a block larger than the last-level cache of the machines we measure on.
class CacheEvictor {
 public:
  CacheEvictor() : block_(kEvictionBytes, 1) {}
  void Evict() noexcept {
    ++round_;
    std::memset(block_.data(), static_cast<int>(round_), block_.size());
    benchmark::DoNotOptimize(block_.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<unsigned char> block_;
  unsigned round_ = 0;
};

// The pass-through inside the benchmark program: a call through a pointer that copies each input
// channel to its output. The pass-through a host measures plug-ins against is a module of its own
// (bench/passthrough), entered the way the block's module is; the benchmarks time both.
using PacedBlock = void (*)(void* self, float** inputs, float** outputs, int32_t frames);

[[gnu::noinline]] inline void PassThroughBlock(void* self, float** inputs, float** outputs, int32_t frames) {
  benchmark::DoNotOptimize(self);
  for (int32_t c = 0; c < 2; ++c) std::memcpy(outputs[c], inputs[c], static_cast<size_t>(frames) * sizeof(float));
}

inline double MedianOf(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// One benchmark's host loop: warm-up cycles, then state's iterations (kPacedCycles), each one cache
// eviction, a sleep until the cycle is due and one timed call of block. With beside, every iteration
// also runs the pass-through in a cycle of its own, on buffers of its own: the two then share the
// machine's moments (other work, frequency), and pass_median_us and ratio compare them in one run.
// With modulePass as well (a call of the pass-through module through the same host code as the
// block's module), a third cycle times it: module_pass_median_us and module_ratio.
template <typename Block, typename ModulePass = std::nullptr_t>
void RunPacedHost(benchmark::State& state, int32_t frames, Block&& block, bool beside = false,
                  ModulePass&& modulePass = nullptr) {
  using Clock = std::chrono::steady_clock;
  constexpr bool kWithModule = !std::is_null_pointer_v<std::decay_t<ModulePass>>;
  CacheEvictor evictor;
  PacedBuffers passBuffers(frames);
  PacedBlock volatile pass = &PassThroughBlock;
  const auto cycle = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames / kPacedRate));
  for (int32_t warm = 0; warm < 8; ++warm) {
    block();
    if constexpr (kWithModule) modulePass();
  }
  std::vector<double> calls;
  std::vector<double> passCalls;
  std::vector<double> moduleCalls;
  calls.reserve(static_cast<size_t>(state.max_iterations));
  passCalls.reserve(static_cast<size_t>(state.max_iterations));
  moduleCalls.reserve(static_cast<size_t>(state.max_iterations));
  Clock::time_point due = Clock::now();
  // One cycle: the eviction, the sleep until it is due, and the call's own time.
  auto timedCycle = [&](auto&& call) {
    evictor.Evict();
    due += cycle;
    std::this_thread::sleep_until(due);
    const Clock::time_point start = Clock::now();
    call();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    const double seconds = timedCycle(block);
    state.SetIterationTime(seconds);
    calls.push_back(seconds);
    if (!beside) continue;
    passCalls.push_back(timedCycle([&] { pass(nullptr, passBuffers.inputs, passBuffers.outputs, frames); }));
    if constexpr (kWithModule) moduleCalls.push_back(timedCycle(modulePass));
  }
  if (calls.empty()) return;
  const double median = MedianOf(calls);
  state.counters["median_us"] = median * 1e6;
  state.counters["median_ns_per_frame"] = median * 1e9 / frames;
  if (passCalls.empty()) return;
  const double passMedian = MedianOf(passCalls);
  state.counters["pass_median_us"] = passMedian * 1e6;
  state.counters["ratio"] = median / passMedian;
  if (moduleCalls.empty()) return;
  const double moduleMedian = MedianOf(moduleCalls);
  state.counters["module_pass_median_us"] = moduleMedian * 1e6;
  state.counters["module_ratio"] = median / moduleMedian;
}

}  // namespace bench_plugin
