// The GUI builder's costs: a build of 70 "control" elements whose creating steps make bare controls,
// beside making and placing the same 70 controls by hand ("ratio": the build's time over the hand
// placement's, both timed in the same iterations, so the figure is what reading the description,
// resolving targets and the common keys add); and LinkSectionSwitches over 52 MultiParameters in
// four sections.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/builder/YBuilderBenchSupport.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "model/multiparameters/YMultiParameter.h"

namespace {

constexpr int32_t kMultiParameters = 52;
constexpr int32_t kElements = 70;

class BuilderBenchPlugin : public builder_bench::YBuilderBenchPlugin {
 public:
  BuilderBenchPlugin() {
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

// 70 plain "control" elements, made by BenchStep while the world lives.
class BuilderBenchWorld : public builder_bench::YBuilderBenchWorld<BuilderBenchPlugin> {
 public:
  BuilderBenchWorld() : YBuilderBenchWorld({{"plugin", 1948, 1250}}, {0.5, 0.5}) {
    std::string xml = "<Layout>";
    for (int32_t i = 0; i < kElements; ++i) {
      xml += "<control target=\"" + std::to_string(i % kMultiParameters + 1) + "\" pos=\"" +
             builder_bench::GridPosition(i) + "\" sortindex=\"" + std::to_string(i % 3) + "\"/>";
    }
    Parse(xml + "</Layout>");  // an empty layout when it does not parse: the build then stops the bench
    previous_ = SetGUICreateStep(YGUIElementKind::Knob, &BenchStep);
  }
  ~BuilderBenchWorld() {
    Clear();
    window_.reset();
    SetGUICreateStep(YGUIElementKind::Knob, previous_);
  }

 private:
  YGUICreateStep previous_ = nullptr;
};

void BM_PluginGUIBuilder70ElementsBesideHandPlacement(benchmark::State& state) {
  BuilderBenchWorld world;
  builder_bench::MeasureBuildBesideHandPlacement<BenchControl>(state, world, kElements);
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
