// Enumerated value types: name look-ups in the 241-name country set, hits (every name in turn, in
// capitals) and misses (near names), next to a linear search of the same table with the same
// comparison; and making a "country" value from an element with an id, a default and a value.
#include <benchmark/benchmark.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSet.h"
#include "gui/describe/YEnumTypeNames.h"
#include "gui/system/YControlTypeRegistry.h"
#include "model/parameters/YSetting.h"

namespace {

// Every country name in capitals (hits), or with one letter added (misses).
std::vector<YString> Names(bool hits) {
  std::vector<YString> names;
  for (const char* name : kCountryNames) {
    std::string text(name);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!hits) text += 'x';
    names.push_back(YString::FromUTF8(text));
  }
  return names;
}

int32_t LinearFind(const YString& text) noexcept {
  for (int32_t i = 0; i < kCountryCount; ++i) {
    const auto length = static_cast<int32_t>(std::char_traits<char>::length(kCountryNames[i]));
    if (ykeyword_detail::MatchesKey(text, kCountryNames[i], length)) return i;
  }
  return -1;
}

template <bool Linear>
void LookUp(benchmark::State& state) {
  const std::vector<YString> names = Names(state.range(0) != 0);
  state.SetLabel(state.range(0) != 0 ? "hits" : "misses");
  size_t i = 0;
  for (auto _ : state) {
    const YString& name = names[i];
    i = i + 1 == names.size() ? 0 : i + 1;
    const int32_t found = Linear ? LinearFind(name) : gCountryKeywords.Find(name);
    benchmark::DoNotOptimize(found);
  }
}

void BM_CountrySetFind(benchmark::State& state) { LookUp<false>(state); }
BENCHMARK(BM_CountrySetFind)->Arg(1)->Arg(0);

void BM_CountryLinearFind(benchmark::State& state) { LookUp<true>(state); }
BENCHMARK(BM_CountryLinearFind)->Arg(1)->Arg(0);

void SetEnumAttribute(YXMLItem& element, const char* key, const char* text) {
  element.SetAttribute(YHashedName(YString::FromStaticText(key)), YVariant(YString::FromStaticText(text)));
}

void BM_CreateCountryValue(benchmark::State& state) {
  YXMLItem element(YString("value"));
  SetEnumAttribute(element, "type", "country");
  SetEnumAttribute(element, "id", "Country");
  SetEnumAttribute(element, "default", "UnitedKingdom");
  SetEnumAttribute(element, "value", "Germany");
  YControlTypeRegistry& registry = GetControlTypeRegistry();
  for (auto _ : state) {
    std::unique_ptr<YSetting> value = registry.CreateValue(element);
    benchmark::DoNotOptimize(value.get());
  }
}
BENCHMARK(BM_CreateCountryValue)->Unit(benchmark::kMicrosecond);

}  // namespace
