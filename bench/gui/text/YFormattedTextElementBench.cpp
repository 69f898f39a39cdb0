// Formatted-text elements: 100 of one class measured and painted, each into its own 40 x 20 cell of
// a 400 x 200 bitmap through the software drawer; the counter is the time per element.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/text/YShortString.h"
#include "gui/text/YFormattedText.h"
#include "gui/text/YFormattedTextItem.h"
#include "gui/text/YFormattedTextBenchSupport.h"

namespace {

// Times one class of formatted-text element at a time by driving 100 instances through measure,
// layout and paint. MeasureAndPaint builds the bitmap, drawer, document and elements before the
// timed loop, so attribute reading stays out of the figure, and each benchmark below only picks
// the class and its attributes. The shared paint context holds plain pointers to the document and
// drawer, so both must outlive the loop.
constexpr int32_t kElements = 100;

YXMLAttributeList ElementAttributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  YXMLAttributeList list;
  for (const auto& [name, value] : pairs) list.Add(YHashedName(YString(name)), YVariant(YString(value)));
  return list;
}

template <typename Element>
void MeasureAndPaint(benchmark::State& state, std::initializer_list<std::pair<const char*, const char*>> attributes) {
  // Ten columns of 40 pixels by ten rows of 20 fill the bitmap exactly, so changing kElements or
  // the cell size means changing this size too.
  YBitmap target(YSize{400, 200});
  target.Fill(0xFF000000u);
  // No font is passed, so the drawer's GetFont returns null; an element class that draws text
  // would need one here.
  bench_text::YTextBenchDrawer drawer(target);
  YFormattedText document(false);
  const YFormattedTextPaintContext context{&document, &drawer, 0, 0xFFFFFFFFu};
  std::vector<std::unique_ptr<Element>> elements;
  const YXMLAttributeList list = ElementAttributes(attributes);
  for (int32_t i = 0; i < kElements; ++i) {
    elements.push_back(std::make_unique<Element>());
    elements.back()->ReadAttributes(list);
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kElements; ++i) {
      // Element 37 lands at x = 7 * 40 = 280 and y = 3 * 20 = 60. The rectangle's right and bottom
      // edges are inclusive, hence the 39 and 19 below: 280 to 319 and 60 to 79.
      const int32_t x = (i % 10) * 40, y = (i / 10) * 20;
      int32_t widest = 0;
      // Height and width both go into the sum that DoNotOptimize consumes, which keeps the
      // measuring from being dropped as unused work.
      sum += elements[static_cast<size_t>(i)]->Measure(context, 40, &widest) + widest;
      elements[static_cast<size_t>(i)]->Layout(context, 40, 20);
      elements[static_cast<size_t>(i)]->Paint(context, YRect{x, y, x + 39, y + 19}, 0);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(target.Pixels());
  }
  // The inverted rate is the elapsed time divided by iterations * 100, so a pass of 50
  // microseconds reports 0.5 microseconds per element.
  state.counters["per_element"] =
      benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FormattedTextImageIcon(benchmark::State& state) {
  MeasureAndPaint<YFormattedTextImage>(state, {{"icon", "help"}, {"align", "center"}});
}
void BM_FormattedTextImageBitmap(benchmark::State& state) {
  MeasureAndPaint<YFormattedTextImage>(state, {{"bitmap", "notice"}, {"align", "center"}});
}
void BM_FormattedTextHLine(benchmark::State& state) {
  MeasureAndPaint<YFormattedTextHLine>(state, {{"size", "2"}});
}
void BM_FormattedTextRectangle(benchmark::State& state) {
  MeasureAndPaint<YFormattedTextRectangle>(state, {{"width", "100%"}, {"height", "100%"}, {"bordercolor", "FFFFFF"}});
}
void BM_FormattedTextIndicator(benchmark::State& state) {
  MeasureAndPaint<YFormattedTextIndicator>(
      state, {{"width", "100%"}, {"height", "100%"}, {"value", "0.8"}, {"middle", "0.5"}});
}

BENCHMARK(BM_FormattedTextImageIcon);
BENCHMARK(BM_FormattedTextImageBitmap);
BENCHMARK(BM_FormattedTextHLine);
BENCHMARK(BM_FormattedTextRectangle);
BENCHMARK(BM_FormattedTextIndicator);

}  // namespace
