// Reading "GPU.xml" as the window system does at start-up: a text file with every option away from
// its default (so all fifteen attributes are converted), from a temporary folder. Microseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/YGlobalOptions.h"
#include "core/text/YString.h"

namespace {

void BM_LoadGUIOptionsFile(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-gpu-bench";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "GPU.xml";
  std::string root = dir.string();
  std::string text;
  text.append("<GPU Enable=\"0\" HDPI=\"0\" FPS=\"60\" EnablePluginKeyboardInput=\"0\"");
  text.append(" ForwardPluginKeyboardInput=\"0\" PluginSleepOnSilence=\"1\" CheckForUpdates=\"0\"");
  text.append(" SaturationAntialiasing=\"1\" SamplePreloadingLength=\"3\" SampleMaxMemory=\"123\"");
  text.append(" SampleMinimizeSize=\"0\" DisableYBX=\"0\" ParallelLoadingThreads=\"8\" SampleRoot=\"");
  text.append(root);
  text.append("\" TabletMode=\"1\"/>\n");
  std::ofstream(file, std::ios::binary) << text;
  const YString path = YString::FromUTF8(file.string());
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadGUIOptionsFile(path));
  }
  ResetGUIOptions();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_LoadGUIOptionsFile)->Unit(benchmark::kMicrosecond);

}  // namespace
