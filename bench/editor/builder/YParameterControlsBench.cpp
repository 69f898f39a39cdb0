// The parameter controls' costs. A build of 70 "control" elements of the product's kinds (knobs,
// followers, switches, sliders, menus, value displays, labels, pictures and meters) with fixture
// image strips, beside making and placing 70 bare controls by hand ("ratio": the build's time over
// the hand placement's, both timed in the same iterations). And a MultiParameter's value change
// reaching its knob and the knob's follower as invalidation, beside invalidating the two directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/image/YImageEntry.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "editor/window/YPluginWindow.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "gui/system/YWindowsModule.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"

// Named: the builder benchmarks share the unity batch.
namespace parameter_controls_bench {

using Clock = std::chrono::steady_clock;

constexpr int32_t kMultiParameters = 52;
constexpr int32_t kElements = 70;

class ControlsBenchPlugin : public YAudioPlugin {
 public:
  ControlsBenchPlugin() {
    multiParameterCount = 0;
    SetControllerCount(0);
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

void AddStrip(YAudioPlugin& plugin, const char* name, int32_t width, int32_t height) {
  auto* entry = new YImageEntry();
  entry->bitmap.SetSize(width, height);
  for (int64_t i = 0; i < int64_t{width} * height; ++i) entry->bitmap.Pixels()[i] = 0xFF406080u;
  entry->loaded = true;
  plugin.GetImageRegistry().Add(YString(name), entry);
}

// One element of the product's kinds for element i.
std::string Element(int32_t i) {
  const std::string target = std::to_string(i % kMultiParameters + 1);
  const std::string pos = " pos=\"" + std::to_string((i % 10) * 190) + "," + std::to_string((i / 10) * 170) + "\"";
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

class ControlsBenchWorld {
 public:
  ControlsBenchWorld() {
    AddStrip(*plugin_, "plugin", 1948, 1250);
    AddStrip(*plugin_, "knob", 48, 48 * 64);
    AddStrip(*plugin_, "switch", 32, 64);
    AddStrip(*plugin_, "fader", 20, 40);
    window_ = std::make_unique<YPluginWindow>(&module_.GetRootControl(), YString("Editor"), plugin_.get(), false);
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetScale({0.5, 0.5});
  }
  ~ControlsBenchWorld() {
    Clear();
    window_.reset();
  }
  void Parse(const std::string& xml) {
    YMemoryStream stream;
    stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
    stream.Seek(0, kSeekStart);
    layout_.RemoveAllSubitems();
    if (!layout_.ParseText(stream)) layout_.RemoveAllSubitems();  // an empty layout: nothing to build
  }
  // What a GUI switch does before it builds again.
  void Clear() {
    for (int32_t i = 0; i < plugin_->GetMultiParameterCount(); ++i) plugin_->GetMultiParameter(i)->ReleaseGUI();
    window_->DestroyChildren(0);
    window_->ClearPlacements();
  }

  YWindowsModule module_;
  std::unique_ptr<ControlsBenchPlugin> plugin_ = std::make_unique<ControlsBenchPlugin>();
  std::unique_ptr<YPluginWindow> window_;
  YXMLItem layout_;
};

void BM_ParameterControls70ElementsBesideHandPlacement(benchmark::State& state) {
  ControlsBenchWorld world;
  std::string xml = "<Layout>";
  for (int32_t i = 0; i < kElements; ++i) xml += Element(i);
  world.Parse(xml + "</Layout>");
  double buildSeconds = 0.0, handSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    try {
      world.window_->YPluginGUIBuilder(&world.layout_);
    } catch (const YException& error) {
      state.SkipWithError(error.GetMessage().ToUTF8().c_str());
      break;
    }
    const Clock::time_point built = Clock::now();
    state.PauseTiming();
    const bool complete = world.window_->GetPlacementCount() == kElements;
    world.Clear();
    state.ResumeTiming();
    if (!complete) {
      state.SkipWithError("the build placed fewer controls than elements");
      break;
    }
    const Clock::time_point handStart = Clock::now();
    for (int32_t i = 0; i < kElements; ++i) {
      auto* control = new BareControl(world.window_.get());
      const int32_t x = (i % 10) * 190;
      const int32_t y = (i / 10) * 170;
      world.window_->AddPlacement(control, &control->lookScale, {x, y, x + 39, y + 39});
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
  if (iterations == 0.0 || handSeconds <= 0.0) return;
  state.counters["build_ms"] = buildSeconds / iterations * 1e3;
  state.counters["hand_ms"] = handSeconds / iterations * 1e3;
  state.counters["ratio"] = buildSeconds / handSeconds;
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
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0.0 || directSeconds <= 0.0) return;
  state.counters["change_us"] = changeSeconds / iterations * 1e6;
  state.counters["invalidate_us"] = directSeconds / iterations * 1e6;
  state.counters["ratio"] = changeSeconds / directSeconds;
}
BENCHMARK(BM_MultiParameterChangeRepaintsKnobAndFollower)->Unit(benchmark::kMicrosecond);

}  // namespace parameter_controls_bench
