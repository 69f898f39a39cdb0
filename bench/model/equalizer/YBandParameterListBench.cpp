// The band parameters and the band dynamics store. BM_BandParameter_Change: one "Gain" change
// through the band-bound form, with a receiver of the changed event: the band's value, the edit
// listeners, updatePending and the post under the global lock (arg 0: a record is already pending,
// as in a burst of automation; arg 1: the queue is flushed after every change, so every change
// posts, and the flush is timed with it). BM_DynamicsStore: ten dynamic bands, each with a stereo
// link grid and a five-point gain shape, saved into fresh point items and loaded back.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelBenchSupport.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

using bench_model::SystemRunning;

class ChangeSink : public YEventReceiver {
 public:
  void OnChanged(const YEqualizerChangeArgs&) { ++calls; }
  int64_t calls = 0;
};

void BM_BandParameter_Change(benchmark::State& state) {
  SystemRunning system;
  const bool flushEach = state.range(0) != 0;
  YDynamicBandEqualizer eq;
  eq.bandCount = 5;
  eq.bandParameters.CreateBandParameters(eq, YString());
  for (int32_t i = 0; i < 5; ++i) eq.bands.Add(new YEqualizerBand(YBandKind::DynamicBand));
  eq.bandParameters.BindBands();
  ChangeSink sink;
  eq.changedEvent.AddCallback(&sink, &ChangeSink::OnChanged);
  auto& gain = eq.bandParameters.Set(2).Gain;
  gain.SetNormalized(0.5);
  GetDeferredCallQueue().Flush();
  double position = 0.25;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    position = position < 0.5 ? 0.75 : 0.25;
    benchmark::DoNotOptimize(gain.SetNormalized(position));
    if (flushEach) GetDeferredCallQueue().Flush();
  }
  const int64_t allocations = BenchAllocationCount() - before;
  GetDeferredCallQueue().Flush();
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["posts"] = static_cast<double>(sink.calls);
}
BENCHMARK(BM_BandParameter_Change)->Arg(0)->Arg(1);

void BM_DynamicsStore(benchmark::State& state) {
  constexpr int32_t kBands = 10;
  YEqualizerBandList bands(YBandKind::DynamicBand);
  for (int32_t i = 0; i < kBands; ++i) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    bands.Add(band);
    YBandDynamics& d = band->Dynamics;
    d.Depth = -3.0 - i;
    d.Attack = 0.005;
    d.Threshold = 0.3;
    d.Mode = 1;
    d.BandPassEnabled = true;
    d.HighPass = 2.0;
    d.LinkGridEnabled = true;
    d.FitLinkGrid(2);
    d.LinkGrid.At(0, 1) = 0.5f;
    d.LinkGrid.At(1, 0) = 0.25f;
    d.GainShapeEnabled = true;
    d.GainShapeScale = 0.8;
    for (int32_t k = 1; k < 4; ++k) d.GainShape.AddPoint(0.25 * k, 0.2 * k);
  }
  for (auto _ : state) {
    YXMLItem root(YString("Graph"));
    for (int32_t i = 0; i < kBands; ++i) {
      YXMLItem& point = root.AppendSubitem(YString("point"));
      bands[i].Dynamics.Store(YStoreContext{YStoreContext::kSaving, &point}, YEqualizerBand::kDefaultQ);
    }
    YXMLSubitemIterator points(root, YString("point"));
    for (int32_t i = 0; i < kBands && points.Next(); ++i) {
      bands[i].Dynamics.Store(YStoreContext{0, points.GetCurrent()}, YEqualizerBand::kDefaultQ);
    }
    benchmark::DoNotOptimize(bands[kBands - 1].Dynamics.Depth);
  }
  state.counters["points"] = bands[0].Dynamics.GainShape.GetPointCount();
}
BENCHMARK(BM_DynamicsStore)->Unit(benchmark::kMicrosecond);

}  // namespace
