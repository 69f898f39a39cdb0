/*
 * Searches one long 16-bit text for a term that stands at its very end, in four ways. The
 * case-matching finder is set beside the standard library's u16string_view::find, and the
 * case-ignoring finder beside YString's own FindNoCase. All four share a text built once on first
 * use, outside the timed loops, and report throughput over its full size.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "core/text/YString.h"
#include "core/text/YStringFinder.h"

namespace {

constexpr int32_t kTextUnits = 1 << 20;  // 1 M characters

// Parameter-name prose with a sprinkle of accented letters; the sought term only at the very end,
// so every search walks the whole text.
std::u16string SearchText(const std::u16string& term) {
  // "Side Chain " and "Listen " are deliberate near misses: they share letters with the term, but
  // the space after "Side" breaks the match, so no earlier hit can end the search.
  const char16_t* words[] = {u"Gain ",    u"Low Cut ", u"Band 1 ",  u"Compressor ", u"Threshold ", u"Ratio ",
                             u"Attack ",  u"Release ", u"Output ",  u"Saturation ", u"Mix ",       u"Dry/Wet ",
                             u"Filtre ",  u"Fréquence ", u"Écart ", u"Side Chain ", u"Listen ",    u"Knee "};
  // A fixed seed, and mt19937's sequence is set by the C++ standard, so every run searches the
  // same text.
  std::mt19937 random(11);
  std::u16string text;
  while (text.size() + term.size() < static_cast<size_t>(kTextUnits)) text += words[random() % std::size(words)];
  // The loop stops at or just past this length, so this only ever cuts, perhaps in mid-word. With
  // the 16-unit term the prose ends at 1048560 and the whole is exactly kTextUnits.
  text.resize(static_cast<size_t>(kTextUnits) - term.size());
  return text + term;
}

const std::u16string kTerm = u"Sidechain Listen";

const YString& Text16() {
  static const YString text = YString::FromUnits(SearchText(kTerm));
  return text;
}

void BM_FinderMatchCase(benchmark::State& state) {
  const YString& text = Text16();
  // The finder is made once before the loop, so whatever its constructor prepares is not in the
  // measured time.
  const YStringFinder finder(YString::FromUnits(kTerm), YStringFinder::kMatchCase);
  for (auto _ : state) benchmark::DoNotOptimize(finder.Find(text));
  // Two bytes per 16-bit unit, so 2 MiB per search.
  state.SetBytesProcessed(state.iterations() * kTextUnits * 2);
}
BENCHMARK(BM_FinderMatchCase);

void BM_U16StringViewFind(benchmark::State& state) {
  const YString& text = Text16();
  // Borrows the string's units without copying; the text is static, so the view stays valid.
  const std::u16string_view view(text.Data16(), static_cast<size_t>(text.Length()));
  for (auto _ : state) benchmark::DoNotOptimize(view.find(kTerm));
  state.SetBytesProcessed(state.iterations() * kTextUnits * 2);
}
BENCHMARK(BM_U16StringViewFind);

void BM_FinderIgnoreCase(benchmark::State& state) {
  const YString& text = Text16();
  const YStringFinder finder(YString::FromUnits(kTerm), YStringFinder::kIgnoreCase);
  for (auto _ : state) benchmark::DoNotOptimize(finder.Find(text));
  state.SetBytesProcessed(state.iterations() * kTextUnits * 2);
}
BENCHMARK(BM_FinderIgnoreCase);

void BM_FindNoCase(benchmark::State& state) {
  const YString& text = Text16();
  const YString term = YString::FromUnits(kTerm);
  // Takes the bare term on every call, where the finder was constructed with it beforehand.
  for (auto _ : state) benchmark::DoNotOptimize(text.FindNoCase(term));
  state.SetBytesProcessed(state.iterations() * kTextUnits * 2);
}
BENCHMARK(BM_FindNoCase);

}  // namespace
