// BM_CreateProduct: a whole CustomPlugin (its six-bus engine with the catalogue and both maps, the
// product's settings block) built and destroyed, without Initialize, µs. Beside
// BM_ModuleEngine_Construct, the plain engine built the same way.
#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace
