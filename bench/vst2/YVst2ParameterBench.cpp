// What one host parameter set costs through the VST2 entry (setParameter on the CorvaneTest module's
// "Gain", loaded through the fake host and switched on at 48 kHz), next to a bare relaxed atomic
// store of a double in the same run: the floor any set that publishes a value has to pay. The set
// alternates between two values so that every call really moves the parameter. Reports ns per call;
// Vst2CallFloor is what the loop costs around an entry that does nothing.
#include <benchmark/benchmark.h>

#include <atomic>

#include "vst2/VST2Interface.h"
#include "vst2/YVst2BenchSupport.h"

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

// The loop's own floor: the same call through the record's pointer, to an entry that does nothing.
// No vector register survives a call, so the alternating value rides across each one in memory:
// this loop costs a few times BareAtomicStore before the entry does anything at all.
void EmptyEntry(vst2::Effect* effect, int32_t index, float value) {
  (void)effect;
  (void)index;
  (void)value;
}

void Vst2CallFloor(benchmark::State& state) {
  vst2::Effect record{};
  record.setParameter = &EmptyEntry;
  vst2::Effect* effect = &record;
  benchmark::DoNotOptimize(effect);
  float value = 0.25f;
  for (auto _ : state) {
    effect->setParameter(effect, 0, value);
    value = 1.0f - value;
  }
}
BENCHMARK(Vst2CallFloor);

void Vst2SetParameter(benchmark::State& state) {
  // Running, so the sets take the path of a running plug-in (queued for the block, not applied at once).
  bench_vst2::RunningEffect running;
  vst2::Effect* effect = running.host.effect();
  if (!running.problem.empty() || effect == nullptr) {
    state.SkipWithError(running.problem.empty() ? "no instance" : running.problem.c_str());
    return;
  }
  float value = 0.25f;
  for (auto _ : state) {
    effect->setParameter(effect, 0, value);
    value = 1.0f - value;
  }
  benchmark::DoNotOptimize(effect->getParameter(effect, 0));
}
BENCHMARK(Vst2SetParameter);

}  // namespace
