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
#include "core/image/YImageEntry.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "core/threads/YLock.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "editor/window/YPluginWindow.h"
#include "gui/system/YWindowsModule.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YEditorAnalyzerBlock.h"

// Named: the builder benchmarks share the unity batch.
namespace analyzer_slots_bench {

using Clock = std::chrono::steady_clock;

class SlotsBenchPlugin : public YAudioPlugin {
 public:
  SlotsBenchPlugin() {
    multiParameterCount = 0;
    SetControllerCount(0);
    SetSampleRate(48000.0);
  }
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
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0.0 || lockSeconds <= 0.0) return;
  state.counters["swap_ns"] = swapSeconds / iterations * 1e9;
  state.counters["bare_lock_ns"] = lockSeconds / iterations * 1e9;
  state.counters["ratio"] = swapSeconds / lockSeconds;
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
  tree.SaveToStream(bytes, false);
  YString text;
  EncodeBinaryText(bytes, text, true, true);
  return text.ToUTF8();
}

void BM_AnalyzerElementWithEncodedSettings(benchmark::State& state) {
  YWindowsModule module;
  auto plugin = std::make_unique<SlotsBenchPlugin>();
  auto* entry = new YImageEntry();
  entry->bitmap.SetSize(400, 300);
  entry->loaded = true;
  plugin->GetImageRegistry().Add(YString("plugin"), entry);
  auto window = std::make_unique<YPluginWindow>(&module.GetRootControl(), YString("Editor"), plugin.get(), false);
  window->SetFlag(YControlFlag::AutoSaveState, false);

  const std::string xml = "<Layout><control type=\"analyzer\" source=\"1\" pos=\"0,0\" size=\"300,120\">" +
                          EncodedSettings() + "</control></Layout>";
  YXMLItem layout;
  {
    YMemoryStream stream;
    stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
    stream.Seek(0, kSeekStart);
    if (!layout.ParseText(stream)) {
      state.SkipWithError("the layout does not parse");
      return;
    }
  }
  double buildSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    try {
      window->YPluginGUIBuilder(&layout);
    } catch (const YException& error) {
      state.SkipWithError(error.GetMessage().ToUTF8().c_str());
      break;
    }
    buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    window->DestroyChildren(0);
    window->ClearPlacements();
    state.ResumeTiming();
  }
  window.reset();
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0.0) return;
  state.counters["build_us"] = buildSeconds / iterations * 1e6;
}
BENCHMARK(BM_AnalyzerElementWithEncodedSettings)->Unit(benchmark::kMicrosecond);

}  // namespace analyzer_slots_bench
