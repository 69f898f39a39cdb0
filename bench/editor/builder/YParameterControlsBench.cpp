// The parameter controls' costs. A build of 70 "control" elements of the product's kinds (knobs,
// followers, switches, sliders, menus, value displays, labels, pictures and meters) with fixture
// image strips, beside making and placing 70 bare controls by hand ("ratio": the build's time over
// the hand placement's, both timed in the same iterations). And a MultiParameter's value change
// reaching its knob and the knob's follower as invalidation, beside invalidating the two directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editor/builder/YBuilderBenchSupport.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "model/multiparameters/YMultiParameter.h"

// Named: the builder benchmarks share the unity batch.
namespace parameter_controls_bench {

using builder_bench::Clock;

constexpr int32_t kMultiParameters = 52;
constexpr int32_t kElements = 70;

class ControlsBenchPlugin : public builder_bench::YBuilderBenchPlugin {
 public:
  ControlsBenchPlugin() {
    for (int32_t i = 0; i < kMultiParameters; ++i) {
      YMultiParameter* m = AddMultiParameter();
      m->info = YString("Help of the control.");
      if (i % 7 == 3) m->mode = YMultiParameterMode::Switch;
      m->Refresh();
    }
  }
};

class BareControl : public YControl {
 public:
  explicit BareControl(YControl* parent) : YControl(parent, YString("Control")) { SetSize({40, 40}); }
  YPointF lookScale{1.0, 1.0};
};

// One element of the product's kinds for element i.
std::string Element(int32_t i) {
  const std::string target = std::to_string(i % kMultiParameters + 1);
  const std::string pos = " pos=\"" + builder_bench::GridPosition(i) + "\"";
  switch (i % 8) {
    case 0: return "<control target=\"" + target + "\"" + pos + " image=\"knob\" count=\"64\"/>";
    case 1: return "<control target=\"" + target + "\"" + pos + " image=\"knob\" count=\"64\" followprevctrl=\"1\"/>";
    case 2: return "<control type=\"switch\" target=\"" + target + "\"" + pos + " image=\"switch\"/>";
    case 3: return "<control type=\"slider\" target=\"" + target + "\"" + pos + " image=\"fader\" height=\"120\"/>";
    case 4: return "<control type=\"units\" target=\"" + target + "\"" + pos + " size=\"60,16\"/>";
    case 5: return "<control type=\"text\" target=\"" + target + "\"" + pos + " text=\"Drive\" size=\"60,16\"/>";
    case 6: return "<control type=\"image\" target=\"" + target + "\"" + pos + " image=\"switch\"/>";
    default: return "<control type=\"meter\" target=\"" + target + "\"" + pos + " size=\"8,120\" linesize=\"2\"/>";
  }
}

// The fixture image strips: the background, a 64-frame knob, a two-frame switch and a fader thumb.
class ControlsBenchWorld : public builder_bench::YBuilderBenchWorld<ControlsBenchPlugin> {
 public:
  ControlsBenchWorld()
      : YBuilderBenchWorld({{"plugin", 1948, 1250}, {"knob", 48, 48 * 64}, {"switch", 32, 64}, {"fader", 20, 40}},
                           {0.5, 0.5}) {}
};

void BM_ParameterControls70ElementsBesideHandPlacement(benchmark::State& state) {
  ControlsBenchWorld world;
  std::string xml = "<Layout>";
  for (int32_t i = 0; i < kElements; ++i) xml += Element(i);
  world.Parse(xml + "</Layout>");
  builder_bench::MeasureBuildBesideHandPlacement<BareControl>(state, world, kElements);
}
BENCHMARK(BM_ParameterControls70ElementsBesideHandPlacement)->Unit(benchmark::kMillisecond);

// A host's value change on MultiParameter 1 reaching its knob and the follower, beside the two
// invalidations alone.
void BM_MultiParameterChangeRepaintsKnobAndFollower(benchmark::State& state) {
  ControlsBenchWorld world;
  world.Parse("<Layout><control target=\"1\" pos=\"0,0\" image=\"knob\" count=\"64\"/>"
              "<control target=\"2\" pos=\"60,0\" image=\"knob\" count=\"64\" followprevctrl=\"1\"/></Layout>");
  world.window_->YPluginGUIBuilder(&world.layout_);
  YSkinnedKnob* knob = nullptr;
  for (YControl* child : world.window_->GetChildren()) {
    if (auto* each = dynamic_cast<YSkinnedKnob*>(child); each != nullptr && each->GetLinkedNext() != nullptr) knob = each;
  }
  if (knob == nullptr) {
    state.SkipWithError("no knob with a follower was built");
    return;
  }
  YMultiParameterValue& value = world.plugin_->GetMultiParameter(0)->GetValueParameter();
  double changeSeconds = 0.0, directSeconds = 0.0;
  int64_t k = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    value.SetCurrentNormalized((++k & 1) != 0 ? 0.75 : 0.25);
    const Clock::time_point changed = Clock::now();
    knob->InvalidateSelf();
    const Clock::time_point direct = Clock::now();
    changeSeconds += std::chrono::duration<double>(changed - start).count();
    directSeconds += std::chrono::duration<double>(direct - changed).count();
  }
  builder_bench::ReportPair(state, "change_us", changeSeconds, "invalidate_us", directSeconds, 1e6);
}
BENCHMARK(BM_MultiParameterChangeRepaintsKnobAndFollower)->Unit(benchmark::kMicrosecond);

}  // namespace parameter_controls_bench
