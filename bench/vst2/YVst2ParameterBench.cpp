// What one host parameter set costs through the VST2 entry (setParameter on the CorvaneTest module's
// "Gain", loaded through the fake host and switched on at 48 kHz), next to a bare relaxed atomic
// store of a double in the same run: the floor any set that publishes a value has to pay. The set
// alternates between two values so that every call really moves the parameter; every loop derives
// the value from its integer counter, which stays in a register across the call (a float carried
// from one call to the next would go through memory, as no vector register survives a call).
// Reports ns per call; Vst2CallFloor is what the loop costs around an entry that does nothing. Each
// runs at the eight loop placements of YBenchLoopPlacement.h: compare the medians.
#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <cstdint>

#include "YBenchLoopPlacement.h"
#include "vst2/VST2Interface.h"
#include "vst2/YVst2BenchSupport.h"

namespace {

// 0.25 and 0.75 by turns, from the loop's counter: integer operations on the bits, so no loop
// waits on a conversion or a float sum. The bare store publishes the double the plug-in's cell holds.
inline float AlternatingValue(uint32_t n) { return std::bit_cast<float>(0x3e800000u + (n & 1u) * 0x00c00000u); }
inline double AlternatingDouble(uint32_t n) {
  return std::bit_cast<double>(uint64_t{0x3fd0000000000000} + uint64_t{n & 1u} * 0x0018000000000000u);
}

void BareAtomicStore(benchmark::State& state) {
  std::atomic<double> cell{0.0};
  RunAtLoopPlacement(state, [&cell](uint32_t n) {
    cell.store(AlternatingDouble(n), std::memory_order_relaxed);
    benchmark::ClobberMemory();
  });
  benchmark::DoNotOptimize(cell.load(std::memory_order_relaxed));
}
BENCHMARK(BareAtomicStore)->Apply(YLoopPlacements);

// The loop's own floor: the same call through the record's pointer, to an entry that does nothing.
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
  RunAtLoopPlacement(state, [effect](uint32_t n) { effect->setParameter(effect, 0, AlternatingValue(n)); });
}
BENCHMARK(Vst2CallFloor)->Apply(YLoopPlacements);

void Vst2SetParameter(benchmark::State& state) {
  // Running, so the sets take the path of a running plug-in (queued for the block, not applied at once).
  bench_vst2::RunningEffect running;
  vst2::Effect* effect = running.host.effect();
  if (!running.problem.empty() || effect == nullptr) {
    state.SkipWithError(running.problem.empty() ? "no instance" : running.problem.c_str());
    return;
  }
  RunAtLoopPlacement(state, [effect](uint32_t n) { effect->setParameter(effect, 0, AlternatingValue(n)); });
  benchmark::DoNotOptimize(effect->getParameter(effect, 0));
}
BENCHMARK(Vst2SetParameter)->Apply(YLoopPlacements);

}  // namespace
