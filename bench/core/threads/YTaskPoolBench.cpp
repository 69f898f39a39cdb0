#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/threads/YTaskPool.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes when a worker picked it up.
class StampTask final : public YTask {
 public:
  void Run(YTaskPool&, YWorkerThread*) override { ran = Clock::now(); }
  Clock::time_point ran;
};

// A few hundred cycles of arithmetic: small enough that the pool's own cost shows.
inline uint64_t TinyWork(uint64_t seed) {
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (int i = 0; i < 32; ++i) x ^= (x << 13) ^ (x >> 7) ^ (x << 17);
  return x;
}

class TinyTask final : public YTask {
 public:
  void Run(YTaskPool&, YWorkerThread*) override { result = TinyWork(seed); }
  uint64_t seed = 0;
  uint64_t result = 0;
};

constexpr int kTinyTasks = 100000;
constexpr int kWorkers = 8;

}  // namespace

// From Queue to the start of Run, one empty task at a time, on a pool whose workers sleep.
static void BM_YTaskPoolQueueToRunLatency(benchmark::State& state) {
  YTaskPool pool;
  pool.Start(kWorkers);
  StampTask task;
  std::vector<double> latencies;
  latencies.reserve(1 << 16);
  for (auto _ : state) {
    // Let every worker go back to sleep, so each round measures a wake-up from idle.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const Clock::time_point queued = Clock::now();
    pool.Queue(&task, 2, YReschedule::Yes);
    task.Wait(YBackOff::Spin);
    latencies.push_back(std::chrono::duration<double, std::micro>(task.ran - queued).count());
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  }
}
BENCHMARK(BM_YTaskPoolQueueToRunLatency)->Iterations(2000)->UseRealTime();

static void BM_YTaskPoolTinyTasks(benchmark::State& state) {
  YTaskPool pool;
  pool.Start(kWorkers);
  std::vector<TinyTask> tasks(kTinyTasks);
  for (int i = 0; i < kTinyTasks; ++i) tasks[static_cast<size_t>(i)].seed = static_cast<uint64_t>(i);
  for (auto _ : state) {
    for (TinyTask& task : tasks) pool.Queue(&task, 2, YReschedule::Yes);
    for (TinyTask& task : tasks) task.Wait(YBackOff::Spin);
    benchmark::DoNotOptimize(tasks.back().result);
  }
  state.SetItemsProcessed(state.iterations() * kTinyTasks);
}
BENCHMARK(BM_YTaskPoolTinyTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work split over plain threads: the floor the pool is measured against.
static void BM_PlainThreadsTinyWork(benchmark::State& state) {
  std::vector<uint64_t> results(kTinyTasks);
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t)
      threads.emplace_back([&results, t] {
        const int end = (t + 1) * kTinyTasks / kWorkers;
        for (int i = t * kTinyTasks / kWorkers; i < end; ++i) results[static_cast<size_t>(i)] = TinyWork(static_cast<uint64_t>(i));
      });
    for (std::thread& thread : threads) thread.join();
    benchmark::DoNotOptimize(results.back());
  }
  state.SetItemsProcessed(state.iterations() * kTinyTasks);
}
BENCHMARK(BM_PlainThreadsTinyWork)->Unit(benchmark::kMillisecond)->UseRealTime();
