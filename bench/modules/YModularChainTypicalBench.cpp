// The typical chain in one column of the modular host: utility (defaults), compressor-gate
// (processor 1 on, linked), saturator-limiter (the product preset), volume-and-panorama
// (defaults), stereo at 48 kHz, 512 frames, in ns per frame. Compare with the sum of the four
// modules' own benchmarks (BM_Utility/Default, BM_CompressorGate/Proc1Linked,
// BM_Saturator/ProductPreset, BM_VolumeAndPan/Default) plus four slots of
// BM_ModularChain_EmptySlots. "allocs" must read 0 after the warm-up. The plan is built by hand as
// the routing pass would: every processor works in place on the plug-in's output bus.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "modules/utility/YFXUtility.h"
#include "modules/utility/YFXVolumeAndPan.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

constexpr int32_t kChainFrames = 512;

// Returns the base pointer so that every instantiation has the same signature and its address can
// serve as a catalogue factory.
template <class Module>
std::unique_ptr<YAudioPlugin> MakeChainModule(const YPluginCreateInfo& info) {
  return Module::CreateModule(info);
}

// Unlike a plain write of both positions, this also calls StartRamp. It is used before Setup and
// the warm-up blocks, so the values are in place well ahead of the measurement.
void SetChainValue(YRangeParameter& parameter, double value) {
  const double position = parameter.GetSetting()->PositionOf(value);
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
  parameter.StartRamp();
}

YModuleCatalogueEntry ChainEntry(const char* id, YCatalogueModuleFactory factory) {
  return YModuleCatalogueEntry(YString(id), YString(), YString(), YString("Chain"), factory, 1, 1, false);
}

void BM_ModularChain_Typical4(benchmark::State& state) {
  bench_model::SystemRunning system;
  // The order here is the order of the chain, and the casts further down rely on it. The array is
  // declared before the modular host, so the entries outlive the slots created from them.
  const std::array<YModuleCatalogueEntry, 4> entries = {
      ChainEntry(YModuleCatalogueIds::kUtility, &MakeChainModule<YFXUtility>),
      ChainEntry(YModuleCatalogueIds::kCompressorGate, &MakeChainModule<YFXCompressorGate>),
      ChainEntry(YModuleCatalogueIds::kSaturator, &MakeChainModule<YFXSaturatorLimiter>),
      ChainEntry(YModuleCatalogueIds::kVolumeAndPan, &MakeChainModule<YFXVolumeAndPan>),
  };
  YAudioPluginModular modular;
  // These settings are all made before Initialize, which comes after the last of them.
  modular.multiParameterCount = 0;
  modular.SetControllerCount(0);
  modular.Features.createParameterLock = false;
  modular.hostSampleRate = 48000.0;
  modular.channelCount = 2;
  modular.HandBuiltPlan = true;
  modular.Initialize();
  std::array<std::vector<float>, 2> input, output;
  std::array<float*, 2> inputs{}, outputs{};
  for (size_t c = 0; c < 2; ++c) {
    input[c].resize(kChainFrames);
    output[c].assign(kChainFrames, 0.0f);
    for (int32_t i = 0; i < kChainFrames; ++i) {
      // Left is 0.7 at 0.03 radians per sample, right 0.5 at 0.05, so the two channels differ in
      // both level and frequency.
      input[c][static_cast<size_t>(i)] = static_cast<float>((c == 0 ? 0.7 : 0.5) * std::sin(i * (c == 0 ? 0.03 : 0.05)));
    }
    inputs[c] = input[c].data();
    outputs[c] = output[c].data();
  }
  for (int32_t i = 0; i < 4; ++i) {
    YAudioPluginModular::Slot& slot = modular.CreateModuleAt(0, i, entries[static_cast<size_t>(i)], false);
    auto processor = std::make_unique<YAudioPluginModular::Processor>(modular, slot);
    // The first slot maps its inputs to channels 0 and 1. The others hold -1 and have pointers to
    // the output buffers, where the slot before them wrote through its OutputMap {0, 1}. Utility
    // thus reads the sines, and the compressor-gate reads what utility left in the output.
    processor->InputMap = i == 0 ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{-1, -1};
    // These addresses are stored in the plan, so the output vectors must not be resized from here
    // on, and the same outputs must be passed to every ProcessBasicPlugin call.
    processor->InputPointers = {outputs[0], outputs[1], outputs[0], outputs[1]};
    processor->OutputMap = {0, 1};
    processor->OutputPointers = {nullptr, nullptr};
    slot.RoutedInputCount = 1;
    slot.RoutedOutputCount = 1;
    modular.Processors.push_back(std::move(processor));
  }
  // The cast is unchecked: index 1 has to be the compressor-gate and index 2 the
  // saturator-limiter. Reordering the entries without changing these indices would be undefined
  // behaviour.
  auto& gate = static_cast<YFXCompressorGate&>(*modular.Processors[1]->ModuleSlot->Module);
  SetChainValue(gate.processors[0].ratio, 4.0);
  SetChainValue(gate.processors[0].threshold, 0.4);
  auto& saturator = static_cast<YFXSaturatorLimiter&>(*modular.Processors[2]->ModuleSlot->Module);
  SetChainValue(saturator.dryWet, 0.5);
  SetChainValue(saturator.evenHarmonics, 0.14);
  SetChainValue(saturator.threshold, 0.0479972533761);
  modular.Setup();
  // Each module's processing is updated directly after Setup, so the ratio, threshold and
  // saturator values above are worked in before the first warm-up block.
  for (const auto& processor : modular.Processors) processor->ModuleSlot->Module->UpdateProcessing();
  for (int32_t k = 0; k < 4; ++k) modular.ProcessBasicPlugin(inputs.data(), outputs.data(), kChainFrames);
  // Read after four warm-up blocks, so buffers allocated on first use stay out of the count.
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    modular.ProcessBasicPlugin(inputs.data(), outputs.data(), kChainFrames);
    // Makes the compiler treat memory as read and changed here, so writes to the output buffers
    // are not dropped as unused.
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(kChainFrames),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModularChain_Typical4);

}  // namespace
