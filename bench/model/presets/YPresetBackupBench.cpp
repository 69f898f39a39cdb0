// The preset folder merge at bank size, and backing up and restoring a data folder of 100 preset
// files of about 100 KB each (the restore merges into every existing file and rewrites it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelBenchSupport.h"
#include "model/presets/YPresetBackup.h"
#include "model/presets/YPresetMerge.h"

namespace {

using bench_model::Numbered;

// count named packed presets of about 1 KB each (a module's preset, compressed and in Base64, as
// the store writes them), named from first on, in folders of 100.
void FillFolder(YXMLItem& root, int32_t first, int32_t count) {
  std::string packed = "$eNpjiHSKiCgoSi1OLWFwzEvMTWUoTmRwLGMoNmSoAwB";
  while (packed.size() < 1000) packed += "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo";
  YXMLItem* folder = &root;
  for (int32_t i = 0; i < count; ++i) {
    if (i % 100 == 0) {
      folder = &root.AppendSubitem(YString("Directory"));
      folder->SetAttribute(YHashedName(YString("Name")), YVariant(Numbered("Folder ", i / 100)));
    }
    YXMLItem& preset = folder->AppendSubitem(YString("preset"));
    preset.SetAttribute(YHashedName(YString("name")), YVariant(Numbered("Preset ", first + i)));
    preset.SetAttribute(YHashedName(YString("info")), YVariant(YString("Author: Bench\nA benchmark preset")));
    preset.SetAttribute(YHashedName(YString("compressed")), YVariant(true));
    preset.SetValue(YVariant(YString::FromUTF8(packed + std::to_string(first + i))));
  }
}

// 10,000 presets into 10,000 at the top level, half of the names shared: the replace path and the
// append path in one merge.
void BM_MergePresetFolders(benchmark::State& state) {
  YXMLItem base(YString("f"));
  YXMLItem source(YString("f"));
  for (int32_t i = 0; i < 10000; ++i) {
    base.AppendSubitem(YString("preset")).SetAttribute(YHashedName(YString("name")), YVariant(Numbered("P", i)));
    YXMLItem& p = source.AppendSubitem(YString("preset"));
    p.SetAttribute(YHashedName(YString("name")), YVariant(Numbered("P", i + 5000)));
    p.SetAttribute(YHashedName(YString("compressed")), YVariant(true));
    p.SetValue(YVariant(YString("$eNpjiHSKiCgoSi1OLWFwzEvMTWUoTmRwLGMoNmSoAwB")));
  }
  for (auto _ : state) {
    state.PauseTiming();
    YXMLItem destination(YString("f"));
    destination.Assign(base);
    state.ResumeTiming();
    benchmark::DoNotOptimize(MergePresetFolders(destination, source, 0, YPresetMergeMode::ReplaceMatching, false));
  }
}
BENCHMARK(BM_MergePresetFolders)->Unit(benchmark::kMillisecond);

// A data root of its own with 100 preset files of about 100 KB in 10 product folders.
class PresetDataRoot {
 public:
  PresetDataRoot() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderUserData] = YString::FromUTF8(path_ + "/data");
    table.entries[YFile::kFolderPrivateTemp] = YString::FromUTF8(path_ + "/data/!temp");
    YFile::OverrideSpecialFolders(&table);
    for (int32_t product = 0; product < 10; ++product) {
      std::filesystem::create_directories(path_ + "/data/Product" + std::to_string(product));
    }
    for (int32_t file = 0; file < 100; ++file) {
      YXMLItem tree(YString("Benchpresets"));
      FillFolder(tree, file * 1000, 95);
      tree.SaveToTextFile(YString::FromUTF8(path_ + "/data/Product" + std::to_string(file % 10) + "/Store" +
                                            std::to_string(file) + ".presets"),
                          false);
    }
  }
  ~PresetDataRoot() {
    YFile::OverrideSpecialFolders(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  YString Archive() const { return YString::FromUTF8(path_ + "/all.presetbackup"); }
  int64_t DataBytes() const {
    int64_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_ + "/data")) {
      if (entry.is_regular_file()) total += static_cast<int64_t>(entry.file_size());
    }
    return total;
  }

 private:
  std::string path_;
};

void BM_BackupAllPresets(benchmark::State& state) {
  bench_model::SystemRunning system;
  PresetDataRoot root;
  for (auto _ : state) benchmark::DoNotOptimize(BackupAllPresets(root.Archive()));
  state.counters["data_bytes"] = static_cast<double>(root.DataBytes());
}
BENCHMARK(BM_BackupAllPresets)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RestoreAllPresets(benchmark::State& state) {
  bench_model::SystemRunning system;
  PresetDataRoot root;
  BackupAllPresets(root.Archive());
  for (auto _ : state) benchmark::DoNotOptimize(RestoreAllPresets(root.Archive(), nullptr));
}
BENCHMARK(BM_RestoreAllPresets)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
