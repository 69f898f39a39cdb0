// Reading formatted-text mark-up into its tree: a 2 KB help page with the standard tag sets in front,
// and a popup menu row.
#include <benchmark/benchmark.h>

#include "gui/text/YFormattedText.h"
#include "gui/text/YFormattedTextBenchTexts.h"

namespace {

void ParseEach(benchmark::State& state, const YString& markup) {
  YFormattedText document(false);
  for (auto _ : state) {
    document.SetMarkup(markup);
    benchmark::DoNotOptimize(document.GetChildCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * markup.Length());
}

void BM_FormattedTextParseHelpPage(benchmark::State& state) { ParseEach(state, bench_text::HelpPage()); }
void BM_FormattedTextParseMenuRow(benchmark::State& state) { ParseEach(state, bench_text::MenuRow()); }

BENCHMARK(BM_FormattedTextParseHelpPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormattedTextParseMenuRow)->Unit(benchmark::kMicrosecond);

}  // namespace
