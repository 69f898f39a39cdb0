// The model message queue's costs: a post and its dispatch on one thread (with the counter
// "allocations", operator new calls per round after the warm-up: 0 expected), the hand-over of a post
// from another thread to an owner blocked in Get (median and 99th percentile in microseconds), and one
// pending-message pump over 1024 queued messages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "YBenchAllocations.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void BM_MessageQueuePostAndDispatch(benchmark::State& state) {
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  const YWindowHandle window = YMessageQueue::CreateWindow(nullptr, YWindowKind::Mapped);
  YMessage message;
  YMessageQueue::PostMessage(window, kMessageUser + 1, 0, 0);  // the queue takes its working size
  while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YMessageQueue::PostMessage(window, kMessageUser + 1, 0, 0);
    queue.Peek(message, YPeekMode::Remove);
    benchmark::DoNotOptimize(queue.Dispatch(message));
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  YMessageQueue::DestroyWindow(window);
}
BENCHMARK(BM_MessageQueuePostAndDispatch);

// The poster sends once the owner is about to block, stamping the post with the time; the owner reads
// the difference when its Get returns.
void BM_MessageQueueWakeBlockedGet(benchmark::State& state) {
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  const YWindowHandle window = YMessageQueue::CreateWindow(nullptr, YWindowKind::Mapped);
  std::atomic<bool> armed{false};
  std::atomic<bool> stop{false};
  queue.SetIdleHook(
      [](void* context) {
        static_cast<std::atomic<bool>*>(context)->store(true, std::memory_order_release);
        return false;
      },
      &armed);
  std::thread poster([&] {
    while (!stop.load(std::memory_order_acquire)) {
      if (!armed.exchange(false, std::memory_order_acq_rel)) {
        std::this_thread::yield();
        continue;
      }
      // Give the owner the moment it needs to reach its sleep.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      YMessageQueue::PostMessage(window, kMessageUser + 1, 0, NowNs());
    }
  });
  std::vector<double> latencies;
  latencies.reserve(100000);
  YMessage message;
  for (auto _ : state) {
    queue.Get(message);
    latencies.push_back(static_cast<double>(NowNs() - message.lParam) / 1000.0);
  }
  stop.store(true, std::memory_order_release);
  poster.join();
  queue.SetIdleHook(nullptr, nullptr);
  while (queue.Peek(message, YPeekMode::Remove)) {
  }
  YMessageQueue::DestroyWindow(window);
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    state.counters["median us"] = latencies[latencies.size() / 2];
    state.counters["p99 us"] = latencies[latencies.size() * 99 / 100];
  }
}
BENCHMARK(BM_MessageQueueWakeBlockedGet)->UseRealTime();

void BM_ProcessPendingMessages1024(benchmark::State& state) {
  YWindowSystemModel system;
  const YWindowHandle window = YMessageQueue::CreateWindow(nullptr, YWindowKind::Mapped);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 1024; ++i) YMessageQueue::PostMessage(window, kMessageUser + 1, 0, i);
    state.ResumeTiming();
    benchmark::DoNotOptimize(system.ProcessPendingMessages());
  }
  state.counters["per message"] =
      benchmark::Counter(1024.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  YMessageQueue::DestroyWindow(window);
}
BENCHMARK(BM_ProcessPendingMessages1024);

}  // namespace
