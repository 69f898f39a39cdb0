// The analyzer's settings store, in µs per call: saving a typical analyzer (one changed colour, the
// comparison shown, two slots) into a fresh item, and loading that item back. And the sonogram's
// frame hand-over on the feeding thread, in µs per frame: one display spectrum of slot 0 in the
// receiver's scratch into a queue buffer (the queue is emptied outside the timing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/spectrum/YSonogram.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"

namespace {

void PrepareStored(YSpectrumAnalyzer& analyzer) {
  analyzer.settings.sourceFlags = YSpectrumAnalyzerSettings::kInputOffered;
  analyzer.settings.curveEnabled = {true, true, false, false};
  analyzer.settings.showComparison = true;
  analyzer.levelColors[2] = 0xff336699u;
  for (int32_t k = 0; k < YSpectrumAnalyzer::kCurvePoints; ++k) analyzer.comparisonCurve[k] = 0.001f * k;
}

void BM_StoreAnalyzerSettings(benchmark::State& state) {
  YSpectrumAnalyzer analyzer;
  PrepareStored(analyzer);
  const bool saving = state.range(0) == 0;
  YXMLItem stored(YString("Analyzer"));
  StoreAnalyzerSettings(analyzer, YStoreContext{YStoreContext::kSaving, &stored});
  for (auto _ : state) {
    if (saving) {
      YXMLItem item(YString("Analyzer"));
      StoreAnalyzerSettings(analyzer, YStoreContext{YStoreContext::kSaving, &item});
      benchmark::DoNotOptimize(item.GetAttributeCount());
    } else {
      StoreAnalyzerSettings(analyzer, YStoreContext{0, &stored});
    }
  }
  state.SetLabel(saving ? "save" : "load");
}
BENCHMARK(BM_StoreAnalyzerSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SonogramReceiveFrame(benchmark::State& state) {
  YLock lock;
  YSpectrumAnalyzer analyzer;
  analyzer.settings.enableWhenHidden = true;
  analyzer.Setup(lock, 48000.0);
  std::vector<float> x(48000);
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0));
  }
  for (size_t at = 0; at + 512 <= x.size(); at += 512) {
    const float* block = x.data() + at;
    analyzer.Feed(&block, 512, 1, 0);
  }
  Sonogram sonogram;
  sonogram.BindSource(&analyzer, &analyzer.Source(0), 0);
  analyzer.RegisterReceiver(analyzer.Source(0), sonogram);
  sonogram.SetRowCount(256);
  for (auto _ : state) {
    sonogram.ReceiveFrame(analyzer.Source(0));
    if (sonogram.Pending() == Sonogram::kMaxPending) {
      state.PauseTiming();
      sonogram.TakeQueuedFrames();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_SonogramReceiveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
