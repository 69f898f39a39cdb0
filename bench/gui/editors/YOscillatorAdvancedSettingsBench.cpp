// The signal generator's advanced settings window on the headless window system: building and
// destroying it; and one knob change (the value set, the knob's change event with the window's
// forwarding and the generator event, then OnChange) next to the same value set with
// CommitSettings and Update called directly, which OnChange runs. GUI thread only.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/editors/YOscillatorAdvancedSettings.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YSetting.h"
#include "gui/editors/YOscillatorBenchWorld.h"

namespace {

// No editor: the window's owner is the module's root. A shape whose render does the warps' work:
// a saw, skewed.
class AdvancedSettingsBenchWorld : public oscillator_bench::YOscillatorBenchWorld {
 public:
  AdvancedSettingsBenchWorld()
      : YOscillatorBenchWorld(false, [](YSignalGenerator& g) {
          g.EditSettings.Shape = kShapeSaw;
          g.EditSettings.Skew = 0.3;
          g.CommitSettings();
          g.Update();
        }) {}
  std::unique_ptr<YOscillatorAdvancedSettings> Make() {
    return std::make_unique<YOscillatorAdvancedSettings>(Generator(), Root());
  }
};

YDragControl* FindSkewKnob(YControl& root) {
  for (YControl* child : root.GetChildren()) {
    if (child->GetName().ToUTF8() == "Skew") return dynamic_cast<YDragControl*>(child);
    if (YDragControl* found = FindSkewKnob(*child)) return found;
  }
  return nullptr;
}

void BM_OscillatorAdvancedSettingsBuild(benchmark::State& state) {
  AdvancedSettingsBenchWorld world;
  for (auto _ : state) benchmark::DoNotOptimize(world.Make());
  state.SetLabel("build and destroy");
}
BENCHMARK(BM_OscillatorAdvancedSettingsBuild)->Unit(benchmark::kMillisecond);

void BM_OscillatorAdvancedSettingsKnobChange(benchmark::State& state) {
  AdvancedSettingsBenchWorld world;
  const auto window = world.Make();
  YDragControl* knob = FindSkewKnob(*window);
  if (knob == nullptr) {
    state.SkipWithError("no Skew knob");
    return;
  }
  auto* setting = static_cast<YValueSetting*>(knob->GetValueObject());
  bool flip = false;
  for (auto _ : state) {
    setting->SetValue((flip = !flip) ? 0.3 : 0.31);
    ExecuteOnChange(*knob);
    window->OnChange();
  }
  state.SetLabel("set, change event, OnChange");
}
BENCHMARK(BM_OscillatorAdvancedSettingsKnobChange)->Unit(benchmark::kMicrosecond);

void BM_OscillatorAdvancedSettingsCommitAndUpdate(benchmark::State& state) {
  AdvancedSettingsBenchWorld world;
  YSignalGenerator& generator = world.Generator();
  bool flip = false;
  for (auto _ : state) {
    generator.EditSettings.Skew = (flip = !flip) ? 0.3 : 0.31;
    generator.CommitSettings();
    generator.Update();
  }
  state.SetLabel("reference: CommitSettings and Update alone");
}
BENCHMARK(BM_OscillatorAdvancedSettingsCommitAndUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
