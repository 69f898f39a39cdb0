// The GUI builder's costs: a build of 70 "control" elements whose creating steps make bare controls,
// beside making and placing the same 70 controls by hand ("ratio": the build's time over the hand
// placement's, both timed in the same iterations, so the figure is what reading the description,
// resolving targets and the common keys add); and LinkSectionSwitches over 52 MultiParameters in
// four sections.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/image/YImageEntry.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YImageRegistry.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "editor/window/YPluginWindow.h"
#include "gui/system/YWindowsModule.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kMultiParameters = 52;
constexpr int32_t kElements = 70;

class BuilderBenchPlugin : public YAudioPlugin {
 public:
  BuilderBenchPlugin() {
    multiParameterCount = 0;
    SetControllerCount(0);
    for (int32_t i = 0; i < kMultiParameters; ++i) {
      YMultiParameter* m = AddMultiParameter();
      // Four sections: a "Title enable button" at 0, 13, 26, 39, the rest unnamed or of its group.
      if (i % 13 == 0) {
        m->editor.editorMode = 17;
        m->name = YString("Section");
      } else if (i % 3 == 0) {
        m->name = YString("Named");
      }
      m->group = YString(i < 26 ? "a#Dynamics" : "b#Equalizer");
    }
  }
};

class BenchControl : public YControl {
 public:
  explicit BenchControl(YControl* parent) : YControl(parent, YString("Control")) { SetSize({40, 30}); }
  YPointF lookScale{1.0, 1.0};
};

void BenchStep(YGUIBuildElement& element, YGUIBuildSession&) {
  auto* control = new BenchControl(element.window);
  element.placedControl = control;
  element.currentControl = control;
  element.lookScale = &control->lookScale;
  element.size = {40, 30};
}

class BuilderBenchWorld {
 public:
  BuilderBenchWorld() {
    auto* entry = new YImageEntry();
    entry->bitmap.SetSize(1948, 1250);
    entry->loaded = true;
    plugin_->GetImageRegistry().Add(YString("plugin"), entry);
    window_ = std::make_unique<YPluginWindow>(&module_.GetRootControl(), YString("Editor"), plugin_.get(), false);
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetScale({0.5, 0.5});
    std::string xml = "<Layout>";
    for (int32_t i = 0; i < kElements; ++i) {
      xml += "<control target=\"" + std::to_string(i % kMultiParameters + 1) + "\" pos=\"" + std::to_string((i % 10) * 190) +
             "," + std::to_string((i / 10) * 170) + "\" sortindex=\"" + std::to_string(i % 3) + "\"/>";
    }
    xml += "</Layout>";
    YMemoryStream stream;
    stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
    stream.Seek(0, kSeekStart);
    if (!layout_.ParseText(stream)) layout_.RemoveAllSubitems();  // an empty layout: nothing to build
    previous_ = SetGUICreateStep(YGUIElementKind::Knob, &BenchStep);
  }
  ~BuilderBenchWorld() {
    Clear();
    window_.reset();
    SetGUICreateStep(YGUIElementKind::Knob, previous_);
  }
  // What a GUI switch does before it builds again.
  void Clear() {
    for (int32_t i = 0; i < plugin_->GetMultiParameterCount(); ++i) plugin_->GetMultiParameter(i)->ReleaseGUI();
    window_->DestroyChildren(0);
    window_->ClearPlacements();
  }

  YWindowsModule module_;
  std::unique_ptr<BuilderBenchPlugin> plugin_ = std::make_unique<BuilderBenchPlugin>();
  std::unique_ptr<YPluginWindow> window_;
  YXMLItem layout_;
  YGUICreateStep previous_ = nullptr;
};

void BM_PluginGUIBuilder70ElementsBesideHandPlacement(benchmark::State& state) {
  BuilderBenchWorld world;
  double buildSeconds = 0.0, handSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    world.window_->YPluginGUIBuilder(&world.layout_);
    const Clock::time_point built = Clock::now();
    state.PauseTiming();
    world.Clear();
    state.ResumeTiming();
    const Clock::time_point handStart = Clock::now();
    for (int32_t i = 0; i < kElements; ++i) {
      auto* control = new BenchControl(world.window_.get());
      const int32_t x = (i % 10) * 190;
      const int32_t y = (i / 10) * 170;
      world.window_->AddPlacement(control, &control->lookScale, {x, y, x + 39, y + 29});
    }
    world.window_->SortChildren();
    const Clock::time_point handEnd = Clock::now();
    state.PauseTiming();
    world.Clear();
    state.ResumeTiming();
    buildSeconds += std::chrono::duration<double>(built - start).count();
    handSeconds += std::chrono::duration<double>(handEnd - handStart).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["build_ms"] = buildSeconds / iterations * 1e3;
  state.counters["hand_ms"] = handSeconds / iterations * 1e3;
  state.counters["ratio"] = buildSeconds / handSeconds;
}
BENCHMARK(BM_PluginGUIBuilder70ElementsBesideHandPlacement)->Unit(benchmark::kMillisecond);

void BM_LinkSectionSwitches52MultiParameters(benchmark::State& state) {
  BuilderBenchPlugin plugin;
  for (auto _ : state) {
    LinkSectionSwitches(plugin);
    benchmark::DoNotOptimize(plugin.GetMultiParameter(1)->controllerMultiParameter);
  }
}
BENCHMARK(BM_LinkSectionSwitches52MultiParameters)->Unit(benchmark::kMicrosecond);

}  // namespace
