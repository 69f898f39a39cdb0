// BM_CreateProduct: a whole CustomPlugin (its six-bus engine with the catalogue and both maps, the
// product's settings block) built and destroyed, without Initialize, µs. Beside
// BM_ModuleEngine_Construct, the plain engine built the same way.
// BM_ProductInitialize: one Initialize of a built product: the engine from the description, the
// product's signal chain with the real catalogue modules loaded into it, the table rebuilt; ms,
// beside BM_LoadModular/ProductTopology.
// BM_RenderProduct/<frames>: the initialised product at 48 kHz rendering stereo blocks of a
// -30 dBFS 1 kHz tone through its whole chain (the drift modulator running), ns per frame.
// BM_RenderProductSilence/<input>/<sleep>: the same in 512-frame blocks, input 0 digital silence and
// 1 the tone; sleep 0 the product as it ships (it never sleeps on silence: asleep its stages would
// wake where a block starts, and the sound would follow the host's block size) and 1 with sleep on
// silence forced on, as the product had it before: what keeping the strip running on silence costs.
// BM_RenderProductBlockOverhead/<frames>/<bypassed>: the tone in blocks of one frame, the strip at its
// defaults (0) or with every slot of its chain bypassed (1): the fixed work of a block, which is
// what a profile of instructions (valgrind's callgrind) of this row counts per ProcessDispatch.
// Beside them the bypassed strip in blocks of 64 and 512 frames: YPeerBench's bypassed row without
// its host, what the settled passes' copies, limits and meters cost with the fixed work.
// BM_RenderPeerChain/<frames>: the tone through the chain as the cost comparison beside the peers
// sets it (YPeerChainWork.h: the American equalizer into the British compressor), ns per frame:
// YPeerBench's Corvane row without its host or the peers. BM_RenderPeerChainCold/<frames>: the
// same with the caches emptied between blocks, as the comparison's cold column.
// BM_ProductStore/save and /load: the product state of an initialised product saved into a new
// tree, or that tree loaded back (slots recalled, oversampling applied), µs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "model/YModelBenchSupport.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginWithFX.h"
#include "product/CustomPlugin.h"
#include "product/YCacheEvictor.h"
#include "product/YPeerChainWork.h"
#include "render/YRenderParameters.h"

namespace {

void BM_CreateProduct(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Corvane"), YString()};
  for (auto _ : state) {
    auto plugin = std::make_unique<CustomPlugin>(info);
    benchmark::DoNotOptimize(plugin.get());
  }
}
BENCHMARK(BM_CreateProduct)->Unit(benchmark::kMicrosecond);

void IgnoreWarning(const YString&) {}

void BM_ProductInitialize(benchmark::State& state) {
  bench_model::SystemRunning system;
  RegisterCatalogueModules();
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&IgnoreWarning);
  const YPluginCreateInfo info{nullptr, YString("Corvane"), YString()};
  for (auto _ : state) {
    state.PauseTiming();
    auto plugin = std::make_unique<CustomPlugin>(info);
    state.ResumeTiming();
    plugin->Initialize();
    state.PauseTiming();
    state.counters["slots"] = static_cast<double>(plugin->GetSlotCount());
    plugin.reset();
    state.ResumeTiming();
  }
  SetSystemWarningBoxHook(previous);
}
BENCHMARK(BM_ProductInitialize)->Unit(benchmark::kMillisecond);

// The product set up at 48 kHz, timed per block of frames on both inputs: a 1 kHz tone at
// -30 dBFS, or digital silence; sleep: whether it may sleep on silence (as shipped it does not).
void RunProductBlocks(benchmark::State& state, int32_t frames, bool tone, bool sleep, bool bypassed = false,
                      bool peerWork = false, bool cold = false) {
  bench_model::SystemRunning system;
  RegisterCatalogueModules();
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&IgnoreWarning);
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  plugin->hostSampleRate = 48000.0;
  plugin->PluginSwitches.SleepOnSilence = sleep;
  if (bypassed) {
    for (int32_t i = 0; i < plugin->GetSlotCount(); ++i) plugin->GetSlot(i)->Module->GetBypassParameter().SetValue(true);
  }
  if (peerWork) {
    for (const std::string& assignment : PeerChainWork()) SetRenderParameter(*plugin, assignment);
  }
  if (!plugin->Setup()) state.SkipWithError("the product does not set up");
  std::vector<std::vector<float>> in(12, std::vector<float>(static_cast<size_t>(frames), 0.0f));
  std::vector<std::vector<float>> out(12, std::vector<float>(static_cast<size_t>(frames), 0.0f));
  if (tone) {
    for (int32_t i = 0; i < frames; ++i) {
      in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
          static_cast<float>(0.0316227766 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
    }
  }
  std::vector<float*> inputs, outputs;
  for (auto& channel : in) inputs.push_back(channel.data());
  for (auto& channel : out) outputs.push_back(channel.data());
  YAudioPluginBase::AudioThreadScope audio;
  // Cold, as YPeerBench's cold rounds: every cache line of a buffer larger than the shared cache is
  // written between blocks, as the other tracks of a host would, and only the block is timed.
  std::optional<YCacheEvictor> evictor;
  if (cold) evictor.emplace();
  for (auto _ : state) {
    if (cold) {
      evictor->Evict();
      const auto start = std::chrono::steady_clock::now();
      plugin->ProcessDispatch(inputs.data(), outputs.data(), frames, YPlaybackInfo{});
      benchmark::DoNotOptimize(outputs[0][0]);
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      continue;
    }
    plugin->ProcessDispatch(inputs.data(), outputs.data(), frames, YPlaybackInfo{});
    benchmark::DoNotOptimize(outputs[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["ns/frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  plugin.reset();
  SetSystemWarningBoxHook(previous);
}

void BM_RenderProduct(benchmark::State& state) {
  RunProductBlocks(state, static_cast<int32_t>(state.range(0)), true, false);
}
BENCHMARK(BM_RenderProduct)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_RenderProductBlockOverhead(benchmark::State& state) {
  RunProductBlocks(state, static_cast<int32_t>(state.range(0)), true, false, state.range(1) != 0);
}
BENCHMARK(BM_RenderProductBlockOverhead)
    ->ArgsProduct({{1}, {0, 1}})
    ->Args({64, 1})
    ->Args({512, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_RenderPeerChain(benchmark::State& state) {
  RunProductBlocks(state, static_cast<int32_t>(state.range(0)), true, false, false, true);
}
BENCHMARK(BM_RenderPeerChain)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_RenderPeerChainCold(benchmark::State& state) {
  RunProductBlocks(state, static_cast<int32_t>(state.range(0)), true, false, false, true, true);
}
// A fixed count: each block's eviction takes about 2 ms, which the timed time leaves out.
BENCHMARK(BM_RenderPeerChainCold)->Arg(64)->Arg(512)->UseManualTime()->Iterations(256)->Unit(benchmark::kMicrosecond);

// Args: a tone (1) or silence (0); sleeping on silence allowed (1) or not (0).
void BM_RenderProductSilence(benchmark::State& state) {
  RunProductBlocks(state, 512, state.range(0) != 0, state.range(1) != 0);
}
BENCHMARK(BM_RenderProductSilence)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_ProductStore(benchmark::State& state, bool load) {
  bench_model::SystemRunning system;
  RegisterCatalogueModules();
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&IgnoreWarning);
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  YXMLItem saved(YString("Corvanesettings"));
  plugin->Store(YStoreContext{YStoreContext::kSaving, &saved});
  for (auto _ : state) {
    if (load) {
      plugin->Store(YStoreContext{0, &saved});
    } else {
      YXMLItem tree(YString("Corvanesettings"));
      plugin->Store(YStoreContext{YStoreContext::kSaving, &tree});
      benchmark::DoNotOptimize(&tree);
    }
  }
  plugin.reset();
  SetSystemWarningBoxHook(previous);
}
BENCHMARK_CAPTURE(BM_ProductStore, save, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProductStore, load, true)->Unit(benchmark::kMicrosecond);

}  // namespace
