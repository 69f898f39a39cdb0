// The colour editor: building one editor (89 palette buttons, seven sliders, the picker, the bar
// and its preset store) in a shown window of the headless window system, and one SetColor that
// updates the picker (a new hue each time, so its 256 x 256 plane is drawn again), beside
// RenderPlane alone as the reference: SetColor's cost is read as a multiple of the plane it has to
// draw. GUI thread only.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/controls/values/YColorPicker.h"
#include "gui/editors/YColorEditor.h"

namespace {

constexpr YSize kEditorWindowSize{760, 660};

void BM_ColorEditorBuild(benchmark::State& state) {
  bench_gui::YShownBenchWindow bench("ColorEditorBench", kEditorWindowSize);
  bench.Show();
  for (auto _ : state) {
    auto* editor = new YColorEditor(bench.window.get(), YString("Colors"));
    benchmark::DoNotOptimize(editor);
    delete editor;
  }
  state.counters["buttons"] = YColorEditor::kGreyCount + YColorEditor::kPaletteButtons;
}
BENCHMARK(BM_ColorEditorBuild)->Unit(benchmark::kMillisecond);

void BM_ColorEditorSetColorWithPicker(benchmark::State& state) {
  bench_gui::YShownBenchWindow bench("ColorEditorBench", kEditorWindowSize);
  auto* editor = new YColorEditor(bench.window.get(), YString("Colors"));
  bench.Show();
  uint32_t i = 0;
  for (auto _ : state) {
    // A new hue each time, so every picture is really drawn again.
    const YColor colour = 0xFF000000u | ((i * 0x9E3779B1u) & 0x00FFFFFFu);
    editor->SetColor(YColorEditor::Link::Assign(colour), true, false);
    ++i;
    bench.PumpNowAndThen();
  }
  benchmark::DoNotOptimize(editor->GetColor());
}
BENCHMARK(BM_ColorEditorSetColorWithPicker)->Unit(benchmark::kMicrosecond);

void BM_ColorEditorPlaneReference(benchmark::State& state) {
  bench_gui::YShownBenchWindow bench("ColorEditorBench", kEditorWindowSize);
  auto* picker = new YColorPicker(bench.window.get(), YString("field"));
  bench.Show();
  for (auto _ : state) {
    picker->RenderPlane();
    benchmark::DoNotOptimize(picker->GetPlane().Pixel(128, 128));
  }
}
BENCHMARK(BM_ColorEditorPlaneReference)->Unit(benchmark::kMicrosecond);

}  // namespace
