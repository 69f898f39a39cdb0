// One round trip of the host's state block: SaveStateForHost, then LoadStateFromHost of the same
// bytes, for a plug-in with 200 stored parameters and 16 MultiParameters (one link each). The
// plug-in's store here writes its registered parameters and its MultiParameters, the bulk of what
// a real state holds. "us_per_round_trip" is one save plus one load, "block_bytes" the block's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "model/YModelBenchSupport.h"
#include "core/containers/YBuffer.h"
#include "core/settings/YStoreContext.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// Builds a plug-in filled with parameters and linked MultiParameters, hands it to an adapter, then
// saves and reloads its state through that adapter in a loop. The adapter's calls are timed by
// hand with a steady clock, beside the library's own timing. Prompt hooks and a module reference
// are set up around the adapter's scope and undone once it has closed.
constexpr int kParameters = 200;
constexpr int kMultiParameters = 16;

YString RowName(int row) {
  std::string name = "Param ";
  name += std::to_string(row);
  return YString::FromUTF8(name);
}

YString Identifier(int row) {
  std::string id = "P";
  id += std::to_string(row);
  return YString::FromUTF8(id);
}

class StatePlugin : public YAudioPlugin {
 public:
  // Parameters are registered against this plug-in here, but reach the host table only through
  // CollectParameters. The array is sized once, so the addresses handed out there stay valid.
  explicit StatePlugin(const YPluginCreateInfo& info) : YAudioPlugin(info), params(new YRangeParameterOf<>[kParameters]) {
    multiParameterCount = 0;
    SetControllerCount(0);
    hostSampleRate = 48000.0;
    for (int i = 0; i < kParameters; ++i) {
      YRangeParameterOf<>& p = params[static_cast<size_t>(i)];
      p.Register(this, RowName(i), Identifier(i), YTinyString());
      p.SetFlag(YParameterFlag::Storable, true);
      p.SetFlag(YParameterFlag::Automatable, true);
      // Spreads the values evenly over 0 to 1: row 0 gets 0.0, row 199 gets 1.0. The divisor is
      // kParameters - 1 and must change with it, or the last rows leave the range.
      p.SetNormalized(i / 199.0);
      p.SetCurrentNormalized(i / 199.0);
    }
  }
  void CollectParameters() override {
    YAudioPlugin::CollectParameters();
    for (int i = 0; i < kParameters; ++i) {
      YString prefix;
      AddParameter(&params[static_cast<size_t>(i)], prefix);
    }
  }
  // Replaces the base store without calling it. StoreComponents works on a copy, so whatever it
  // does to its context cannot reach the one StoreMultiParameters gets.
  void Store(const YStoreContext& context) override {
    YStoreContext own = context;
    StoreComponents(own);
    StoreMultiParameters(context);
  }
  std::unique_ptr<YRangeParameterOf<>[]> params;
};

void Quiet(void*, const YString&, const YString&) {}

void BM_StateRoundTrip_200Parameters_16MultiParameters(benchmark::State& state) {
  bench_model::SystemRunning system;
  YPromptHooks hooks;
  hooks.showWarningMessage = Quiet;
  // The hooks live on this stack frame, so the previous ones must be back in place before the
  // function returns.
  const YPromptHooks* previous = SetPromptHooks(&hooks);
  YModule module;
  YModuleIncRef(&module);
  {
    YAudioPluginInterface instance;
    auto* plugin = new StatePlugin(YPluginCreateInfo{&module, YString("Bench"), YString()});
    // The adapter takes ownership and deletes the plug-in when the inner scope ends, while the
    // module is still referenced.
    instance.SetPlugin(plugin, YString("VST3"));
    for (int m = 0; m < kMultiParameters; ++m) {
      YMultiParameter* mp = plugin->AddMultiParameter();
      mp->name = YString::FromUTF8("Macro " + std::to_string(m + 1));
      auto* link = new YParameterLink(plugin);
      // Link m aims at host row m, so the 16 links name 16 different rows.
      link->SetParameterName(plugin->GetParameterKey(m));
      link->ResolveTarget();
      mp->GetLinks().Append(link);
      mp->AttachLinks();
    }
    int64_t bytes = 0;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
      // The span covers building the stream, saving, detaching and loading; destroying the block
      // and stream falls outside it.
      const auto t0 = std::chrono::steady_clock::now();
      YMemoryStream stream;
      instance.SaveStateForHost(stream);
      const YBuffer block = stream.Detach();
      const bool loaded = instance.LoadStateFromHost(block);
      total += std::chrono::steady_clock::now() - t0;
      bytes = block.Size();
      benchmark::DoNotOptimize(loaded);
    }
    // A total of 50 ms over 1000 iterations reads as 50.
    state.counters["us_per_round_trip"] =
        std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
    state.counters["block_bytes"] = static_cast<double>(bytes);
  }
  SetPromptHooks(previous);
  YModuleDecRef(&module);
}
BENCHMARK(BM_StateRoundTrip_200Parameters_16MultiParameters)->Unit(benchmark::kMicrosecond);

}  // namespace
