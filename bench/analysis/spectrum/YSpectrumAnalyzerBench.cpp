// The analyzer's set-up at 48 kHz with the default settings (4096 points, Kaiser window, one level),
// in µs per call: "fresh" builds a new analyzer each time (every buffer, window and map allocated),
// "unchanged" repeats the set-up of one analyzer at the same rate (nothing recomputed beyond the
// filters and the sources' reset). "allocations" counts operator new calls per iteration (for "fresh"
// the construction of the analyzer too).
//
// The block feed: a stereo input of 512-frame blocks through the input feed, 4096 points with an
// overlap of 0.75 (or super resolution: 2048 points on five octave levels), in ns per frame
// ("ns_per_frame"). "mid" mixes both channels onto source A; "stereo" analyses each channel on its own
// source; "one curve" is the default (the average), "four curves" every curve slot. A steady feed
// allocates nothing ("allocations").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "YBenchAllocations.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/threads/YLock.h"

namespace {

void BM_Analyzer_Setup(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  auto analyzer = std::make_unique<YSpectrumAnalyzer>();
  analyzer->Setup(48000.0, true);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      analyzer = std::make_unique<YSpectrumAnalyzer>();
      state.ResumeTiming();
    }
    analyzer->Setup(48000.0, true);
    benchmark::DoNotOptimize(analyzer->PowerScale());
  }
  ReportAllocations(state, before);
  state.SetLabel(fresh ? "fresh" : "unchanged");
}

class BenchView final : public YSpectrumAnalyzerView {
 public:
  void SetLevelAxisStart(int32_t, double) override {}
  void AttachLevelValues(int32_t, const YSpectrumLevelValues&) override {}
  void SetColors(uint32_t, uint32_t) override {}
  void Refresh() override {}
};

void BM_Analyzer_Feed(benchmark::State& state) {
  constexpr int32_t kBlock = 512;
  constexpr int32_t kBlocks = 64;  // a second of signal, cycled
  const bool superResolution = state.range(0) != 0;
  const bool stereo = state.range(1) != 0;
  const bool allCurves = state.range(2) != 0;
  YLock lock;
  BenchView view;
  YSpectrumAnalyzer analyzer;
  analyzer.settings.superResolution = superResolution;
  analyzer.settings.fftSizePower = 12;
  analyzer.settings.overlapPower = 2;
  analyzer.settings.curveEnabled = {true, allCurves, allCurves, allCurves};
  analyzer.settings.channelMode = stereo ? 3 : 2;
  analyzer.settings.sourceFlags = YSpectrumAnalyzerSettings::kInputOffered;
  analyzer.settings.source = 0;
  analyzer.AttachView(&view);
  analyzer.Setup(lock, 48000.0);

  std::vector<float> left(static_cast<size_t>(kBlock * kBlocks));
  std::vector<float> right(left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    const double t = static_cast<double>(i) / 48000.0;
    left[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * t));
    right[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 1250.0 * t));
  }
  int32_t block = 0;
  auto feed = [&] {
    const float* channels[2] = {left.data() + block * kBlock, right.data() + block * kBlock};
    analyzer.AnalyzeInput(channels, channels, kBlock, 2);
    block = (block + 1) % kBlocks;
  };
  feed();  // warm-up
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    feed();
    benchmark::DoNotOptimize(analyzer.PowerSpectrum().GetData());
  }
  ReportAllocations(state, before);
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(superResolution ? "super resolution" : "4096 points") + (stereo ? " stereo" : " mid") +
                 (allCurves ? ", four curves" : ", one curve"));
  analyzer.DetachView(&view);
}

}  // namespace

BENCHMARK(BM_Analyzer_Feed)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});
BENCHMARK(BM_Analyzer_Setup)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
