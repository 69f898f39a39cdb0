// What one host parameter set costs through the VST3 edit controller (setParamNormalized on the
// CorvaneTest module's "Gain", through the fake host, set up and active at 48 kHz), next to a bare
// relaxed atomic store of a double in the same run (BareAtomicStore, bench/vst2). The set alternates
// between two values so that every call really moves the parameter. Reports ns per call.
#include <benchmark/benchmark.h>

#include <string>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst3/VST3Interface.h"

namespace {

void Vst3SetParamNormalized(benchmark::State& state) {
  const module_test::TemporaryFolder folder("corvane-bench-");
  Vst3TestHost host;
  const CorvaneTestHookTable* hooks = nullptr;
  std::string problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
  if (problem.empty() && !host.Create()) problem = "no instance";
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
  host.processor->setupProcessing(setup);
  host.component->setActive(1);
  host.processor->setProcessing(1);
  host.processor->process(host.Block(256));
  double value = 0.25;
  for (auto _ : state) {
    host.controller->setParamNormalized(0, value);
    value = 1.0 - value;
  }
  benchmark::DoNotOptimize(host.controller->getParamNormalized(0));
  host.processor->setProcessing(0);
  host.component->setActive(0);
  host.Close();
  host.Unload();
}
BENCHMARK(Vst3SetParamNormalized);

}  // namespace
