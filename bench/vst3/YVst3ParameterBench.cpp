// What one host parameter set costs through the VST3 edit controller (setParamNormalized on the
// CorvaneTest module's "Gain", through the fake host, set up and active at 48 kHz), next to a bare
// relaxed atomic store of a double in the same run (BareAtomicStore, bench/vst2). The set alternates
// between two values so that every call really moves the parameter; as there, the value comes from
// the loop's integer counter, which stays in a register across the call. Reports ns per call;
// Vst3CallFloor is what the loop costs around a set that does nothing. Each runs at the eight loop
// placements of YBenchLoopPlacement.h: compare the medians.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "YBenchLoopPlacement.h"
#include "vst3/VST3Interface.h"
#include "vst3/YVst3BenchSupport.h"

// The floor's classes have external linkage: in an anonymous namespace the compiler sees the whole
// hierarchy, proves the one target and calls it directly, which is no virtual call at all.
namespace bench_vst3_floor {

// The loop's own floor: the same virtual call shape to a set that does nothing.
class ValueSink {
 public:
  virtual ~ValueSink() = default;
  virtual vst3::tresult Set(vst3::ParamID id, vst3::ParamValue value) = 0;
};

class EmptySink final : public ValueSink {
 public:
  // Out of reach of the optimizer, as the module's entry is: a call always happens.
  [[gnu::noipa]] vst3::tresult Set(vst3::ParamID id, vst3::ParamValue value) override {
    (void)id;
    (void)value;
    return vst3::kResultOk;
  }
};

}  // namespace bench_vst3_floor

namespace {

// 0.25 and 0.75 by turns, from the loop's counter by integer operations on the bits (as the VST2
// loops and their bare store make them).
inline double AlternatingValue(uint32_t n) {
  return std::bit_cast<double>(uint64_t{0x3fd0000000000000} + uint64_t{n & 1u} * 0x0018000000000000u);
}

void Vst3CallFloor(benchmark::State& state) {
  bench_vst3_floor::EmptySink empty;
  bench_vst3_floor::ValueSink* sink = &empty;
  benchmark::DoNotOptimize(sink);
  RunAtLoopPlacement(state, [sink](uint32_t n) { sink->Set(0, AlternatingValue(n)); });
}
BENCHMARK(Vst3CallFloor)->Apply(YLoopPlacements);

void Vst3SetParamNormalized(benchmark::State& state) {
  bench_vst3::RunningComponent running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  vst3::IEditController* controller = running.host.controller;
  RunAtLoopPlacement(state, [controller](uint32_t n) { controller->setParamNormalized(0, AlternatingValue(n)); });
  benchmark::DoNotOptimize(controller->getParamNormalized(0));
}
BENCHMARK(Vst3SetParamNormalized)->Apply(YLoopPlacements);

}  // namespace
