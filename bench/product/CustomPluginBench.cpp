// BM_CreateProduct: a whole CustomPlugin (its six-bus engine with the catalogue and both maps, the
// product's settings block) built and destroyed, without Initialize, µs. Beside
// BM_ModuleEngine_Construct, the plain engine built the same way.
// BM_ProductInitialize: one Initialize of a built product: the engine from the description, the
// product's signal chain with the real catalogue modules loaded into it, the table rebuilt; ms,
// beside BM_LoadModular/ProductTopology.
// BM_ProductStore/save and /load: the product state of an initialised product saved into a new
// tree, or that tree loaded back (slots recalled, oversampling applied), µs.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "model/YModelBenchSupport.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"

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
