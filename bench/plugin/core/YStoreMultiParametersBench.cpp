// The plug-in's MultiParameter store: 52 MultiParameters, each named and with 8 links to rows of
// the host table, saved into a fresh element and loaded back from it (both passes each time).
// "save_ms" and "load_ms" are the milliseconds of one save and of one load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "model/YModelBenchSupport.h"
#include "core/settings/YXMLItem.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

constexpr int kLinkedMultiParameters = 52;
// With 52 MultiParameters this makes 52 * 8 = 416 target rows. Link l of MultiParameter m takes
// row m * 8 + l, so no row is shared and the last one is 51 * 8 + 7 = 415.
constexpr int kLinksPerMultiParameter = 8;

// Rows and links both take their names from here, so a link's name matches its row exactly: row 9
// is "T9" in both places.
YString TargetName(int row) {
  std::string name = "T";
  name += std::to_string(row);
  return YString::FromUTF8(name);
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_StoreMultiParameters_52(benchmark::State& state) {
  bench_model::SystemRunning system;
  constexpr int kRows = kLinkedMultiParameters * kLinksPerMultiParameter;
  auto targets = std::make_unique<YRangeParameterOf<>[]>(kRows);
  // Declared after the targets, so it is destroyed before them: it was handed raw pointers into
  // that array.
  YAudioPlugin plugin;
  for (int i = 0; i < kRows; ++i) {
    targets[static_cast<size_t>(i)].Register(nullptr, TargetName(i), YString(), YTinyString());
    YString prefix;
    plugin.AddParameter(&targets[static_cast<size_t>(i)], prefix);
  }
  // Has to run after the last AddParameter and before the links below resolve their names.
  plugin.RebuildParameterTable();
  for (int m = 0; m < kLinkedMultiParameters; ++m) {
    YMultiParameter* mp = plugin.AddMultiParameter();
    mp->name = YString::FromUTF8("Macro " + std::to_string(m + 1));
    for (int l = 0; l < kLinksPerMultiParameter; ++l) {
      auto* link = new YParameterLink(&plugin);
      link->SetParameterName(TargetName(m * kLinksPerMultiParameter + l));
      link->ResolveTarget();
      mp->GetLinks().Append(link);
    }
    mp->AttachLinks();
  }

  std::chrono::steady_clock::duration saving{}, loading{};
  for (auto _ : state) {
    // A new element each time, so a save never adds to an earlier one. It is made before t0 and
    // stays out of both counters, though the benchmark's own time includes it.
    YXMLItem element(YString("settings"));
    const auto t0 = std::chrono::steady_clock::now();
    plugin.StoreMultiParameters(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &element});
    const auto t1 = std::chrono::steady_clock::now();
    // The same flags without kSaving turn the call into a load. It reads what the save just wrote,
    // so the two passes cannot be swapped.
    plugin.StoreMultiParameters(YStoreContext{YStoreContext::kCurrentKeyForm, &element});
    const auto t2 = std::chrono::steady_clock::now();
    saving += t1 - t0;
    loading += t2 - t1;
    benchmark::DoNotOptimize(element.GetSubitemCount());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_ms"] = Milliseconds(saving) / n;
  state.counters["load_ms"] = Milliseconds(loading) / n;
  // Counts the last MultiParameter only, after the final load: 8 if the round trip kept its links,
  // not the 416 of all of them.
  state.counters["links"] = plugin.GetMultiParameter(kLinkedMultiParameters - 1)->GetLinks().Count();
}
BENCHMARK(BM_StoreMultiParameters_52)->Unit(benchmark::kMillisecond);

}  // namespace
