// The selector given a setting of the 241 country names: SetSetting drops the cells, makes one per
// name with its caption and selects the setting's step; beside it, the same 241 captions appended
// to the same selector directly after emptying it. Both run on a selector in a window that is not
// shown, so neither pays for a layout.
#include <benchmark/benchmark.h>

#include "YBenchAllocations.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YSelector.h"
#include "gui/describe/YEnumTypeNames.h"
#include "gui/describe/YEnumTypes.h"

namespace {

struct YCountrySelector {
  YCountrySelector() {
    country.SetIndex(82);
    selector = new YSelector(bench.window.get(), YString("Country"), nullptr, false, false);
  }
  ~YCountrySelector() { bench.Close(); }  // the selector goes before the setting it shows

  YCountrySetting country;
  bench_gui::YShownBenchWindow bench{"Selector", {800, 200}};
  YSelector* selector = nullptr;
};

void BM_SelectorSetSettingCountries(benchmark::State& state) {
  YCountrySelector s;
  s.selector->SetSetting(&s.country, false);
  if (s.selector->GetItemCount() != kCountryCount || s.selector->GetSelected() != 82)
    state.SkipWithError("the selector did not take the countries");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    s.selector->SetSetting(&s.country, false);
    benchmark::DoNotOptimize(s.selector->GetItemCount());
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * kCountryCount);
}
BENCHMARK(BM_SelectorSetSettingCountries)->Unit(benchmark::kMicrosecond);

void BM_SelectorAppendCountryCaptions(benchmark::State& state) {
  YCountrySelector s;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    s.selector->SetSetting(nullptr, false);
    for (int32_t i = 0; i < kCountryCount; ++i) s.selector->AddItem(YCaptionRef(YString(kCountryNames[i]), 24));
    benchmark::DoNotOptimize(s.selector->GetItemCount());
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * kCountryCount);
}
BENCHMARK(BM_SelectorAppendCountryCaptions)->Unit(benchmark::kMicrosecond);

}  // namespace
