// The module engine's catalogue. BM_FindCatalogueEntryWithAliases: one look-up of a stored name in
// an engine's 20 entries: a hit by name (the first pass), a hit through the one alias that leads to
// an entry (a miss of both passes, one map look-up, both passes again) and a miss (both passes and
// a map look-up that finds nothing), ns per look-up. BM_ModuleEngine_Construct: a whole YQRSPlugin
// with its 20 entries and both maps built and destroyed, without Initialize (µs).
#include <benchmark/benchmark.h>

#include <memory>

#include "plugin/modular/YQRSPlugin.h"

namespace {

void BM_FindCatalogueEntryWithAliases(benchmark::State& state) {
  const YModuleEnginePlugin engine(YPluginCreateInfo{});
  const char* const texts[] = {"SaturatorMultiband", "DynamicEQ2", "NoSuchModule"};
  const YString text = YString::FromStaticText(texts[state.range(0)]);
  for (auto _ : state) {
    const YModuleCatalogueEntry* entry = engine.FindCatalogueEntryWithAliases(text);
    benchmark::DoNotOptimize(entry);
  }
  state.SetLabel(texts[state.range(0)]);
}
BENCHMARK(BM_FindCatalogueEntryWithAliases)->Arg(0)->Arg(1)->Arg(2);

void BM_ModuleEngine_Construct(benchmark::State& state) {
  for (auto _ : state) {
    auto engine = std::make_unique<YQRSPlugin>(YPluginCreateInfo{}, 6);
    benchmark::DoNotOptimize(engine.get());
  }
}
BENCHMARK(BM_ModuleEngine_Construct)->Unit(benchmark::kMicrosecond);

}  // namespace
