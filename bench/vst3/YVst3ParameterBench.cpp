// What one host parameter set costs through the VST3 edit controller (setParamNormalized on the
// CorvaneTest module's "Gain", through the fake host, set up and active at 48 kHz), next to a bare
// relaxed atomic store of a double in the same run (BareAtomicStore, bench/vst2). The set alternates
// between two values so that every call really moves the parameter. Reports ns per call.
#include <benchmark/benchmark.h>

#include "vst3/VST3Interface.h"
#include "vst3/YVst3BenchSupport.h"

namespace {

void Vst3SetParamNormalized(benchmark::State& state) {
  bench_vst3::RunningComponent running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  vst3::IEditController* controller = running.host.controller;
  double value = 0.25;
  for (auto _ : state) {
    controller->setParamNormalized(0, value);
    value = 1.0 - value;
  }
  benchmark::DoNotOptimize(controller->getParamNormalized(0));
}
BENCHMARK(Vst3SetParamNormalized);

}  // namespace
