// The modular layer's block over chains of modules that copy (what a slot costs beyond its
// module), stereo at 48 kHz: BM_ModularChain_EmptySlots/{slots}/{frames}/{meters} with 1, 4, 16
// and 96 slots (96: every cell of the 6 x 16 grid) at 512 and 64 frames, slot meters off and on;
// BM_ModularChain_BlockCopy is the plain block copy they compare with; BM_ModularChain_ModuleEntry
// is one module's own block entry, in place and not. BM_ModularChain_Tag4 runs four modules with a
// delay-compensation row and a feedback send. "frames" is time per frame; the
// slope per slot is (EmptySlots/n - EmptySlots/1) / (n - 1). The plan is built by hand, as the
// routing pass would: every processor works in place on the plug-in's output bus.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "model/YModelBenchSupport.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModularBenchSupport.h"

namespace {

class CopyModule : public bench_plugin::LeanSlotModule {
 public:
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      if (inputs[c] != outputs[c]) std::memcpy(outputs[c], inputs[c], static_cast<size_t>(n) * sizeof(float));
    }
  }
};

std::unique_ptr<YAudioPlugin> MakeCopyModule(const YPluginCreateInfo&) { return std::make_unique<CopyModule>(); }

struct Chain {
  Chain(int32_t slots, int32_t frames, bool meters) : frames(frames) {
    modular.multiParameterCount = 0;
    modular.SetControllerCount(0);
    modular.Features.createParameterLock = false;
    modular.hostSampleRate = 48000.0;
    modular.channelCount = 2;
    // The set-up's routing pass leaves this plan alone.
    modular.HandBuiltPlan = true;
    if (meters) modular.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
    modular.Initialize();
    for (int32_t c = 0; c < 2; ++c) {
      input[static_cast<size_t>(c)].assign(static_cast<size_t>(frames), 0.25f + 0.01f * static_cast<float>(c));
      output[static_cast<size_t>(c)].assign(static_cast<size_t>(frames), 0.0f);
      inputs[static_cast<size_t>(c)] = input[static_cast<size_t>(c)].data();
      outputs[static_cast<size_t>(c)] = output[static_cast<size_t>(c)].data();
    }
    for (int32_t i = 0; i < slots; ++i) {
      YAudioPluginModular::Slot& slot = modular.CreateModuleAt(i % 6, i / 6, entry, false);
      auto processor = std::make_unique<YAudioPluginModular::Processor>(modular, slot);
      // The first reads the plug-in's input, the others the output bus the chain works in.
      processor->InputMap = i == 0 ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{-1, -1};
      processor->InputPointers = {outputs[0], outputs[1], outputs[0], outputs[1]};
      processor->OutputMap = {0, 1};
      processor->OutputPointers = {nullptr, nullptr};
      slot.RoutedInputCount = 1;
      slot.RoutedOutputCount = 1;
      modular.Processors.push_back(std::move(processor));
    }
    modular.Setup();
  }
  void Run() { modular.ProcessBasicPlugin(inputs.data(), outputs.data(), frames); }

  bench_model::SystemRunning system;
  YModuleCatalogueEntry entry{YString("Copy"), YString(), YString(), YString("Utility"), &MakeCopyModule, 1, 1, false};
  YAudioPluginModular modular;
  int32_t frames;
  std::array<std::vector<float>, 2> input, output;
  std::array<float*, 2> inputs{}, outputs{};
};

void SetFrameCounter(benchmark::State& state, int32_t frames) {
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ModularChain_EmptySlots(benchmark::State& state) {
  Chain chain(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), state.range(2) != 0);
  for (auto _ : state) {
    chain.Run();
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state, chain.frames);
}
BENCHMARK(BM_ModularChain_EmptySlots)
    ->ArgsProduct({{1, 4, 16, 96}, {512, 64}, {0, 1}})
    ->ArgNames({"slots", "frames", "meters"});

// One module's own block entry, as a processor calls it: in place (what every slot after the first
// of an in-place chain gets) and from the plug-in's input into its output. Shows what the entry
// costs beside the copy the module makes.
void BM_ModularChain_ModuleEntry(benchmark::State& state) {
  Chain chain(1, 512, false);
  YAudioPlugin& module = *chain.modular.Processors.front()->ModuleSlot->Module;
  const bool inPlace = state.range(0) != 0;
  std::array<float*, 4> inputs = inPlace ? std::array<float*, 4>{chain.outputs[0], chain.outputs[1], chain.outputs[0], chain.outputs[1]}
                                         : std::array<float*, 4>{chain.inputs[0], chain.inputs[1], chain.inputs[0], chain.inputs[1]};
  for (auto _ : state) {
    module.ProcessDispatch(inputs.data(), chain.outputs.data(), chain.frames, chain.modular.playbackInfo);
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state, chain.frames);
}
BENCHMARK(BM_ModularChain_ModuleEntry)->Arg(1)->Arg(0)->ArgName("inPlace");

void BM_ModularChain_BlockCopy(benchmark::State& state) {
  const int32_t frames = static_cast<int32_t>(state.range(0));
  std::array<std::vector<float>, 2> a, b;
  for (size_t c = 0; c < 2; ++c) {
    a[c].assign(static_cast<size_t>(frames), 0.25f);
    b[c].assign(static_cast<size_t>(frames), 0.0f);
  }
  for (auto _ : state) {
    for (size_t c = 0; c < 2; ++c) std::memcpy(b[c].data(), a[c].data(), static_cast<size_t>(frames) * sizeof(float));
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state, frames);
}
BENCHMARK(BM_ModularChain_BlockCopy)->Arg(512)->Arg(64);

void BM_ModularChain_Tag4(benchmark::State& state) {
  Chain chain(4, 512, true);
  YAudioPluginModular::Processor& last = *chain.modular.Processors.back();
  last.ModuleSlot->FeedbackChannel = 0;
  static std::array<std::vector<float>, 2> delayed;
  for (auto& channel : delayed) channel.assign(512, 0.0f);
  last.DelayCompensation = std::make_unique<YModularDelayCompensation>();
  last.DelayCompensation->ResizeDelayLines(6, 2);
  last.DelayCompensation->Buses[1].Delay = 64;
  last.DelayCompensation->Buses[1].SourceBus = 0;
  last.DelayCompensation->Buses[1].Buffers = {delayed[0].data(), delayed[1].data()};
  last.DelayCompensation->Prepare();
  for (auto _ : state) {
    chain.Run();
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state, chain.frames);
}
BENCHMARK(BM_ModularChain_Tag4);

}  // namespace
