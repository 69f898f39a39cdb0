// The preset randomizer on a file of 1,000 packed presets mixing k = 7 of them (only k + 1 are
// unpacked per run), and random preset names from two word lists of 2,000 lines each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "model/YModelBenchSupport.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "model/presets/YRandomPresetName.h"

namespace {

using bench_model::Numbered;
using bench_model::TemporaryFolder;

// Takes every tree it is given.
class AcceptingOwner : public YPresetableObject {
 public:
  bool LoadPreset(YXMLItem& element, void* context) override {
    (void)context;
    benchmark::DoNotOptimize(element.GetAttributeCount());
    return true;
  }
};

void BM_Randomize(benchmark::State& state) {
  TemporaryFolder folder;
  AcceptingOwner owner;
  YPresetManager store;
  store.SetTarget(&owner, YString("Bench"), nullptr, folder.File("Bench.presets"));
  store.ReloadPresets();
  store.Tree.SetAttribute(YHashedName(YString("Iterations")), YVariant(int32_t{7}));
  // A module-sized preset: a dozen parameter attributes and a small state child.
  for (int32_t i = 0; i < 1000; ++i) {
    YXMLItem& preset = store.Tree.AppendSubitem(YString("preset"));
    preset.SetAttribute(YHashedName(YString("name")), YVariant(Numbered("Preset ", i)));
    for (int32_t p = 0; p < 12; ++p) preset.SetAttribute(YHashedName(Numbered("#param", p)), YVariant(0.001 * (i + p)));
    preset.GetSubitem(YString("state")).SetValue(YVariant(YString("curve:0.1,0.2,0.3,0.4")));
  }
  store.SavePresetFile();  // packs them
  YRandom::Seed(0x5EEDull);
  for (auto _ : state) store.Randomize();
  state.counters["presets"] = 1000;
}
BENCHMARK(BM_Randomize)->Unit(benchmark::kMillisecond);

void BM_RandomPresetName(benchmark::State& state) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.Path() + "/user");
  std::filesystem::create_directory(folder.Path() + "/common");
  for (int32_t list = 1; list <= 2; ++list) {
    std::ofstream out(folder.Path() + "/user/WORDLIST" + std::to_string(list) + ".txt", std::ios::binary);
    for (int32_t line = 0; line < 2000; ++line) out << (list == 1 ? "Word" : "Thing") << line << "\r\n";
  }
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderCommonData] = folder.File("common");
  table.entries[YFile::kFolderUserData] = folder.File("user");
  table.entries[YFile::kFolderPrivateTemp] = folder.File("user/!temp");
  YFile::OverrideSpecialFolders(&table);
  YRandom::Seed(0x5EEDull);
  for (auto _ : state) benchmark::DoNotOptimize(RandomPresetName());
  YFile::OverrideSpecialFolders(nullptr);
}
BENCHMARK(BM_RandomPresetName)->Unit(benchmark::kMicrosecond);

}  // namespace
