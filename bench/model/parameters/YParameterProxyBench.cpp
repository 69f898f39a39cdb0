// A host or MultiParameter driving one link proxy: the re-entry flag, the component lock, the
// link's Value parameter and the proxy's own value listeners (here the MultiParameter's, which
// lead to its Value's). "allocations" reports operator new calls per iteration (0 expected).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelBenchSupport.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

void BM_Proxy_SetCurrentNormalized(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPluginBase plugin;
  YMultiParameter* mp = plugin.AddMultiParameter();
  mp->SetParameterRangesEnabled(true);
  mp->UpdateLinkParameters();
  mp->GetLinks().Append(new YParameterLink(&plugin));
  mp->AttachLinks();
  YParameterProxy& proxy = mp->GetLinkProxy(0);

  double x = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    x += 0.001;
    if (x > 1.0) x = 0.0;
    benchmark::DoNotOptimize(proxy.SetCurrentNormalized(x));
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Proxy_SetCurrentNormalized);

}  // namespace
