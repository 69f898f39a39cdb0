// Keyword look-up in the 33-key GUI editor mode set, next to a linear folded search of the same
// list (what a reader without the set would do). Neither allocates (YKeywordSetTest proves it for
// the set).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/text/YAccentFolding.h"
#include "core/text/YKeywordSets.h"

namespace {

// The stored texts a reader meets, as read from a file (16-bit copies): each key in lower case
// (hits), or each key with its last character changed (misses that share all but one character
// with a key).
std::vector<YString> Probes(bool hit) {
  std::vector<YString> probes;
  for (int32_t i = 0; i < gGUIEditorModeKeywords.Count(); ++i) {
    std::string text = gGUIEditorModeKeywords.Key(i);
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (!hit) text.back() = '~';
    probes.push_back(YString::FromBytes(text.data(), static_cast<int32_t>(text.size())));
  }
  return probes;
}

int32_t LinearFind(const YString& text) {
  for (int32_t i = 0; i < gGUIEditorModeKeywords.Count(); ++i) {
    const char* key = gGUIEditorModeKeywords.Key(i);
    const int32_t order = text.Is8Bit() ? CompareTextFoldedAA(text.Data8(), key, 2147483647)
                                        : CompareTextFoldedWA(text.Data16(), key, 2147483647);
    if (order == 0) return i;
  }
  return -1;
}

void BM_KeywordSetFind33(benchmark::State& state) {
  const std::vector<YString> probes = Probes(state.range(0) != 0);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gGUIEditorModeKeywords.Find(probes[i]));
    if (++i == probes.size()) i = 0;
  }
  state.SetLabel(state.range(0) != 0 ? "hit" : "miss");
}
BENCHMARK(BM_KeywordSetFind33)->Arg(1)->Arg(0);

void BM_LinearFoldedFind33(benchmark::State& state) {
  const std::vector<YString> probes = Probes(state.range(0) != 0);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LinearFind(probes[i]));
    if (++i == probes.size()) i = 0;
  }
  state.SetLabel(state.range(0) != 0 ? "hit" : "miss");
}
BENCHMARK(BM_LinearFoldedFind33)->Arg(1)->Arg(0);

}  // namespace
