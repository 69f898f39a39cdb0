// MultiParameter propagation: one PropagateValue through 1, 8 and 64 links (plain, with a shape
// curve, with an expression reading a target and a MultiParameter), and the per-block step of a
// plug-in whose 52 MultiParameters all glide (time per block of 480 samples at 48 kHz).
// "allocations" reports operator new calls per iteration (0 expected everywhere).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

// "T" and the row number (g++ 12 at -O3 warns falsely on a literal + std::string temporary).
YString RowName(int row) {
  std::string name = "T";
  name += std::to_string(row);
  return YString::FromUTF8(name);
}

// A plug-in at 48 kHz with `rows` target rows "T0", "T1", ...
class BenchPlugin {
 public:
  explicit BenchPlugin(int rows) : targets_(std::make_unique<YRangeParameterOf<>[]>(static_cast<size_t>(rows))) {
    for (int i = 0; i < rows; ++i) {
      YRangeParameterOf<>& target = targets_[static_cast<size_t>(i)];
      target.Register(nullptr, RowName(i), YString(), YTinyString());
      YString prefix;
      plugin.AddParameter(&target, prefix);
    }
    plugin.RebuildParameterTable();
    plugin.SetSampleRate(48000.0);
  }
  YParameterLink* AddLink(YMultiParameter& mp, int row, int64_t kind) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(RowName(row));
    link->ResolveTarget();
    link->SetRangeMode(0);
    link->SetBaseValue(0.5);
    if (kind == 1) {
      link->GetShape().AddPoint(0.5, 0.8);
      link->GetShape().Changed();
      link->UpdateShape();
      link->SetShapeEnabled(true);
    } else if (kind == 2) {
      link->SetExpression(YString("x*x*0.5 + p1*0.25 + mp1*0.1"));
      link->SetExpressionEnabled(true);
      link->UpdateExpression(false);
    }
    mp.GetLinks().Append(link);
    return link;
  }

  YAudioPluginBase plugin;

 private:
  std::unique_ptr<YRangeParameterOf<>[]> targets_;
};

const char* KindLabel(int64_t kind) { return kind == 0 ? "plain" : (kind == 1 ? "shape" : "expression"); }

void BM_PropagateValue(benchmark::State& state) {
  bench_model::SystemRunning system;
  const int links = static_cast<int>(state.range(0));
  const int64_t kind = state.range(1);
  BenchPlugin bench(links);
  YMultiParameter* mp = bench.plugin.AddMultiParameter();
  for (int i = 0; i < links; ++i) bench.AddLink(*mp, i, kind);
  mp->AttachLinks();
  YMultiParameterValue& value = mp->GetValueParameter();
  double x = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    // A new value every time, so every target really changes and runs its listeners.
    x = x > 0.99 ? 0.0 : x + 0.0137;
    value.WriteLoaded(x);
    benchmark::DoNotOptimize(mp->PropagateValue(YMultiParameter::Propagate::Quietly));
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetLabel(KindLabel(kind));
}
BENCHMARK(BM_PropagateValue)->ArgsProduct({{1, 8, 64}, {0, 1, 2}});

// 52 MultiParameters with 4 links each, Speed 0.1 s: every block moves all of them by 0.1 of a sweep,
// and a MultiParameter that arrived is sent back the other way, so all 52 glide in every block.
void BM_ProcessBlock_52MP_gliding(benchmark::State& state) {
  bench_model::SystemRunning system;
  constexpr int kCount = 52;
  constexpr int kLinks = 4;
  BenchPlugin bench(kCount * kLinks);
  std::vector<YMultiParameter*> mps;
  for (int m = 0; m < kCount; ++m) {
    YMultiParameter* mp = bench.plugin.AddMultiParameter();
    for (int l = 0; l < kLinks; ++l) bench.AddLink(*mp, m * kLinks + l, l == 3 ? 1 : 0);
    mp->AttachLinks();
    mp->GetSpeedParameter().WriteLoaded(0.1);
    mp->GetValueParameter().WriteLoaded(m % 2 == 0 ? 1.0 : 0.0);
    mps.push_back(mp);
  }
  bench.plugin.UpdateMultiParametersAnimate();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    bench.plugin.ProcessMultiParameters(480);
    // 52 comparisons: cheaper than pausing the clock would be.
    for (YMultiParameter* mp : mps) {
      YMultiParameterValue& value = mp->GetValueParameter();
      if (mp->outputValue == value.GetCurrentValue()) value.WriteLoaded(1.0 - value.GetCurrentValue());
    }
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["moving"] = bench.plugin.GetMultiParametersMoving() ? 1 : 0;
}
BENCHMARK(BM_ProcessBlock_52MP_gliding)->Unit(benchmark::kMicrosecond);

}  // namespace
