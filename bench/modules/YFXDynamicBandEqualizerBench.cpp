// The console equalizer module's block against its engine's own block on the same settings (what the
// module adds around the engine), and its block with the analyzer fed as with an open editor.
// Stereo, 48 kHz, 512 frames per block; counters in ns per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "model/base/YPluginCreateInfo.h"
#include "model/equalizer/YEqualizerBand.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"

namespace {

constexpr int32_t kConsoleFrames = 512;

std::unique_ptr<YFXDynamicBandEqualizer> BenchConsole() {
  YPluginCreateInfo info{nullptr, YString("Bench"), YString()};
  auto module = YFXDynamicBandEqualizer::CreateConsoleEqualizerModule(info);
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->Setup();
  // Every band on with a gain, as a console EQ in use.
  for (int32_t i = 0; i < module->equalizer.bands.Count(); ++i) {
    YEqualizerBand& band = module->equalizer.bands[i];
    StoreBandField(band.Enabled, true);
    StoreBandField(band.Y, i % 2 == 0 ? 3.0 : -3.0);
    band.TakeOverSettings();
  }
  module->equalizer.updatePending.store(true);
  return module;
}

struct BenchBlock {
  BenchBlock() : data(2, std::vector<float>(kConsoleFrames)) {
    for (int32_t i = 0; i < kConsoleFrames; ++i) {
      data[0][i] = static_cast<float>(0.3 * std::sin(0.01 * i));
      data[1][i] = static_cast<float>(0.3 * std::cos(0.013 * i));
    }
    pointers = {data[0].data(), data[1].data()};
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};

void SetPerFrame(benchmark::State& state) {
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kConsoleFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConsoleEQ_ModuleBlock(benchmark::State& state) {
  auto module = BenchConsole();
  BenchBlock block;
  for (auto _ : state) {
    module->ProcessBasicPlugin(block.pointers.data(), block.pointers.data(), kConsoleFrames);
    benchmark::DoNotOptimize(block.data[0].data());
  }
  SetPerFrame(state);
}
BENCHMARK(BM_ConsoleEQ_ModuleBlock);

void BM_ConsoleEQ_EngineBlock(benchmark::State& state) {
  auto module = BenchConsole();
  BenchBlock block;
  YDynamicBandEqualizer& engine = module->equalizer;
  for (auto _ : state) {
    if (engine.updatePending.exchange(false)) engine.Update();
    engine.Process(block.pointers.data(), block.pointers.data(), block.pointers.data(), kConsoleFrames, 2);
    benchmark::DoNotOptimize(block.data[0].data());
  }
  SetPerFrame(state);
}
BENCHMARK(BM_ConsoleEQ_EngineBlock);

// The overhead itself: module block minus engine block, alternating on twin modules, in ns per frame.
void BM_ConsoleEQ_ModuleOverhead(benchmark::State& state) {
  auto module = BenchConsole();
  auto twin = BenchConsole();
  BenchBlock a;
  BenchBlock b;
  double moduleNs = 0.0;
  double engineNs = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    module->ProcessBasicPlugin(a.pointers.data(), a.pointers.data(), kConsoleFrames);
    auto t1 = std::chrono::steady_clock::now();
    YDynamicBandEqualizer& engine = twin->equalizer;
    if (engine.updatePending.exchange(false)) engine.Update();
    engine.Process(b.pointers.data(), b.pointers.data(), b.pointers.data(), kConsoleFrames, 2);
    auto t2 = std::chrono::steady_clock::now();
    moduleNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    engineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    benchmark::DoNotOptimize(a.data[0].data());
    benchmark::DoNotOptimize(b.data[0].data());
  }
  const double frames = static_cast<double>(state.iterations()) * kConsoleFrames;
  state.counters["module_ns_per_frame"] = moduleNs / frames;
  state.counters["engine_ns_per_frame"] = engineNs / frames;
  state.counters["overhead_percent"] = engineNs > 0.0 ? 100.0 * (moduleNs - engineNs) / engineNs : 0.0;
}
BENCHMARK(BM_ConsoleEQ_ModuleOverhead);

// With the analyzer fed every block (an open editor shows it, or "EnableWhenHidden").
void BM_ConsoleEQ_AnalyzerFeed(benchmark::State& state) {
  auto module = BenchConsole();
  module->autoEqualizer.analyzer.settings.enableWhenHidden = true;
  BenchBlock block;
  for (auto _ : state) {
    module->ProcessBasicPlugin(block.pointers.data(), block.pointers.data(), kConsoleFrames);
    benchmark::DoNotOptimize(block.data[0].data());
  }
  SetPerFrame(state);
}
BENCHMARK(BM_ConsoleEQ_AnalyzerFeed);

}  // namespace
