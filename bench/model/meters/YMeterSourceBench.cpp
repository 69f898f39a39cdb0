// The modulator meter sources on the audio path, per 64-sample block at 48 kHz: Feed
// (ProcessChannel) of a level source's detected level and FeedConstant (ProcessConstant) of a
// constant, with the panel showing its time graph and the curve shown (its ring filled pixel by
// pixel) or hidden (the shown test alone). "allocations" reports operator new calls per iteration
// (0 expected).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/meters/YMeters.h"
#include "model/modulators/YLevelMeterSource.h"
#include "model/modulators/YValueHistorySource.h"

namespace {

constexpr int32_t kBlock = 64;

// A panel showing its time graph (300 pixels wide) with one registered source; the curve shown
// when state.range(0) is 1.
template <class Source>
struct ShownPanel {
  YMeters panel;
  Source source;
  explicit ShownPanel(const benchmark::State& state) {
    source.Create(YString("Level"), YString("Level"));
    source.Register(panel);
    panel.SetInUse(true);
    panel.SetHasPanelControl(true);
    panel.SetMode(true);
    panel.Setup(1, 48000.0);
    panel.Reset();
    for (int32_t i = 0; i < panel.GetGraphSeriesCount(); ++i) {
      panel.GetGraphSeries(i)->Prepare(300);
      panel.GetGraphSeries(i)->SetVisible(state.range(0) != 0);
    }
  }
};

void BM_LevelMeterSource_Feed(benchmark::State& state) {
  bench_model::SystemRunning system;
  ShownPanel<YLevelMeterSource> p(state);
  std::vector<float> levels(kBlock);
  for (int32_t i = 0; i < kBlock; ++i) levels[static_cast<size_t>(i)] = 0.5f + 0.004f * static_cast<float>(i);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    p.source.ProcessChannel(0, levels.data(), kBlock);
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.SetLabel(state.range(0) != 0 ? "series shown" : "series hidden");
}
BENCHMARK(BM_LevelMeterSource_Feed)->Arg(1)->Arg(0);

void BM_LevelMeterSource_FeedConstant(benchmark::State& state) {
  bench_model::SystemRunning system;
  ShownPanel<YLevelMeterSource> p(state);
  double value = 0.25;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    p.source.ProcessConstant(0, value, kBlock);
    value = value < 0.9 ? value + 0.01 : 0.25;
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.SetLabel(state.range(0) != 0 ? "series shown" : "series hidden");
}
BENCHMARK(BM_LevelMeterSource_FeedConstant)->Arg(1)->Arg(0);

void BM_ValueHistorySource_FeedConstant(benchmark::State& state) {
  bench_model::SystemRunning system;
  ShownPanel<YValueHistorySource> p(state);
  double value = -0.5;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    p.source.ProcessConstant(0, value, kBlock);
    value = value < 0.9 ? value + 0.01 : -0.5;
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.SetLabel(state.range(0) != 0 ? "series shown" : "series hidden");
}
BENCHMARK(BM_ValueHistorySource_FeedConstant)->Arg(1)->Arg(0);

}  // namespace
