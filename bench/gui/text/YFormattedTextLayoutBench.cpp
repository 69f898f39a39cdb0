// Layout and painting of formatted text through the software drawer: the 2 KB help page at 400
// pixels and a popup menu row, each next to one AlignedTextOut of the same text without its mark-up.
#include <benchmark/benchmark.h>

#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/text/YFormattedText.h"
#include "gui/text/YFormattedTextBenchSupport.h"
#include "gui/text/YFormattedTextBenchTexts.h"
#include "support/YRobotoTestFont.h"

namespace {

// Compares laying out and painting marked-up text with drawing its bare characters in a single
// call. Both paths use the same font size, bitmap size and background fill, so the gap between
// paired results comes from the formatted-text work. Parsing the mark-up and stripping it both
// happen before the timed loops. Layout runs before Paint in every pass because painting relies on
// the positions it sets.
void LayoutAndPaint(benchmark::State& state, const YString& markup, int32_t width, int32_t height, bool singleLine) {
  YRobotoTestFont roboto(-14.0);
  YBitmap target(YSize{width, height});
  bench_text::YTextBenchDrawer drawer(target, &roboto.font);
  YFormattedText document(singleLine);
  document.SetMarkup(markup);
  const YFormattedTextPaintContext context{&document, &drawer, 0, 0xFFFFFFFFu};
  for (auto _ : state) {
    target.Fill(0xFF000000u);
    document.Layout(context, width, height);
    document.Paint(context, YRect{0, 0, width - 1, height - 1}, 0);
    benchmark::DoNotOptimize(target.Pixels());
  }
}

void PlainText(benchmark::State& state, const YString& markup, int32_t width, int32_t height, uint8_t flags) {
  YRobotoTestFont roboto(-14.0);
  YBitmap target(YSize{width, height});
  bench_text::YTextBenchDrawer drawer(target, &roboto.font);
  YString text = markup;
  // Stripped once, ahead of the loop, so that only drawing is timed.
  text.StripMarkup();
  for (auto _ : state) {
    target.Fill(0xFF000000u);
    // Built anew for every pass, so each call starts from the full bitmap area; the edges are
    // inclusive, so a width of 400 gives a right edge of 399.
    YRect rectangle{0, 0, width - 1, height - 1};
    YDrawer::AlignedTextOut(drawer, &roboto.font, rectangle, text, flags, 0xFFFFFFFFu, kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
  }
}

void BM_FormattedTextLayoutHelpPage(benchmark::State& state) {
  LayoutAndPaint(state, bench_text::HelpPage(), 400, 600, false);
}
void BM_FormattedTextLayoutHelpPagePlainText(benchmark::State& state) {
  // Takes the body without the tag sets, since those definitions are not part of the page's
  // visible text.
  PlainText(state, YString(bench_text::HelpBody().c_str()), 400, 600, 0);
}
void BM_FormattedTextLayoutMenuRow(benchmark::State& state) {
  LayoutAndPaint(state, bench_text::MenuRow(), 300, 40, true);
}
void BM_FormattedTextLayoutMenuRowPlainText(benchmark::State& state) {
  // The single-line flag matches the single-line document that the formatted menu row uses.
  PlainText(state, bench_text::MenuRow(), 300, 40, kTextSingleLine);
}

BENCHMARK(BM_FormattedTextLayoutHelpPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormattedTextLayoutHelpPagePlainText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormattedTextLayoutMenuRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormattedTextLayoutMenuRowPlainText)->Unit(benchmark::kMicrosecond);

}  // namespace
