// The analyzer slots' costs. How long a slot swap holds the block's lock (the longest the audio
// thread's feed can find it busy because of a build), beside taking and releasing the bare lock
// ("ratio": the swap's time over the bare lock's, both timed in the same iterations). And the build
// of one "analyzer" element with encoded settings: decoding, loading the tree, the graph editor,
// the swap and the final set-up at 48 kHz.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/threads/YLock.h"
#include "editor/builder/YBuilderBenchSupport.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "plugin/core/YEditorAnalyzerBlock.h"

// Named: the builder benchmarks share the unity batch.
namespace analyzer_slots_bench {

using builder_bench::Clock;

class SlotsBenchPlugin : public builder_bench::YBuilderBenchPlugin {
 public:
  SlotsBenchPlugin() { SetSampleRate(48000.0); }
};

void BM_AnalyzerSlotSwapBesideBareLock(benchmark::State& state) {
  YEditorAnalyzerBlock block;
  std::unique_ptr<YSpectrumAnalyzer> spare = std::make_unique<YSpectrumAnalyzer>();
  block.SwapSpectrumAnalyzer(3, std::make_unique<YSpectrumAnalyzer>());
  YLockable& lock = block.GetLock();
  double swapSeconds = 0.0, lockSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    spare = block.SwapSpectrumAnalyzer(3, std::move(spare));
    const Clock::time_point swapped = Clock::now();
    {
      YScopedLock hold(lock);
      benchmark::DoNotOptimize(&hold);
    }
    const Clock::time_point locked = Clock::now();
    swapSeconds += std::chrono::duration<double>(swapped - start).count();
    lockSeconds += std::chrono::duration<double>(locked - swapped).count();
  }
  builder_bench::ReportPair(state, "swap_ns", swapSeconds, "bare_lock_ns", lockSeconds, 1e9);
}
BENCHMARK(BM_AnalyzerSlotSwapBesideBareLock);

std::string EncodedSettings() {
  YSpectrumAnalyzer analyzer;
  analyzer.settings.fftSizePower = 11;
  analyzer.settings.averageLength = 0.5;
  analyzer.settings.slope = 4.5;
  YXMLItem tree;
  tree.SetName(YString("Analyzer"));
  StoreAnalyzerSettings(analyzer, YStoreContext{YStoreContext::kSaving, &tree});
  YMemoryStream bytes;
  tree.SaveToStream(bytes, YXMLCompression::None);
  YString text;
  EncodeBinaryText(bytes, text, true, true);
  return text.ToUTF8();
}

void BM_AnalyzerElementWithEncodedSettings(benchmark::State& state) {
  builder_bench::YBuilderBenchWorld<SlotsBenchPlugin> world({{"plugin", 400, 300}});
  if (!world.Parse("<Layout><control type=\"analyzer\" source=\"1\" pos=\"0,0\" size=\"300,120\">" +
                   EncodedSettings() + "</control></Layout>")) {
    state.SkipWithError("the layout does not parse");
    return;
  }
  double buildSeconds = 0.0;
  for (auto _ : state) {
    if (!builder_bench::TimedBuild(state, world, buildSeconds)) break;
    state.PauseTiming();
    world.Clear();
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0.0) return;
  state.counters["build_us"] = buildSeconds / iterations * 1e6;
}
BENCHMARK(BM_AnalyzerElementWithEncodedSettings)->Unit(benchmark::kMicrosecond);

}  // namespace analyzer_slots_bench
