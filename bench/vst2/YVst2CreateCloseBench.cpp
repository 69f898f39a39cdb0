// Creating and closing one VST2 instance through the fake host, after a first round that starts the
// framework. Scanners load a plug-in once and create one instance, so this is what they wait for.
#include <benchmark/benchmark.h>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst2TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst2/VST2Interface.h"

namespace {

void Vst2CreateClose(benchmark::State& state) {
  const module_test::TemporaryFolder folder("corvane-bench-");
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    Vst2TestHost host;
    if (!host.Load(Vst2TestHost::ModulePath(), Vst2TestHost::LoadMode::Lazy)) {
      state.SkipWithError("module not loaded");
      return;
    }
    const CorvaneTestHookTable* hooks = nullptr;
    if (!corvane_test::PrepareHooks(host, folder.Path(), hooks).empty()) {
      state.SkipWithError("no usable hook table");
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
