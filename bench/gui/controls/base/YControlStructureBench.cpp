// Control-structure export: one window of 1,000 controls (20 panels of 49 named controls, each panel
// placing its controls through a layout) written into a settings tree, reported per control; and
// reading the frequency of the value entry dialog's field, a typical "1,5 kHz".
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/controls/YControlBenchSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YFormat.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/controls/entry/YNoteToFrequencyControl.h"

namespace {

constexpr int32_t kPanels = 20;
constexpr int32_t kControlsPerPanel = 49;

void BM_WriteControlStructure(benchmark::State& state) {
  YControl window(nullptr, YString("Main"));
  for (int32_t p = 0; p < kPanels; ++p) {
    YFormat panelName("Panel{0}");
    panelName.AddInteger(p);
    auto* panel = new YControl(&window, panelName.GetResult());
    auto* layout = new bench_gui::YStackLayout(*panel);
    for (int32_t c = 0; c < kControlsPerPanel; ++c) {
      YFormat name("Knob{0}");
      name.AddInteger(c);
      auto* control = new YControl(panel, name.GetResult());
      control->ApplySizePolicy({0, c * 20, 99, c * 20 + 19});
      layout->AddControl(*control);
    }
  }
  const int32_t controls = window.CountDescendants() + 1;
  for (auto _ : state) {
    YXMLItem root(YString("ControlStructure"));
    window.WriteControlStructure(root);
    benchmark::DoNotOptimize(root.GetSubitemCount());
  }
  state.counters["us_per_control"] = benchmark::Counter(
      static_cast<double>(controls) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * controls);
}
BENCHMARK(BM_WriteControlStructure)->Unit(benchmark::kMicrosecond);

void BM_GetEditFrequency(benchmark::State& state) {
  YEditDialog dialog(nullptr, YString("ValueByText"), YString("Enter new value"), YString("1,5 kHz"));
  auto* panel = new YNoteToFrequencyControl(dialog, 20.0, 20000.0);
  for (auto _ : state) benchmark::DoNotOptimize(panel->GetEditFrequency());
}
BENCHMARK(BM_GetEditFrequency);

}  // namespace
