// The preset browser's count of presets matching its search field: a bank of 10,000 presets in
// 100 folders, counted with no query (every preset) and with a two-word query. The figure is the
// time per preset (items_per_second is presets counted per second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YSearchQuery.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace {

constexpr int32_t kPresets = 10000;

void FillBank(YXMLItem& bank) {
  static const char* const kWords[] = {"Warm", "Bright", "Kick", "Snare", "Pad", "Lead", "Vocal", "Bass"};
  const YHashedName name(YString("name"));
  const YHashedName info(YString("info"));
  for (int32_t f = 0; f < kPresets / 100; ++f) {
    YXMLItem& folder = bank.AppendSubitem(YString("folder"));
    for (int32_t p = 0; p < 100; ++p) {
      const int32_t i = f * 100 + p;
      YXMLItem& preset = folder.AppendSubitem(YString("preset"));
      const std::string title = std::string(kWords[i % 8]) + " " + kWords[(i / 8) % 8] + " " + std::to_string(i);
      preset.SetAttribute(name, YVariant(YString::FromUTF8(title)));
      preset.SetAttribute(info, YVariant(YString("Factory bank, channel strip settings for mixing")));
      preset.AppendSubitem(YString("state")).GetValue().SetInt32(i);
    }
  }
}

void BM_CountMatchingSubitems(benchmark::State& state, const char* search) {
  YXMLItem bank(YString("bank"));
  FillBank(bank);
  YSearchQuery query;
  query.Compile(YString(search));
  const YString preset("preset");
  const YString name("name");
  const YString info("info");
  for (auto _ : state) {
    benchmark::DoNotOptimize(bank.CountMatchingSubitems(preset, name, info, query));
  }
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK_CAPTURE(BM_CountMatchingSubitems, EmptyQuery, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CountMatchingSubitems, TwoWords, "kick&pad")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CountMatchingSubitems, Alternatives, "vocal&bass|strip&lead")->Unit(benchmark::kMicrosecond);

}  // namespace
