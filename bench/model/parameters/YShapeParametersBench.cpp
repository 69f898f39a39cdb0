// The shape parameters: a point parameter's current value as the audio thread sets it (alone, and
// while a GUI thread keeps editing the envelope under its owner lock), and the making and deleting of
// a modulator's transformation block (about 600 parameters). "allocations" reports operator new
// calls per iteration (0 expected for the current values).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "YBenchAllocations.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelBenchSupport.h"
#include "model/parameters/YShapeParameters.h"

namespace {

// Puts two points on an envelope and attaches a parameter set to it, with the envelope's OwnerLock
// pointing at the fixture's own lock.
struct PointFixture {
  PointFixture() {
    envelope.SetXRange(0.0, 10.0);
    envelope.SetYRange(-1.0, 1.0);
    envelope.ClearToPoint(0.0, 0.0);
    envelope.AddPoint(4.0, 0.5);
    envelope.Changed();
    envelope.OwnerLock = &lock;
    set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  }
  // Members are destroyed in reverse order, so the set goes before the plugin, envelope and lock
  // it depends on; keep this order.
  YRecursiveLock lock;
  YEnvelope envelope;
  YAudioPluginBase plugin;
  YShapeParameterSet set;
};

void RunCurrentValues(benchmark::State& state, bool editing) {
  bench_model::SystemRunning system;
  PointFixture f;
  std::atomic<bool> stop{false};
  std::thread editor;
  if (editing) {
    // The lambda captures locals by reference, so the thread must be joined before this function
    // returns.
    editor = std::thread([&] {
      double x = 0.0;
      while (!stop.load(std::memory_order_relaxed)) {
        x = x > 0.99 ? 0.0 : x + 0.01;
        f.set.GetParameter(5)->SetNormalized(x);
        GetDeferredCallQueue().Flush();
      }
    });
  }
  // Parameter 4 is measured while the editor moves parameter 5, so the two threads meet in the
  // shared envelope and not in one parameter.
  YShapePointParameter& parameter = *f.set.GetParameter(4);
  double x = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    x = x > 0.999 ? 0.0 : x + 0.001;
    benchmark::DoNotOptimize(parameter.SetCurrentNormalized(x));
  }
  // Read before the stop and join, which keeps the thread's shutdown out of the count.
  const int64_t allocations = BenchAllocationCount() - before;
  stop.store(true);
  if (editor.joinable()) editor.join();
  if (!editing) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  }
}

void BM_ShapePoint_SetCurrentNormalized(benchmark::State& state) { RunCurrentValues(state, false); }
BENCHMARK(BM_ShapePoint_SetCurrentNormalized);

void BM_ShapePoint_SetCurrentNormalizedWhileEditing(benchmark::State& state) { RunCurrentValues(state, true); }
// By default the library goes by the main thread's CPU time, which leaves out time spent blocked;
// wall-clock time includes waits for the lock.
BENCHMARK(BM_ShapePoint_SetCurrentNormalizedWhileEditing)->UseRealTime();

// One iteration is a pair: Assignable 1 and an update make the block, 0 and an update delete it.
// Starting from 0 lets the first update create it too.
void BM_ShapeTransformBlock_CreateDelete(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPluginBase plugin;
  auto generator = std::make_unique<YSignalGenerator>();
  auto shape = std::make_unique<YShapeParameters>();
  plugin.SetAutomationTargetOptions({1, 1, 1, 1, 1, 1});
  generator->Assignable = 0;
  shape->Attach(&plugin, generator.get(), YString(), YProviderJoin::No);
  for (auto _ : state) {
    generator->Assignable = 1;
    benchmark::DoNotOptimize(shape->UpdateTransformParameters());
    generator->Assignable = 0;
    benchmark::DoNotOptimize(shape->UpdateTransformParameters());
  }
  shape.reset();
}
BENCHMARK(BM_ShapeTransformBlock_CreateDelete)->Unit(benchmark::kMicrosecond);

}  // namespace
