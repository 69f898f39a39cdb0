// Creating and closing one VST2 instance through the fake host, after a first round that starts the
// framework. Scanners load a plug-in once and create one instance, so this is what they wait for.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CorvaneTestHooks.h"
#include "hosts/Vst2TestHost.h"
#include "vst2/VST2Interface.h"

namespace {

void Vst2CreateClose(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    Vst2TestHost host;
    if (!host.Load(Vst2TestHost::ModulePath(), Vst2TestHost::LoadMode::Lazy)) {
      state.SkipWithError("module not loaded");
      return;
    }
    auto* hooks = static_cast<const CorvaneTestHookTable*>(host.Symbol("CorvaneTestHooks"));
    hooks->setDataFolder(folder.c_str());
    hooks->installRecorders();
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
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(Vst2CreateClose)->Unit(benchmark::kMicrosecond);

}  // namespace
