// One linked change of a band plug-in's parameter spread to the other five bands (Link on, six bands
// in use), in µs per spread. The "allocations" counter must read 0: host automation spreads on the
// audio thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

class LinkBenchBand : public YAudioPlugin {
 public:
  LinkBenchBand() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
    DefineRangeParameter(amount, this, YString("Amount"), YString("Amount"), YTinyString());
  }
  YPercentParameter amount;
};

class LinkBenchLayer : public YAudioPluginMB {
 public:
  LinkBenchLayer() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
    DefaultBandCount = 6;
    for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<LinkBenchBand>());
  }
};

void BM_MB_ParameterChanged_Link(benchmark::State& state) {
  LinkBenchLayer layer;
  layer.Initialize();
  layer.Link = true;
  const int32_t row = layer.GetParameterIndex(YString("Band 2 - Amount"));
  YParameterInterface* parameter = layer.GetHostParameter(row);
  double value = 0.25;
  // The first spread after a rebuild builds the name index.
  layer.ParameterChanged(row, value);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    value = value > 0.5 ? 0.25 : 0.75;
    parameter->SetNormalized(value);
    layer.ParameterChanged(row, value);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_MB_ParameterChanged_Link)->Unit(benchmark::kMicrosecond);

}  // namespace
