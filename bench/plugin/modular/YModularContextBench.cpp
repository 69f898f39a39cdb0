// The modular slot's note trigger and the network run on modulation contexts, stereo at 48 kHz:
// BM_TriggerSink_OnNote/{probability in thousandths} is one note message through a slot's
// trigger (note-ons and note-offs alternating), with and without the random draw;
// BM_ModulatedNetwork_Tag4/{contexts}/{own buffers} runs a routed chain of four modules with
// context support for 1 and 8 contexts, on the modular's buffers and on each context's own, 512
// frames a block; "frames" is time per frame per context.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "model/YModelBenchSupport.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModularBenchSupport.h"

namespace {

// out = 0.5 in + the context's block count / 1000.
class ContextTagModule : public bench_plugin::LeanSlotModule {
 public:
  // Per-context data, so each context counts its own blocks: offset is 0 in its first block, 0.001
  // in the second and so on.
  struct State : YModulationContext {
    using YModulationContext::YModulationContext;
    float offset = 0.0f;
  };
  // Works in two steps: a null pointer only asks for the size, any other pointer gets a State
  // built in place. Both return the same rounded size. The caller owns the memory and has to end
  // the object's life itself, since nothing here does.
  int32_t CreateModulationContext(void* memory) override {
    if (memory != nullptr) new (memory) State(this);
    return static_cast<int32_t>(YModulationContext::RoundUp(sizeof(State)));
  }
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t frames, bool ownBuffers) override {
    (void)note;
    (void)ownBuffers;
    // Valid only for a context that this module's CreateModulationContext built, because the cast
    // is not checked.
    auto& state = static_cast<State&>(context);
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      const float* in = inputs[c];
      float* out = outputs[c];
      // An input of 0.25 gives 0.125 in a context's first block and 0.126 in its second. Each
      // sample depends on its own input sample alone, so in and out may be the same buffer.
      for (int32_t i = 0; i < frames; ++i) out[i] = 0.5f * in[i] + state.offset;
    }
    state.offset += 0.001f;
    // Zero means the block was accepted: BM_ModulatedNetwork_Tag4 takes a non-zero result of the
    // network as a refusal.
    return 0;
  }
};

std::unique_ptr<YAudioPlugin> MakeContextTag(const YPluginCreateInfo&) { return std::make_unique<ContextTagModule>(); }

// Both users call this before Initialize, so the set-up already sees the reduced counts, the rate
// and the two channels.
void PrepareLeanModular(YAudioPluginModular& modular) {
  modular.multiParameterCount = 0;
  modular.SetControllerCount(0);
  modular.Features.createParameterLock = false;
  modular.hostSampleRate = 48000.0;
  modular.channelCount = 2;
}

void BM_TriggerSink_OnNote(benchmark::State& state) {
  bench_model::SystemRunning system;
  YModuleCatalogueEntry entry{YString("Tag"), YString(), YString(), YString("Utility"), &MakeContextTag, 1, 1, false};
  YAudioPluginModular modular;
  PrepareLeanModular(modular);
  modular.Initialize();
  YAudioPluginModular::Slot& slot = modular.CreateSlot(entry, modular.MakeUniqueFullName(entry.DisplayName));
  // Benchmark arguments are integers, hence thousandths: 500 becomes 0.5 and 1000 becomes 1.0.
  slot.TProbability = static_cast<double>(state.range(0)) / 1000.0;
  YMIDINoteEvent note;
  note.Note = 60;
  note.Velocity = 0.8;
  bool on = true;
  for (auto _ : state) {
    // Each note-on of key 60 is followed by its note-off, so notes do not pile up. The reported
    // time is the mean over both kinds of message.
    note.Kind = on ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
    benchmark::DoNotOptimize(slot.OnNote(note));
    on = !on;
  }
}
BENCHMARK(BM_TriggerSink_OnNote)->Arg(500)->Arg(1000);

struct ContextNetwork {
  static constexpr int32_t kFrames = 512;
  explicit ContextNetwork(int32_t contextCount) {
    PrepareLeanModular(modular);
    modular.Initialize();
    for (int32_t row = 0; row < 4; ++row) modular.CreateModuleAt(0, row, entry, false);
    modular.Setup();
    for (int32_t c = 0; c < 2; ++c) {
      input[static_cast<size_t>(c)].assign(kFrames, 0.25f);
      output[static_cast<size_t>(c)].assign(kFrames, 0.0f);
    }
    // The two channels are listed twice: pointers 2 and 3 repeat 0 and 1, so a reader of a second
    // stereo input finds valid data.
    inputs = {input[0].data(), input[1].data(), input[0].data(), input[1].data()};
    outputs = {output[0].data(), output[1].data()};
    // The null call only asks for the size. std::aligned_alloc expects a size that is a multiple
    // of the alignment, so the size must not reach it unrounded.
    const size_t size = YModulationContext::RoundUp(static_cast<size_t>(modular.CreateModulationContext(nullptr)));
    for (int32_t i = 0; i < contextCount; ++i) {
      auto* memory = static_cast<unsigned char*>(std::aligned_alloc(32, size));
      modular.CreateModulationContext(memory);
      // The call above built the context in these raw bytes; std::launder gives a usable pointer
      // to that object.
      auto* context = std::launder(reinterpret_cast<YModularModulationContext*>(memory));
      modular.InitModulationContext(note, *context);
      contexts.push_back(context);
    }
  }
  // The contexts sit in memory from std::aligned_alloc, so they need an explicit destructor call
  // and std::free; delete would not match. This body runs before the members are destroyed, so
  // modular still exists while its contexts go.
  ~ContextNetwork() {
    for (YModularModulationContext* context : contexts) {
      context->~YModularModulationContext();
      std::free(context);
    }
  }
  int32_t Run(bool own) {
    // Done once per block and shared by the contexts, so its cost per context falls as their
    // number grows.
    modular.PrepareBlockModulation(kFrames);
    int32_t result = 0;
    for (YModularModulationContext* context : contexts) {
      // The OR keeps a non-zero result from any context while the rest still run. All of them are
      // handed the same input and output pointers.
      result |= modular.ProcessModulatedBlock(note, *context, inputs.data(), outputs.data(), kFrames, own);
    }
    return result;
  }

  bench_model::SystemRunning system;
  YModuleCatalogueEntry entry{YString("Tag"), YString(), YString(), YString("Utility"), &MakeContextTag, 1, 1, false};
  YAudioPluginModular modular;
  YModulationNote note{60, 0, 0.8};
  std::vector<YModularModulationContext*> contexts;
  std::array<std::vector<float>, 2> input, output;
  std::array<float*, 4> inputs{};
  std::array<float*, 2> outputs{};
};

void BM_ModulatedNetwork_Tag4(benchmark::State& state) {
  const int32_t contextCount = static_cast<int32_t>(state.range(0));
  const bool own = state.range(1) != 0;
  ContextNetwork network(contextCount);
  // An untimed trial block: a refusal ends the benchmark with an error instead of timing a network
  // that does nothing. The contexts are therefore one block old when timing starts.
  if (network.Run(own) != 0) {
    state.SkipWithError("the network refused its contexts");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(network.Run(own));
  // One iteration handles 512 frames for each context, 4096 with 8 of them. The inverted rate
  // turns that into time per frame per context.
  state.counters["frames"] = benchmark::Counter(static_cast<double>(ContextNetwork::kFrames * contextCount),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModulatedNetwork_Tag4)->ArgsProduct({{1, 8}, {0, 1}});

}  // namespace
