#include <benchmark/benchmark.h>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"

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
