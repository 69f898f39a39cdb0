// What one host parameter set costs through the VST2 entry (setParameter on the CorvaneTest module's
// "Gain", loaded through the fake host and switched on at 48 kHz), next to a bare relaxed atomic
// store of a double in the same run: the floor any set that publishes a value has to pay. The set
// alternates between two values so that every call really moves the parameter. Reports ns per call.
#include <benchmark/benchmark.h>

#include <string>

#include <atomic>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst2TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst2/VST2Interface.h"

namespace {

void BareAtomicStore(benchmark::State& state) {
  std::atomic<double> cell{0.0};
  double value = 0.25;
  for (auto _ : state) {
    cell.store(value, std::memory_order_relaxed);
    value = 1.0 - value;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(cell.load(std::memory_order_relaxed));
}
BENCHMARK(BareAtomicStore);

void Vst2SetParameter(benchmark::State& state) {
  const module_test::TemporaryFolder folder("corvane-bench-");
  Vst2TestHost host;
  const CorvaneTestHookTable* hooks = nullptr;
  std::string problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  vst2::Effect* effect = host.Create();
  if (effect == nullptr) {
    state.SkipWithError("no instance");
    return;
  }
  host.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  host.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  // One block, so the sets take the path of a running plug-in (scheduled, not applied at once).
  host.Process(256, Vst2TestHost::Buffers::Separate);
  float value = 0.25f;
  for (auto _ : state) {
    effect->setParameter(effect, 0, value);
    value = 1.0f - value;
  }
  benchmark::DoNotOptimize(effect->getParameter(effect, 0));
  host.Close();
  host.Unload();
}
BENCHMARK(Vst2SetParameter);

}  // namespace
