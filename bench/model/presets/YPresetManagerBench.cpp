// The preset store's file work: the reload test of an unchanged file (one statx), reading and
// writing a file of 1,000 packed presets, the load of 1,000 presets beside the load of 10, and
// listing 10,000 presets in 100 folders.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelBenchSupport.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

namespace {

using bench_model::Numbered;
using bench_model::TemporaryFolder;

// A preset the size of a module's: a dozen parameter attributes and a small state child.
void FillPreset(YXMLItem& preset, int32_t index) {
  preset.SetAttribute(YHashedName(YString("name")), YVariant(Numbered("Preset ", index)));
  preset.SetAttribute(YHashedName(YString("info")), YVariant(YString("A benchmark preset")));
  for (int32_t p = 0; p < 12; ++p) {
    preset.SetAttribute(YHashedName(Numbered("Param", p)), YVariant(0.001 * (index + p)));
  }
  preset.GetSubitem(YString("state")).SetValue(YVariant(YString("curve:0.1,0.2,0.3,0.4")));
}

// A targeted store whose file holds count packed top-level presets.
void MakePackedFile(YPresetManager& store, const YString& path, int32_t count) {
  store.SetTarget(nullptr, YString("Bench"), nullptr, path);
  store.ReloadPresets();
  for (int32_t i = 0; i < count; ++i) FillPreset(store.Tree.AppendSubitem(YString("preset")), i);
  store.SavePresetFile();
}

void BM_ReloadPresets_Unchanged(benchmark::State& state) {
  TemporaryFolder folder;
  YPresetManager store;
  MakePackedFile(store, folder.File("Bench.presets"), 10);
  for (auto _ : state) {
    store.ReloadPresets();
    benchmark::DoNotOptimize(store.Tree.GetSubitemCount());
  }
}
BENCHMARK(BM_ReloadPresets_Unchanged);

void BM_LoadPresetFile(benchmark::State& state) {
  TemporaryFolder folder;
  YPresetManager store;
  MakePackedFile(store, folder.File("Bench.presets"), 1000);
  for (auto _ : state) {
    store.LoadPresetFile();
    benchmark::DoNotOptimize(store.Tree.GetSubitemCount());
  }
}
BENCHMARK(BM_LoadPresetFile)->Unit(benchmark::kMillisecond);

// A 1,000-preset store loaded beside a 10-preset one in the same run, so that the machine's load
// weighs on both alike. "ratio" is the large load's time over the small one's; "per_preset" the same
// per preset: 1 for a load linear in its presets, below 1 while the fixed cost of a load (opening the
// file, the reader's set-up) still counts in the small one, above 1 for a load that grows faster.
void BM_LoadPresetFile_1000To10(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  TemporaryFolder folder;
  YPresetManager small;
  YPresetManager large;
  MakePackedFile(small, folder.File("Small.presets"), 10);
  MakePackedFile(large, folder.File("Large.presets"), 1000);
  double smallSeconds = 0.0;
  double largeSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    small.LoadPresetFile();
    const Clock::time_point middle = Clock::now();
    large.LoadPresetFile();
    const Clock::time_point end = Clock::now();
    smallSeconds += std::chrono::duration<double>(middle - start).count();
    largeSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::DoNotOptimize(large.Tree.GetSubitemCount());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["small_us"] = smallSeconds / iterations * 1e6;
  state.counters["large_us"] = largeSeconds / iterations * 1e6;
  state.counters["ratio"] = largeSeconds / smallSeconds;
  state.counters["per_preset"] = (largeSeconds / 1000.0) / (smallSeconds / 10.0);
}
BENCHMARK(BM_LoadPresetFile_1000To10)->Unit(benchmark::kMillisecond);

void BM_SavePresetFile(benchmark::State& state) {
  TemporaryFolder folder;
  YPresetManager store;
  MakePackedFile(store, folder.File("Bench.presets"), 1000);
  for (auto _ : state) store.SavePresetFile();
}
BENCHMARK(BM_SavePresetFile)->Unit(benchmark::kMillisecond);

void BM_CollectPresets(benchmark::State& state) {
  YXMLItem root(YString("Benchpresets"));
  // 100 folders of 100 presets, named in reverse so that the sort has work to do.
  for (int32_t f = 0; f < 100; ++f) {
    YXMLItem& folder = root.AppendSubitem(YString("Directory"));
    folder.SetAttribute(YHashedName(YString("Name")), YVariant(Numbered("Folder ", 99 - f)));
    for (int32_t p = 0; p < 100; ++p) {
      folder.AppendSubitem(YString("preset"))
          .SetAttribute(YHashedName(YString("name")), YVariant(Numbered("P", p)));
    }
  }
  YPresetManager::PresetList list;
  for (auto _ : state) {
    list.clear();
    YPresetManager::CollectPresets(root, list, true);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["presets"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CollectPresets)->Unit(benchmark::kMicrosecond);

}  // namespace
