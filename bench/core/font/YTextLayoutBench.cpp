// Text layout and painting with Roboto Regular 12: Start plus NextGlyph over a 2,000-character
// paragraph wrapped at 300 pixels, MeasureText of a 40-character label, and PaintText of the
// paragraph into a mask. The steady state must allocate nothing (counted around each loop).
#include <benchmark/benchmark.h>

#include <string>

#include "YBenchAllocations.h"
#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "support/YRobotoTestFont.h"

namespace {

// Each benchmark does its work once before the timed loop, so first-use costs stay out of the
// figures, and then repeats it on the same text. The layout and measuring benchmarks also compare
// the allocation count before and after the loop, and a difference turns the result into an error.
// All of them share one font object that is created on first use.
constexpr int32_t kWrapWidth = 300;

// Roboto Regular at 12 read from the installed file; the engine stays started for the whole run.
const YFont& Roboto12() {
  // Held by a pointer that is never deleted, so no destructor runs for it at exit.
  static const YRobotoTestFont* roboto = new YRobotoTestFont(12.0);
  return roboto->font;
}

YString Paragraph() {
  static const char* const kWords[] = {"gain", "threshold", "attack", "release", "the", "of", "equalizer",
                                       "band", "output", "ratio", "knee", "side-chain", "a", "oversampling"};
  std::string text;
  for (size_t i = 0; text.size() < 2000; ++i) {
    text.append(kWords[(i * 7) % 14]);
    text.push_back(' ');
  }
  // Fixes the length at exactly 2,000, the number that the item counts and per-glyph figures below
  // rely on.
  text.resize(2000);
  return YString(text.c_str());
}

// `before` has to be read after the warm-up, and this call has to come straight after the loop:
// filling state.counters allocates too and would be counted. One allocation over all iterations is
// enough to fail.
void RequireNoAllocations(benchmark::State& state, int64_t before) {
  const int64_t allocations = BenchAllocationCount() - before;
  if (allocations != 0) state.SkipWithError("the steady state allocated");
}

void BM_TextLayoutParagraph(benchmark::State& state) {
  const YFont& font = Roboto12();
  YPlainTextSource source(Paragraph(), &font);
  // The edges are inclusive, so 0 to 299 is 300 pixels. The bottom edge leaves the height
  // practically unlimited, while bottom - top + 1 still fits in 32 bits.
  const YRect rect{0, 0, kWrapWidth - 1, 0x7FFFFFFE};
  YTextLayout::Item item;
  {
    YTextLayout warm;
    warm.Start(rect, source, 0);
    while (warm.NextGlyph(item)) {
    }
  }
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    // A new layout for each pass, so its construction is part of both the time and the allocation
    // count.
    YTextLayout layout;
    layout.Start(rect, source, 0);
    while (layout.NextGlyph(item)) benchmark::DoNotOptimize(item);
  }
  RequireNoAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * 2000);
  // kIsRate divides the glyphs by the elapsed seconds and kInvert turns that into seconds per
  // glyph: 2,000 glyphs in 10 microseconds give 5e-9, printed as 5n.
  state.counters["ns_per_glyph"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2000, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextLayoutParagraph);

void BM_MeasureTextLabel(benchmark::State& state) {
  const YFont& font = Roboto12();
  const YString label("Output gain after the limiter (dB) 12345");
  benchmark::DoNotOptimize(font.MeasureText(label));
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(font.MeasureText(label));
  RequireNoAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * label.Length());
  state.counters["ns_per_glyph"] = benchmark::Counter(static_cast<double>(state.iterations()) * label.Length(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeasureTextLabel);

void BM_PaintTextParagraph(benchmark::State& state) {
  const YFont& font = Roboto12();
  const YString text = Paragraph();
  YPlainTextSource source(text, &font);
  // The wrapped height sizes the mask, so the whole paragraph fits in it.
  const int32_t height = source.GetHeightForWidth(kWrapWidth, nullptr, 0);
  YAlphaMask mask;
  mask.Create(YSize{kWrapWidth, height});
  mask.Fill(0);
  const YRect rect{0, 0, kWrapWidth - 1, height - 1};
  font.PaintText(mask, rect, text, 0, 255);
  for (auto _ : state) {
    // The mask is not cleared between passes, so no clearing is timed, and each pass paints over
    // the coverage left by the one before.
    font.PaintText(mask, rect, text, 0, 255);
    benchmark::DoNotOptimize(mask.Mask());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["ns_per_glyph"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2000, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
  // Counts the whole mask area, not just the covered pixels: at a height of 1,000, one pass would
  // be 0.3 Mpixel.
  state.counters["Mpixel_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWrapWidth * height / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintTextParagraph);

}  // namespace
