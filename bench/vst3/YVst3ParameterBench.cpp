// What one host parameter set costs through the VST3 edit controller (setParamNormalized on the
// CorvaneTest module's "Gain", through the fake host, set up and active at 48 kHz), next to a bare
// relaxed atomic store of a double in the same run (BareAtomicStore, bench/vst2). The set alternates
// between two values so that every call really moves the parameter; as there, the value comes from
// the loop's integer counter, which stays in a register across the call. Reports ns per call;
// Vst3CallFloor is what the loop costs around a set that does nothing.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "vst3/VST3Interface.h"
#include "vst3/YVst3BenchSupport.h"

namespace {

// 0.25 and 0.75 by turns, from the loop's counter by integer operations on the bits (as the VST2
// loops and their bare store make them).
inline double AlternatingValue(uint32_t n) {
  return std::bit_cast<double>(uint64_t{0x3fd0000000000000} + uint64_t{n & 1u} * 0x0018000000000000u);
}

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

void Vst3CallFloor(benchmark::State& state) {
  EmptySink empty;
  ValueSink* sink = &empty;
  benchmark::DoNotOptimize(sink);
  uint32_t n = 0;
  for (auto _ : state) sink->Set(0, AlternatingValue(n++));
}
BENCHMARK(Vst3CallFloor);

void Vst3SetParamNormalized(benchmark::State& state) {
  bench_vst3::RunningComponent running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  vst3::IEditController* controller = running.host.controller;
  uint32_t n = 0;
  for (auto _ : state) controller->setParamNormalized(0, AlternatingValue(n++));
  benchmark::DoNotOptimize(controller->getParamNormalized(0));
}
BENCHMARK(Vst3SetParamNormalized);

}  // namespace
