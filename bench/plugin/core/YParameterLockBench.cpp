// The parameter lock around one state load: BeginParameterLockHolds snapshots 100 locked targets, the "load"
// moves every one of them, ReleaseParameterLockHolds puts each back (stored value, then current value with its
// listeners). Time per pair, load included; "allocations" reports operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterLock.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

void BM_BeginEndRestore_100links(benchmark::State& state) {
  constexpr int kLinks = 100;
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  auto targets = std::make_unique<YRangeParameterOf<YValueSetting>[]>(kLinks);
  for (int i = 0; i < kLinks; ++i) {
    const YString name = YString("P") + YString(std::to_string(i).c_str());
    DefineRangeParameter(targets[i], nullptr, name, name, YTinyString());
    targets[i].SetFlag(YParameterFlag::Automatable, true);
    YString prefix;
    plugin.AddParameter(&targets[i], prefix);
  }
  plugin.RebuildParameterTable();
  YParameterLock& lock = plugin.CreateParameterLock();
  for (int i = 0; i < kLinks; ++i) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(plugin.GetParameterKey(i));
    link->ResolveTarget();
    lock.GetLinks().Append(link);
  }
  lock.AttachLinks();
  lock.SetEnabled(true);
  double loaded = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    plugin.BeginParameterLockHolds();
    loaded = loaded >= 1.0 ? 0.125 : loaded + 0.125;
    for (int i = 0; i < kLinks; ++i) targets[i].SetNormalized(loaded);
    plugin.ReleaseParameterLockHolds();
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(targets[0].GetNormalized());
}
BENCHMARK(BM_BeginEndRestore_100links);

}  // namespace
