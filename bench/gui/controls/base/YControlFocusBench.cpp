// The enabled rule 8 levels deep; the focus passed on along a ring of 1,000 controls, every second
// one disabled; and a 200-control panel hidden and shown again in a shown native window (the hidden
// notification to every control, the window re-laid out twice).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

YControl* Child(YControl* parent, YPoint at, YSize size) {
  auto* control = new YControl(parent, YString("Child"));
  control->SetPosition(at);
  control->SetSize(size);
  return control;
}

void BM_ControlIsEnabledEightLevelsDeep(benchmark::State& state) {
  YControl window;
  YControl* leaf = &window;
  for (int level = 0; level < 8; ++level) leaf = Child(leaf, {}, {10, 10});
  for (auto _ : state) benchmark::DoNotOptimize(leaf->IsEnabled());
}
BENCHMARK(BM_ControlIsEnabledEightLevelsDeep);

void BM_ControlFocusNextAcrossADisabledRing(benchmark::State& state) {
  YControl window;
  window.SetFlag(YControlFlag::TabStop, false);
  YControl* first = nullptr;
  for (int i = 0; i < 1000; ++i) {
    YControl* control = Child(&window, {}, {10, 10});
    if (i % 2 == 1) control->SetFlag(YControlFlag::Enabled, false);
    if (i == 0) first = control;
  }
  window.RebuildTabOrder();
  first->SetFocus();
  // One lap of the ring: 500 moves, each over one disabled control.
  for (auto _ : state)
    for (int k = 0; k < 500; ++k) window.GetFocusedControl()->FocusNext();
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ControlFocusNextAcrossADisabledRing)->Unit(benchmark::kMicrosecond);

// A native window shown on a headless system holding one panel of 200 controls.
struct ShownPanel {
  ShownPanel() {
    windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    window = std::make_unique<YControl>(&module.GetRootControl(), YString("Editor"));
    window->SetSize({800, 600});
    panel = Child(window.get(), {0, 0}, {800, 500});
    for (int i = 0; i < 200; ++i) Child(panel, {(i % 20) * 40, (i / 20) * 50}, {40, 50});
    system.CreateNativeWindow(*window, YString("Bench"), false, {}, {800, 600}, false);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    windows->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    system.ProcessPendingMessages();
  }
  ~ShownPanel() {
    window.reset();
    system.ProcessPendingMessages();
  }

  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  YWindows* windows = nullptr;
  std::unique_ptr<YControl> window;
  YControl* panel = nullptr;
};

void BM_ControlHideAndShowAPanelOf200(benchmark::State& state) {
  ShownPanel shown;
  for (auto _ : state) {
    shown.panel->SetVisible(false);
    shown.panel->SetVisible(true);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlHideAndShowAPanelOf200)->Unit(benchmark::kMicrosecond);

}  // namespace
