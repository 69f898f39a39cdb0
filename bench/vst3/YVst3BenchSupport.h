// What the VST3 benchmarks share: the CorvaneTest module loaded through the fake host and running.
#pragma once

#include <string>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst3/VST3Interface.h"

namespace bench_vst3 {

// The module loaded, set up, active and processing at 48 kHz with one block run, as a host holds it
// between blocks; problem says why not.
struct RunningComponent {
  RunningComponent() {
    const CorvaneTestHookTable* hooks = nullptr;
    problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
    if (problem.empty() && !host.Create()) problem = "no instance";
    if (!problem.empty()) return;
    vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
    host.processor->setupProcessing(setup);
    host.component->setActive(1);
    host.processor->setProcessing(1);
    host.processor->process(host.Block(256));
  }
  ~RunningComponent() {
    if (!problem.empty()) return;
    host.processor->setProcessing(0);
    host.component->setActive(0);
    host.Close();
    host.Unload();
  }

  module_test::TemporaryFolder folder{"corvane-bench-"};
  Vst3TestHost host;
  std::string problem;
};

}  // namespace bench_vst3
