// Value lists: laying the frequency scale (20 Hz to 20 kHz, 57 entries) out on 800 pixels of a
// horizontal axis with Roboto captions and a 4-pixel gap, unzoomed (level 0 measured) and zoomed to a
// quarter of the scale (levels up to 2 measured), and building the meter decibel scale (122 entries,
// one shared caption each).
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "gui/describe/YValueList.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YRobotoTestFont.h"

namespace {

// The software drawer over an empty bitmap, measuring in one Roboto font.
class ScaleBenchDrawer final : public YDrawerToYBitmap {
 public:
  ScaleBenchDrawer(YBitmap& bitmap, YFont& font) : YDrawerToYBitmap(bitmap), font_(font) {}
  YFont* GetFont(int32_t) override { return &font_; }

 private:
  YFont& font_;
};

void LayoutFrequencyScale(benchmark::State& state, double zoomStart, double zoomEnd) {
  YRobotoTestFont roboto(-12.0);
  YBitmap empty;
  ScaleBenchDrawer drawer(empty, roboto.font);
  YValueList scale = YValueList::BuildFrequencyScale(20, 20000);
  YScaleLabels result;
  const YScaleLabelOptions options{4, true};
  for (auto _ : state) {
    result.Clear();
    benchmark::DoNotOptimize(
        scale.LayoutLabels(drawer, {0, 0, 799, 15}, YScaleAxis::Horizontal, result, options, zoomStart, zoomEnd, -1));
  }
  state.counters["labels"] = static_cast<double>(result.Labels.size());
  state.counters["ticks"] = static_cast<double>(result.Ticks.size());
}

void YValueListLayoutFrequencyHorizontal(benchmark::State& state) { LayoutFrequencyScale(state, 0.0, 1.0); }
BENCHMARK(YValueListLayoutFrequencyHorizontal)->Unit(benchmark::kMicrosecond);

void YValueListLayoutFrequencyZoomed(benchmark::State& state) { LayoutFrequencyScale(state, 0.25, 0.5); }
BENCHMARK(YValueListLayoutFrequencyZoomed)->Unit(benchmark::kMicrosecond);

void YValueListBuildMeterDecibelScale(benchmark::State& state) {
  for (auto _ : state) {
    YValueList scale = YValueList::BuildMeterDecibelScale(0);
    benchmark::DoNotOptimize(scale.Count());
  }
}
BENCHMARK(YValueListBuildMeterDecibelScale)->Unit(benchmark::kMicrosecond);

}  // namespace
