// The help page of a 200-control window with a help text on every second control, its whole help
// document, and an "Ok"/"Cancel" row added to a fresh panel (with the panel's own construction and
// deletion measured alone beside it).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/text/YString.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/system/YWindowsModule.h"

namespace {

std::unique_ptr<YControl> HelpWindow() {
  auto window = std::make_unique<YControl>();
  for (int i = 0; i < 200; ++i) {
    auto* control = new YControl(window.get(), YString("Knob"));
    if (i % 2 == 0) control->SetHelp(YString("Sets the <b>gain</b> of the band."));
  }
  return window;
}

void BM_ControlBuildHelpPageOf200(benchmark::State& state) {
  const auto window = HelpWindow();
  for (auto _ : state) benchmark::DoNotOptimize(window->BuildHelpPage());
}
BENCHMARK(BM_ControlBuildHelpPageOf200)->Unit(benchmark::kMicrosecond);

void BM_WindowsModuleHelpDocumentOf200(benchmark::State& state) {
  const auto window = HelpWindow();
  window->SetHelp(YString("The band editor."));
  for (auto _ : state) benchmark::DoNotOptimize(YWindowsModule::BuildHelpDocument(*window));
}
BENCHMARK(BM_WindowsModuleHelpDocumentOf200)->Unit(benchmark::kMicrosecond);

void BM_ControlAddOkCancelButtons(benchmark::State& state) {
  for (auto _ : state) {
    YControl panel;
    new YLinearLayout(panel, YLinearLayout::kVertical);
    benchmark::DoNotOptimize(panel.AddOkCancelButtons(0, nullptr, YCaptionRef(), YCaptionRef()));
  }
}
BENCHMARK(BM_ControlAddOkCancelButtons)->Unit(benchmark::kMicrosecond);

void BM_ControlPanelWithALayoutAlone(benchmark::State& state) {
  for (auto _ : state) {
    YControl panel;
    benchmark::DoNotOptimize(new YLinearLayout(panel, YLinearLayout::kVertical));
  }
}
BENCHMARK(BM_ControlPanelWithALayoutAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
