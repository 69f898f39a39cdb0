// Shared by the GUI builder's benches: a plug-in without rows of its own, layouts parsed in memory,
// an editor window over a windows module with the plug-in's images, and a build timed beside
// making and placing the same number of bare controls by hand on the same grid.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/image/YImageEntry.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "editor/builder/YPluginGUIBuilder.h"
#include "editor/window/YPluginWindow.h"
#include "gui/system/YWindowsModule.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"

namespace builder_bench {

using Clock = std::chrono::steady_clock;

// No MultiParameters and no controllers: a bench adds what it measures.
class YBuilderBenchPlugin : public YAudioPlugin {
 public:
  YBuilderBenchPlugin() {
    multiParameterCount = 0;
    SetControllerCount(0);
  }
};

// A loaded image of the plug-in's registry, filled with one colour.
struct YBenchImage {
  const char* name;
  int32_t width;
  int32_t height;
};

inline void AddImage(YAudioPlugin& plugin, const YBenchImage& image, YColor fill = 0xFF406080u) {
  auto* entry = new YImageEntry();
  entry->bitmap.SetSize(image.width, image.height);
  for (int64_t i = 0; i < int64_t{image.width} * image.height; ++i) entry->bitmap.Pixels()[i] = fill;
  entry->loaded = true;
  plugin.GetImageRegistry().Add(YString(image.name), entry);
}

// layout becomes the tree of xml; false, with layout empty (nothing to build), when xml does not parse.
inline bool ParseLayout(YXMLItem& layout, const std::string& xml) {
  YMemoryStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  stream.Seek(0, kSeekStart);
  layout.RemoveAllSubitems();
  if (layout.ParseText(stream)) return true;
  layout.RemoveAllSubitems();
  return false;
}

// Element i's place on the grid of the benches' layouts and hand placements: ten a row.
inline int32_t GridX(int32_t i) noexcept { return (i % 10) * 190; }
inline int32_t GridY(int32_t i) noexcept { return (i / 10) * 170; }
inline std::string GridPosition(int32_t i) { return std::to_string(GridX(i)) + "," + std::to_string(GridY(i)); }

// A Plugin with images, its editor window at scale (the default {0, 0}: the window's own) that
// saves no state, and the layout the bench builds into it.
template <class Plugin>
class YBuilderBenchWorld {
 public:
  explicit YBuilderBenchWorld(std::initializer_list<YBenchImage> images, YPointF scale = {}) {
    for (const YBenchImage& image : images) AddImage(*plugin_, image);
    window_ = std::make_unique<YPluginWindow>(&module_.GetRootControl(), YString("Editor"), plugin_.get(), false);
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetScale(scale);
  }
  ~YBuilderBenchWorld() {
    Clear();
    window_.reset();
  }
  YBuilderBenchWorld(const YBuilderBenchWorld&) = delete;
  YBuilderBenchWorld& operator=(const YBuilderBenchWorld&) = delete;

  bool Parse(const std::string& xml) { return ParseLayout(layout_, xml); }
  // What a GUI switch does before it builds again; nothing once the window is gone.
  void Clear() {
    if (window_ == nullptr) return;
    for (int32_t i = 0; i < plugin_->GetMultiParameterCount(); ++i) plugin_->GetMultiParameter(i)->ReleaseGUI();
    window_->DestroyChildren(0);
    window_->ClearPlacements();
  }

  YWindowsModule module_;
  std::unique_ptr<Plugin> plugin_ = std::make_unique<Plugin>();
  std::unique_ptr<YPluginWindow> window_;
  YXMLItem layout_;
};

// count Controls (each with a lookScale) made and placed by hand on the grid at their own size, in
// sort order, as the build leaves its controls.
template <class Control>
void PlaceByHand(YPluginWindow& window, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto* control = new Control(&window);
    const YSize size = control->GetSize();
    const int32_t x = GridX(i);
    const int32_t y = GridY(i);
    window.AddPlacement(control, &control->lookScale, {x, y, x + size.width - 1, y + size.height - 1});
  }
  window.SortChildren();
}

// One build of the world's layout, its time added to seconds; false, with the bench stopped on the
// build's message, when it throws.
template <class World>
bool TimedBuild(benchmark::State& state, World& world, double& seconds) {
  const Clock::time_point start = Clock::now();
  try {
    world.window_->YPluginGUIBuilder(&world.layout_);
  } catch (const YException& error) {
    state.SkipWithError(error.GetMessage().ToUTF8().c_str());
    return false;
  }
  seconds += std::chrono::duration<double>(Clock::now() - start).count();
  return true;
}

// The two parts' times per iteration as counters firstName and secondName in unit seconds (1e3:
// milliseconds), and "ratio": the first's time over the second's, both timed in the same iterations.
inline void ReportPair(benchmark::State& state, const char* firstName, double firstSeconds, const char* secondName,
                       double secondSeconds, double unit) {
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0.0 || secondSeconds <= 0.0) return;
  state.counters[firstName] = firstSeconds / iterations * unit;
  state.counters[secondName] = secondSeconds / iterations * unit;
  state.counters["ratio"] = firstSeconds / secondSeconds;
}

// The world's build of its layout beside PlaceByHand of as many Controls as the layout has
// elements, the window cleared after each outside the timing: build_ms, hand_ms and their ratio. A
// build that throws or places fewer controls than elements stops the bench with an error.
template <class Control, class World>
void MeasureBuildBesideHandPlacement(benchmark::State& state, World& world, int32_t elements) {
  double buildSeconds = 0.0, handSeconds = 0.0;
  for (auto _ : state) {
    if (!TimedBuild(state, world, buildSeconds)) break;
    state.PauseTiming();
    const bool complete = world.window_->GetPlacementCount() == elements;
    world.Clear();
    state.ResumeTiming();
    if (!complete) {
      state.SkipWithError("the build placed fewer controls than elements");
      break;
    }
    const Clock::time_point handStart = Clock::now();
    PlaceByHand<Control>(*world.window_, elements);
    handSeconds += std::chrono::duration<double>(Clock::now() - handStart).count();
    state.PauseTiming();
    world.Clear();
    state.ResumeTiming();
  }
  ReportPair(state, "build_ms", buildSeconds, "hand_ms", handSeconds, 1e3);
}

}  // namespace builder_bench
