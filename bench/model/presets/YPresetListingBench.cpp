// The presets window's listing of a large folder: 10,000 presets whose names repeat in groups of
// ten (each listing renames nine of every ten and restores them), and the folder count with a
// search over the same presets.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YSearchQuery.h"
#include "core/text/YShortString.h"
#include "model/YModelBenchSupport.h"
#include "model/presets/YPresetListing.h"

namespace {

using bench_model::Numbered;

constexpr int32_t kPresets = 10000;

const YHashedName& NameKey() {
  static const YHashedName key(YString("name"));
  return key;
}

// kPresets presets named "Preset 0" ... "Preset 999", each name ten times; every third a favourite.
void FillFolder(YXMLItem& folder, std::vector<YString>& names) {
  for (int32_t i = 0; i < kPresets; ++i) {
    YXMLItem& preset = folder.AppendSubitem(YString("preset"));
    names.push_back(Numbered("Preset ", i % 1000));
    preset.SetAttribute(NameKey(), YVariant(names.back()));
    preset.SetAttribute(YHashedName(YString("info")), YVariant(YString("warm analog pad")));
    if (i % 3 == 0) preset.SetAttribute(YHashedName(YString("Favourite")), YVariant(int8_t{1}));
  }
}

void BM_ListFolderPresets(benchmark::State& state) {
  YXMLItem folder(YString("Benchpresets"));
  std::vector<YString> names;
  FillFolder(folder, names);
  YPresetListOptions options;
  options.flags = kPresetListNamed;
  options.measure = [](const YString& caption, bool heart) { return caption.Length() * 7 + (heart ? 16 : 0); };
  int32_t renamed = 0;
  for (auto _ : state) {
    YPresetListing listing;
    listing.rows.reserve(kPresets);
    renamed = ListFolderPresets(folder, options, listing);
    benchmark::DoNotOptimize(listing.rows.data());
    state.PauseTiming();
    int32_t i = 0;
    for (YXMLItem* p = folder.GetFirstSubitem(); p != nullptr; p = p->GetNext(), ++i) {
      p->SetAttribute(NameKey(), YVariant(names[static_cast<size_t>(i)]));
    }
    state.ResumeTiming();
  }
  state.counters["renamed"] = renamed;
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK(BM_ListFolderPresets)->Unit(benchmark::kMillisecond);

void BM_CountFolderPresets(benchmark::State& state) {
  YXMLItem root(YString("Benchpresets"));
  std::vector<YString> names;
  FillFolder(root.AppendSubitem(YString("Directory")), names);
  YSearchQuery query;
  CompilePresetSearch(YString("preset 99 pad|drum"), query);
  YPresetCount count;
  for (auto _ : state) {
    count = CountFolderPresets(root, &query);
    benchmark::DoNotOptimize(count);
  }
  state.counters["matching"] = count.matching;
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK(BM_CountFolderPresets)->Unit(benchmark::kMillisecond);

}  // namespace
