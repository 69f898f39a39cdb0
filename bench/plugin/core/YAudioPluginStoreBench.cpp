// The plug-in's settings store: a plug-in with 200 stored parameters (every value off its default)
// and 16 named MultiParameters with two links each, saved into a fresh element and loaded back,
// both through YAudioPlugin::Store. The time is one round trip; "block_bytes" is the saved tree as
// compressed YBX, the form a host block carries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "model/YModelBenchSupport.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

constexpr int kRoundTripParameters = 200;
constexpr int kRoundTripMultiParameters = 16;
constexpr int kRoundTripLinksEach = 2;

YString Numbered(const char* stem, int number) {
  std::string name(stem);
  name += std::to_string(number);
  return YString::FromUTF8(name);
}

void BM_StoreRoundTrip_200_16(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto parameters = std::make_unique<YRangeParameterOf<>[]>(kRoundTripParameters);
  YAudioPlugin plugin;
  for (int i = 0; i < kRoundTripParameters; ++i) {
    YRangeParameterOf<>& parameter = parameters[static_cast<size_t>(i)];
    parameter.Register(&plugin, Numbered("P", i), YString(), YTinyString());
    parameter.SetFlag(YParameterFlag::Storable, true);
    parameter.SetFlag(YParameterFlag::Automatable, true);
    parameter.SetNormalized(0.001 * (i + 1));
  }
  for (int m = 0; m < kRoundTripMultiParameters; ++m) {
    YMultiParameter* multi = plugin.AddMultiParameter();
    multi->name = Numbered("Macro ", m + 1);
    for (int l = 0; l < kRoundTripLinksEach; ++l) {
      auto* link = new YParameterLink(&plugin);
      link->SetParameterName(Numbered("P", m * kRoundTripLinksEach + l));
      link->SetEnabled(true);
      multi->GetLinks().Append(link);
    }
    multi->AttachLinks();
  }
  plugin.RebuildParameterTable(true);

  int64_t blockBytes = 0;
  for (auto _ : state) {
    YXMLItem element(YString("settings"));
    plugin.Store(YStoreContext{YStoreContext::kSaving, &element});
    plugin.Store(YStoreContext{0, &element});
    benchmark::DoNotOptimize(element.GetAttributeCount());
    if (blockBytes == 0) {
      YMemoryStream stream;
      element.SaveToStream(stream, YXMLCompression::Zlib);
      blockBytes = stream.Size();
    }
  }
  state.counters["block_bytes"] = static_cast<double>(blockBytes);
}
BENCHMARK(BM_StoreRoundTrip_200_16)->Unit(benchmark::kMicrosecond);

}  // namespace
