// BM_MultiParameterSweep: the initialised product's 47 public MultiParameters each moved once (to
// alternating positions, so every move changes its targets) and propagated at once, with the
// dependants' re-runs (the section switches after the style, the compressor input and switch after
// each other); µs per sweep. After each sweep one 64-frame block runs on the audio thread outside
// the timing: "audio allocations" counts its operator new calls per sweep (0 expected), "sweep
// allocations" those of the host-thread moves.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "model/YModelBenchSupport.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modulators/YLFO.h"
#include "product/CustomPlugin.h"

namespace {

void IgnoreSweepWarning(const YString&) {}

void BM_MultiParameterSweep(benchmark::State& state) {
  bench_model::SystemRunning system;
  RegisterCatalogueModules();
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&IgnoreSweepWarning);
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  plugin->hostSampleRate = 48000.0;
  plugin->PluginSwitches.SleepOnSilence = false;
  if (!plugin->Setup()) state.SkipWithError("the product does not set up");
  constexpr int32_t kFrames = 64;
  std::vector<std::vector<float>> in(12, std::vector<float>(kFrames, 0.01f));
  std::vector<std::vector<float>> out(12, std::vector<float>(kFrames, 0.0f));
  std::vector<float*> inputs, outputs;
  for (auto& channel : in) inputs.push_back(channel.data());
  for (auto& channel : out) outputs.push_back(channel.data());
  // The first blocks size the engine's buffers; a sweep's allocations are counted from then on.
  for (int32_t warm = 0; warm < 4; ++warm) {
    YAudioPluginBase::AudioThreadScope audio;
    plugin->ProcessDispatch(inputs.data(), outputs.data(), kFrames, YPlaybackInfo{});
  }
  int64_t audioAllocations = 0;
  int64_t sweepAllocations = 0;
  int64_t sweep = 0;
  for (auto _ : state) {
    const int64_t before = BenchAllocationCount();
    for (int32_t n = 0; n < 47; ++n) {
      YMultiParameter& mp = *plugin->GetMultiParameter(n);
      YMultiParameterValue& value = mp.GetValueParameter();
      value.SetNormalized(((sweep + n) % 2) == 0 ? 0.25 : 0.75);
      value.SetCurrentNormalized(value.GetNormalized());
      mp.PropagateValue(YMultiParameter::Propagate::Immediate);
    }
    state.PauseTiming();
    sweepAllocations += BenchAllocationCount() - before;
    {
      YAudioPluginBase::AudioThreadScope audio;
      const int64_t audioBefore = BenchAllocationCount();
      plugin->ProcessDispatch(inputs.data(), outputs.data(), kFrames, YPlaybackInfo{});
      audioAllocations += BenchAllocationCount() - audioBefore;
    }
    ++sweep;
    state.ResumeTiming();
  }
  const double sweeps = static_cast<double>(state.iterations());
  state.counters["audio allocations"] = static_cast<double>(audioAllocations) / sweeps;
  state.counters["sweep allocations"] = static_cast<double>(sweepAllocations) / sweeps;
  plugin.reset();
  SetSystemWarningBoxHook(previous);
}
BENCHMARK(BM_MultiParameterSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
