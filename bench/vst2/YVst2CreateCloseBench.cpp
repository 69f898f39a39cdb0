// Creating and closing one VST2 instance through the fake host, after a first round that starts the
// framework. Scanners load a plug-in once and create one instance, so this is what they wait for.
#include <benchmark/benchmark.h>

#include <string>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst2TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst2/VST2Interface.h"

namespace {

void Vst2CreateClose(benchmark::State& state) {
  const module_test::TemporaryFolder folder("corvane-bench-");
  {
    Vst2TestHost host;
    const CorvaneTestHookTable* hooks = nullptr;
    std::string problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    // The first instance starts the framework and reads the configuration; keep one open meanwhile
    // so the rounds measure instances, not framework start-ups.
    vst2::Effect* keeper = host.Create();
    auto* dispatcher = keeper->dispatcher;
    for (auto _ : state) {
      host.Create();
      host.Close();
    }
    dispatcher(keeper, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    host.Unload();
  }
}
BENCHMARK(Vst2CreateClose)->Unit(benchmark::kMicrosecond);

}  // namespace
