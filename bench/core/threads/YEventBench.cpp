#include <benchmark/benchmark.h>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"
#include "core/threads/YKeyRecord.h"
#include "YBenchAllocations.h"

namespace {

struct BenchArgs {
  void* queue;
  int64_t value;
  int64_t tag;
};

class BenchReceiver : public YEventReceiver {
 public:
  void OnEvent(const BenchArgs& args) { sum += args.value; }
  int64_t sum = 0;
};

}  // namespace

// One post and the flush that delivers it to one callback, with the global lock live: the cost of
// handing one notification to the GUI thread.
static void BM_YEventPostAndFlush(benchmark::State& state) {
  GetSystem().Start();
  {
    YDeferredCallQueue queue;
    BenchReceiver receiver;
    YEvent<BenchArgs> event;
    event.AddCallback(&receiver, &BenchReceiver::OnEvent);
    for (auto _ : state) {
      event.PostPendingEvent(&queue, BenchArgs{nullptr, 1, 0});
      queue.Flush();
    }
    benchmark::DoNotOptimize(receiver.sum);
  }
  GetSystem().Shutdown();
}
BENCHMARK(BM_YEventPostAndFlush);

// A direct call of two callbacks: no lock, no copy.
static void BM_YEventExecuteImmediately(benchmark::State& state) {
  BenchReceiver first;
  BenchReceiver second;
  YEvent<BenchArgs> event;
  event.AddCallback(&first, &BenchReceiver::OnEvent);
  event.AddCallback(&second, &BenchReceiver::OnEvent);
  const BenchArgs args{nullptr, 1, 0};
  for (auto _ : state) event.ExecuteImmediately(args);
  benchmark::DoNotOptimize(first.sum + second.sum);
}
BENCHMARK(BM_YEventExecuteImmediately);

namespace {

class BenchKeyReceiver : public YEventReceiver {
 public:
  void OnKey(const YKeyRecord& record) { sum += record.x + static_cast<int64_t>(record.value); }
  int64_t sum = 0;
};

constexpr int kEightEntries = 8;

}  // namespace

// The reference for the key-shortcut event below: one post and its flush through 8 plain callbacks.
// "allocations" (per iteration, after a warm-up round) must stay 0.
static void BM_YEventPostAndFlushEightCallbacks(benchmark::State& state) {
  GetSystem().Start();
  {
    YDeferredCallQueue queue;
    BenchReceiver receivers[kEightEntries];
    YEvent<BenchArgs> event;
    for (BenchReceiver& receiver : receivers) event.AddCallback(&receiver, &BenchReceiver::OnEvent);
    event.PostPendingEvent(&queue, BenchArgs{nullptr, 1, 0});
    queue.Flush();
    const int64_t before = BenchAllocationCount();
    for (auto _ : state) {
      event.PostPendingEvent(&queue, BenchArgs{nullptr, 1, 0});
      queue.Flush();
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(receivers[0].sum);
  }
  GetSystem().Shutdown();
}
BENCHMARK(BM_YEventPostAndFlushEightCallbacks);

// One key record posted to a control's shortcut event of 8 entries, all answering the key (each
// with its own value), and the flush that runs them: matching on post and on each call.
static void BM_YKeyEventPostAndFlushEightShortcuts(benchmark::State& state) {
  GetSystem().Start();
  {
    YDeferredCallQueue queue;
    BenchKeyReceiver receivers[kEightEntries];
    YEvent<YKeyRecord> event;
    for (int i = 0; i < kEightEntries; ++i)
      event.AddShortcut({'S', 0x10, i % 2 == 1, YKeyRecord::kFromDispatch}, &receivers[i], &BenchKeyReceiver::OnKey, 1,
                        static_cast<uint64_t>(i));
    const YKeyRecord record = MakeKeyRecord(nullptr, 'S', 0x11, 5, 7, YKeyRecord::kFromDispatch);
    event.PostPendingEvent(&queue, record);
    queue.Flush();
    const int64_t before = BenchAllocationCount();
    for (auto _ : state) {
      event.PostPendingEvent(&queue, record);
      queue.Flush();
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(receivers[0].sum);
  }
  GetSystem().Shutdown();
}
BENCHMARK(BM_YKeyEventPostAndFlushEightShortcuts);
