// The value chooser of a value control, built and not shown: the menu of a 200-item list and the
// grouped panel of a 100-item list of families (µs per build); and the right click's reset path (ns).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/windows/YEditorPanel.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/parameters/YSetting.h"

namespace {

// A value control in a window of a module with the tests' scripted window system.
struct YChooserBenchWorld {
  YChooserBenchWorld() : window(std::make_unique<YControl>(&world.Root(), YString("Editor"))) {
    window->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  }
  gui_test::YControlWorld world;
  std::unique_ptr<YControl> window;
};

YListCaptionArray ChooserCaptions(int32_t count, bool families) {
  YListCaptionArray captions;
  for (int32_t i = 0; i < count; ++i) {
    // Families: ten kits of ten ("Kit3 Snare7"); else every first word differs.
    const std::string text = families ? "Kit" + std::to_string(i / 10) + " Snare" + std::to_string(i % 10)
                                      : "Item" + std::to_string(i) + " long name";
    captions.push_back(YListCaption::MakeText(YString::FromUTF8(text), 24));
  }
  return captions;
}

void BuildChooser(benchmark::State& state, int32_t count, bool families) {
  YChooserBenchWorld w;
  const YListCaptionArray captions = ChooserCaptions(count, families);
  auto* control = new YParameterControl(w.window.get(), YString("Kit"), new YCaptionListSetting(&captions, 0, 3), true);
  for (auto _ : state) {
    YValueChooser chooser = control->BuildValueChooser();
    if ((chooser.panel != nullptr) != families) state.SkipWithError("the chooser took the other form");
    benchmark::DoNotOptimize(chooser.menu.get());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_BuildChooserMenu200(benchmark::State& state) { BuildChooser(state, 200, false); }
BENCHMARK(BM_BuildChooserMenu200)->Unit(benchmark::kMicrosecond);

void BM_BuildGroupedChooserPanel100(benchmark::State& state) { BuildChooser(state, 100, true); }
BENCHMARK(BM_BuildGroupedChooserPanel100)->Unit(benchmark::kMicrosecond);

void BM_ResetOrMenuReset(benchmark::State& state) {
  YChooserBenchWorld w;
  double low = 3.0, high = 8.0;
  YValueSetting value(&low, 0.0, 10.0), maximum(&high, 0.0, 10.0);
  auto* control = new YParameterControl(w.window.get(), YString("Gain"), &value, false, &maximum, false);
  YInputEvent event;
  event.kind = YInputEvent::kRightRelease;
  event.modifiers = kKeyModifierControl;  // Ctrl alone resets
  for (auto _ : state) {
    value.SetValue(5.0);
    benchmark::DoNotOptimize(control->ResetOrMenu(&event));
  }
}
BENCHMARK(BM_ResetOrMenuReset);

}  // namespace
