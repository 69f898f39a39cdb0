// What the VST2 benchmarks share: the CorvaneTest module loaded through the fake host and running.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst2TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst2/VST2Interface.h"

namespace bench_vst2 {

// The module loaded, switched on at 48 kHz and one block run, as a host holds it between blocks (so
// host calls take the path of a running plug-in); problem says why not.
struct RunningEffect {
  RunningEffect() {
    const CorvaneTestHookTable* hooks = nullptr;
    problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
    if (!problem.empty()) return;
    if (host.Create() == nullptr) {
      problem = "no instance";
      return;
    }
    host.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.Dispatch(vst2::kEffectMainsChanged, 0, 1);
    host.Process(256, Vst2TestHost::Buffers::Separate);
  }
  ~RunningEffect() {
    if (!problem.empty()) return;
    host.Dispatch(vst2::kEffectMainsChanged, 0, 0);
    host.Close();
    host.Unload();
  }
  std::vector<uint8_t> Save() {
    void* data = nullptr;
    const intptr_t size = host.Dispatch(vst2::kEffectGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
  }

  module_test::TemporaryFolder folder{"corvane-bench-"};
  Vst2TestHost host;
  std::string problem;
};

}  // namespace bench_vst2
