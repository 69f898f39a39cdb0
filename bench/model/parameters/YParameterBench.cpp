// The road of a value through a parameter: a host or editor change of the stored value (with the
// editor listening, so the edited notification is posted or found pending), the current value set
// on the audio thread with 0, 1 and 4 value receivers, and the edited notification alone with the
// global lock live and nobody else wanting it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/parameters/YParameter.h"
#include "model/base/YPluginComponentHost.h"
#include "model/YModelBenchSupport.h"

namespace {

class BenchReceiver : public YEventReceiver {
 public:
  ~BenchReceiver() override { DisconnectAll(); }
  void OnEvent(const YParameterEventArgs&) { ++calls; }
  int64_t calls = 0;
};

using bench_model::SystemRunning;

void BM_Param_SetNormalized(benchmark::State& state) {
  SystemRunning system;
  {
    YPluginComponentHost owner;
    YRangeParameterOf<> gain;
    gain.GetSetting()->SetRange(-24.0, 24.0);
    DefineRangeParameter(gain, &owner, YString("Gain"), YString("gain"), YTinyString());
    BenchReceiver editor;
    gain.EditedEvent().AddCallback(&editor, &BenchReceiver::OnEvent);
    double position = 0.0;
    for (auto _ : state) {
      position = position < 1.0 ? position + 0.001 : 0.0;
      benchmark::DoNotOptimize(gain.SetNormalized(position));
    }
  }
}
BENCHMARK(BM_Param_SetNormalized);

void BM_Param_SetCurrentNormalized(benchmark::State& state) {
  YPluginComponentHost owner;
  YRangeParameterOf<> gain;
  gain.GetSetting()->SetRange(-24.0, 24.0);
  DefineRangeParameter(gain, &owner, YString("Gain"), YString("gain"), YTinyString());
  std::vector<std::unique_ptr<BenchReceiver>> receivers;
  for (int64_t i = 0; i < state.range(0); ++i) {
    receivers.push_back(std::make_unique<BenchReceiver>());
    gain.ValueEvent().AddCallback(receivers.back().get(), &BenchReceiver::OnEvent);
  }
  double position = 0.0;
  for (auto _ : state) {
    position = position < 1.0 ? position + 0.001 : 0.0;
    gain.SetCurrentNormalized(position);
  }
  benchmark::DoNotOptimize(gain.GetCurrentValue());
}
BENCHMARK(BM_Param_SetCurrentNormalized)->Arg(0)->Arg(1)->Arg(4)->ArgName("receivers");

// One lock holder only. flush 0: a record is already pending, so each call finds it and posts
// nothing (a stream of host edits between two editor ticks); flush 1: each call posts and the
// queue is flushed right after, delivering to one receiver.
void BM_NotifyEdited_uncontended(benchmark::State& state) {
  SystemRunning system;
  {
    YRangeParameterOf<> gain;
    BenchReceiver editor;
    gain.EditedEvent().AddCallback(&editor, &BenchReceiver::OnEvent);
    const bool flush = state.range(0) != 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(gain.NotifyEdited());
      if (flush) GetDeferredCallQueue().Flush();
    }
  }
}
BENCHMARK(BM_NotifyEdited_uncontended)->Arg(0)->Arg(1)->ArgName("flush");

}  // namespace
