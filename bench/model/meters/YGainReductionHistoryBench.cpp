// The dynamics meters: the gain-reduction analyser on the audio path (stereo gains at 44.1 kHz, 220
// samples per pixel, a 512-pixel time graph) and the panel's GUI-side refresh with four meters and
// four curves on fake views, with and without the curves' history copies. "allocations" reports
// operator new calls per iteration (0 expected on the audio path); items are samples x channels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterSource.h"
#include "model/meters/YMeterView.h"
#include "model/meters/YMeters.h"

namespace {

class QuietView : public YMeterView {
 public:
  bool IsShownWithArea() const override { return true; }
  void InvalidateSelf() override { ++repaints; }
  int64_t repaints = 0;
};

// range(0): block length in samples.
void BM_GainReductionHistory_ProcessBlock(benchmark::State& state) {
  bench_model::SystemRunning system;
  const auto count = static_cast<int32_t>(state.range(0));
  YMeters panel;
  auto* history = new YGainReductionHistory;
  panel.AddAnalyser(history);
  panel.Setup(2, 44100.0);
  panel.Reset();
  history->SetHistoryLength(512);
  std::vector<float> left(static_cast<size_t>(count));
  std::vector<float> right(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    left[static_cast<size_t>(i)] = 0.5f + 0.5f * static_cast<float>(i % 97) / 97.0f;
    right[static_cast<size_t>(i)] = 0.25f + 0.75f * static_cast<float>(i % 89) / 89.0f;
  }
  const float* channels[] = {left.data(), right.data()};
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    history->ProcessBlock(channels, count, 2);
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_GainReductionHistory_ProcessBlock)->Arg(64)->Arg(512)->Arg(4096);

// range(0): 1 when the curves copy their histories (Prepare) as the time graph does before painting.
void BM_Meters_Update(benchmark::State& state) {
  bench_model::SystemRunning system;
  YMeters panel;
  QuietView metersView;
  QuietView graphView;
  panel.SetViews(&metersView, &graphView);
  std::vector<std::unique_ptr<YDynamicsMeterSource>> sources;
  for (int32_t i = 0; i < 4; ++i) {
    sources.push_back(std::make_unique<YDynamicsMeterSource>());
    sources.back()->Create(YString("Gain reduction"), YString("Gain reduction"));
    sources.back()->Register(panel);
  }
  panel.SetInUse(true);
  panel.Setup(2, 44100.0);
  panel.Reset();
  const bool prepare = state.range(0) != 0;
  for (int32_t i = 0; i < panel.GetGraphSeriesCount(); ++i) panel.GetGraphSeries(i)->Prepare(512);
  for (auto _ : state) {
    panel.Update();
    if (prepare) {
      for (int32_t i = 0; i < panel.GetGraphSeriesCount(); ++i) panel.GetGraphSeries(i)->Prepare(512);
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(prepare ? "with history copies" : "meters and curves");
}
BENCHMARK(BM_Meters_Update)->Arg(0)->Arg(1);

}  // namespace
