// One VST3 instance's life as a host drives it, through the fake host: createInstance, initialize,
// setupProcessing, setActive, terminate and the releases. A first instance stays open meanwhile, so
// the rounds measure instances, not framework start-ups.
#include <benchmark/benchmark.h>

#include <string>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst3/VST3Interface.h"

namespace {

void Vst3CreateInitialize(benchmark::State& state) {
  const module_test::TemporaryFolder folder("corvane-bench-");
  {
    Vst3TestHost host;
    const CorvaneTestHookTable* hooks = nullptr;
    std::string problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    vst3::IPluginFactory* factory = host.Factory();
    vst3::PClassInfo info{};
    factory->getClassInfo(0, &info);
    vst3::IComponent* keeper = nullptr;
    factory->createInstance(info.cid, vst3::IComponent::iid.data, reinterpret_cast<void**>(&keeper));
    if (keeper == nullptr) {
      state.SkipWithError("no instance");
      return;
    }
    keeper->initialize(&host.application);
    // The warm-up round: the first full life cycle after the framework started.
    host.Create();
    host.Close();
    for (auto _ : state) {
      host.Create();
      vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
      host.processor->setupProcessing(setup);
      host.component->setActive(1);
      host.Close();
    }
    keeper->terminate();
    keeper->release();
    host.Unload();
  }
}
BENCHMARK(Vst3CreateInitialize)->Unit(benchmark::kMicrosecond);

}  // namespace
