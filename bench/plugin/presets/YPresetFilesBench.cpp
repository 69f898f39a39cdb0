// Stepping through a whole-plug-in preset folder of 1,000 ".preset" files in 10 sub-folders: each
// step lists and sorts the folder, then loads and applies one file. The folders live in a fresh
// temporary root (the special-folder table points Documents there), removed afterwards.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// Times StepPreset on a plug-in whose preset folder is filled beforehand with kFolders *
// kFilesPerFolder = 1000 small files. PresetFolderBench redirects Documents, configures the
// plug-in, writes the files and undoes the redirection when it is destroyed. The plug-in is a
// member, so it is constructed before the redirection; the preset folder is therefore asked for
// only afterwards.
constexpr int32_t kFolders = 10;
constexpr int32_t kFilesPerFolder = 100;
constexpr int32_t kMultiParameters = 8;

class PresetFolderBench {
 public:
  PresetFolderBench() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern(base != nullptr && base[0] == '/' ? base : "/tmp");
    pattern += "/corvane-bench-XXXXXX";
    // On failure root_ stays empty, which the destructor checks before removing anything.
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderDocuments] = YString::FromUTF8(root_);
    YFile::OverrideSpecialFolders(&table);

    for (int32_t i = 0; i < kMultiParameters; ++i) plugin.AddMultiParameter();
    YSettingsBlock& block = *plugin.GetSettingsBlock();
    block.SetAttribute(YHashedName(YString("publicmulti")), YVariant(kMultiParameters));
    block.SetAttribute(YHashedName(YString("company")), YVariant("Bench Firm"));
    block.SetAttribute(YHashedName(YString("name")), YVariant("Stepper"));
    // Called once the parameters exist and publicmulti holds their number, so that the options are
    // read from the finished block.
    plugin.ReadPluginOptions();

    const std::string folder = plugin.GetPresetFolder(YString(), YPresetScope::User).ToUTF8();
    for (int32_t f = 0; f < kFolders; ++f) {
      std::string sub = folder;
      sub += "/Bank ";
      sub += std::to_string(f + 1);
      std::filesystem::create_directories(sub);
      for (int32_t n = 0; n < kFilesPerFolder; ++n) {
        std::string path = sub;
        path += "/Preset ";
        path += std::to_string(n + 1);
        path += ".preset";
        // Every file has the same content, with values for three of the eight MultiParameters, so
        // the steps do not differ in the data they load.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset 1=\"0.25\" 2=\"0.5\" 3=\"0.75\"/>\n";
      }
    }
  }
  ~PresetFolderBench() {
    YFile::OverrideSpecialFolders(nullptr);
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  // A copy would share root_, and the first of the two destroyed would delete the folders and lift
  // the redirection under the other.
  PresetFolderBench(const PresetFolderBench&) = delete;
  PresetFolderBench& operator=(const PresetFolderBench&) = delete;

  YAudioPlugin plugin;

 private:
  std::string root_;
};

void BM_StepPreset(benchmark::State& state) {
  // Declared before bench, so it outlives the plug-in.
  bench_model::SystemRunning system;
  PresetFolderBench bench;
  for (auto _ : state) bench.plugin.StepPreset(1, YString());
  benchmark::DoNotOptimize(bench.plugin.GetSettingsBlock()->SlotValues[0].data());
}
BENCHMARK(BM_StepPreset)->Unit(benchmark::kMillisecond);

}  // namespace
