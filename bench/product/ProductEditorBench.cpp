// The product's editor, headless, GUI thread only: BM_ProductEditorOpen times what a host's open
// costs (the preparation, the pictures' registration, the window and its layout of 70 controls,
// then its teardown) and BM_ProductEditorPaint one full software paint of the open editor. Each
// reports its milliseconds ("open_ms", "paint_ms") and a "ratio" against decoding the 1948 x 1250
// background picture once in the same iterations, the reference a machine's speed cancels out of.
//
// BM_ProductEditorHostOpen opens it as a host does (the editor, its native window, showing it and
// the first paint the message queue hands out), BM_ProductEditorDragStep times one frame of a drag
// on the British low shelf gain knob: a 3-pixel pointer move, the GUI tick that follows and the
// repaint of what the move invalidated. Both report a full paint of the window in the same
// iterations ("paint_ms") and their "ratio" against it; the drag step also its slowest frame
// ("drag_max_ms") and the pixels it presented ("drag_px") beside the knob's ("knob_px") and the
// window's ("window_px"), which shows it repaints only what changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/image/YBitmap.h"
#include "core/system/YModule.h"
#include "core/settings/YGlobalOptions.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"
#include "product/ProductImages.h"
#include "render/YRenderHost.h"

namespace {

using EditorClock = std::chrono::steady_clock;

// The module "Corvane" on the headless window system with one product instance.
class ProductEditorBenchWorld {
 public:
  ProductEditorBenchWorld() {
    setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
    module_ = YModuleGetOrCreate(YString("Corvane"));
    YModuleIncRef(module_);
    host_ = std::make_unique<YRenderHost>();
    RegisterCatalogueModules();
    host_->Attach(new CustomPlugin(YPluginCreateInfo{module_, YString("Corvane"), YString()}));
    for (const ProductImageInfo& image : kProductImages) {
      if (std::string_view(image.name) == "plugin") background_ = &image;
    }
  }
  ~ProductEditorBenchWorld() {
    Plugin().DestroyPluginWindow();
    host_.reset();
    YModuleDecRef(module_);
  }
  YAudioPlugin& Plugin() { return *host_->GetPlugin(); }
  double DecodeBackground() {
    const auto start = EditorClock::now();
    YBitmap picture;
    picture.LoadYIMGFromMemory(background_->bytes, background_->size);
    benchmark::DoNotOptimize(picture.Pixels());
    return std::chrono::duration<double>(EditorClock::now() - start).count();
  }

 private:
  YModule* module_ = nullptr;
  std::unique_ptr<YRenderHost> host_;
  const ProductImageInfo* background_ = nullptr;
};

void Report(benchmark::State& state, const char* name, double seconds, double reference) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters[name] = seconds / iterations * 1e3;
  state.counters["ratio"] = reference > 0 ? seconds / reference : 0.0;
}

void BM_ProductEditorOpen(benchmark::State& state) {
  ProductEditorBenchWorld world;
  double seconds = 0, reference = 0;
  for (auto _ : state) {
    const auto start = EditorClock::now();
    const bool created = world.Plugin().CreateEditor();
    world.Plugin().DestroyPluginWindow();
    seconds += std::chrono::duration<double>(EditorClock::now() - start).count();
    reference += world.DecodeBackground();
    if (!created) {
      state.SkipWithError("the editor could not be opened");
      break;
    }
  }
  Report(state, "open_ms", seconds, reference);
}
BENCHMARK(BM_ProductEditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProductEditorPaint(benchmark::State& state) {
  ProductEditorBenchWorld world;
  if (!world.Plugin().CreateEditor()) {
    state.SkipWithError("the editor could not be opened");
    return;
  }
  world.Plugin().CreateEditorWindow(false);
  YPluginWindowBase& editor = *world.Plugin().GetPluginWindow();
  editor.Open();
  YWindowSystem& system = *editor.GetWindowSystem();
  double seconds = 0, reference = 0;
  for (auto _ : state) {
    editor.Invalidate();
    const auto start = EditorClock::now();
    editor.PaintAtOnce(system);
    seconds += std::chrono::duration<double>(EditorClock::now() - start).count();
    reference += world.DecodeBackground();
  }
  Report(state, "paint_ms", seconds, reference);
}
BENCHMARK(BM_ProductEditorPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stepped clock, as a host's idle finds the GUI tick due every frame: the drag step's tick is part
// of its frame, and no two presses make a double click.
uint32_t gEditorNow = 1000;
uint32_t EditorSteppedClock() noexcept { return gEditorNow; }
class SteppedEditorClock {
 public:
  SteppedEditorClock() : previous_(SetMillisecondTimerOverride(&EditorSteppedClock)) {}
  ~SteppedEditorClock() { SetMillisecondTimerOverride(previous_); }
  SteppedEditorClock(const SteppedEditorClock&) = delete;
  SteppedEditorClock& operator=(const SteppedEditorClock&) = delete;
  // The next idle finds the GUI tick due.
  static void NextFrame() noexcept { gEditorNow += GetGUITimerPeriod(); }

 private:
  YMillisecondTimer previous_;
};

void PumpEditorQueue() {
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  YMessage message;
  while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
}

// One pass of a host's idle on this thread: the input waiting, the GUI tick (due on the stepped
// clock), whose flush hands the invalidated area to the display, then the paint of that area.
void EditorIdleFrame() {
  PumpEditorQueue();
  SteppedEditorClock::NextFrame();
  YGUITimer::RunDueTimers();
  PumpEditorQueue();
}

// The headless display the editor's window lives on (its 1920 x 1080 screen takes the editor whole).
YHeadlessWindowBackEnd* EditorBackEnd() {
  auto* model = dynamic_cast<YWindowSystemModel*>(&YWindows::Get()->GetWindowSystem());
  return model != nullptr ? dynamic_cast<YHeadlessWindowBackEnd*>(&model->GetBackEnd()) : nullptr;
}

YWindowHandle EditorHandle(YControl& editor) {
  auto* model = dynamic_cast<YWindowSystemModel*>(editor.GetWindowSystem());
  return model != nullptr ? model->GetNativeHandle(editor) : 0;
}

// The editor as a host opens it, up to its first paint (at the first idle, whose GUI tick hands the
// shown window's invalidation to the display); false when it did not open or painted nothing.
bool OpenAsAHostDoes(YAudioPlugin& plugin, YHeadlessWindowBackEnd& backEnd) {
  if (!plugin.CreateEditor()) return false;
  plugin.CreateEditorWindow(false);
  YPluginWindowBase& editor = *plugin.GetPluginWindow();
  editor.Open();
  EditorIdleFrame();
  const YHeadlessWindowBackEnd::Window* window = backEnd.FindWindow(EditorHandle(editor));
  return window != nullptr && !window->presented.empty();
}

// Every control of the window painted and presented (Invalidate would also lay the window out anew
// and leave the whole window pending for the next tick).
double FullPaint(YPluginWindowBase& editor) {
  YWindowSystem& system = *editor.GetWindowSystem();
  const auto start = EditorClock::now();
  editor.PaintAtOnce(system);
  return std::chrono::duration<double>(EditorClock::now() - start).count();
}

void ReportAgainstFullPaint(benchmark::State& state, const char* name, double seconds, double paint) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters[name] = seconds / iterations * 1e3;
  state.counters["paint_ms"] = paint / iterations * 1e3;
  state.counters["ratio"] = paint > 0 ? seconds / paint : 0.0;
}

void BM_ProductEditorHostOpen(benchmark::State& state) {
  SteppedEditorClock clock;
  ProductEditorBenchWorld world;
  YHeadlessWindowBackEnd* backEnd = EditorBackEnd();
  if (backEnd == nullptr) {
    state.SkipWithError("the window system is not the headless one");
    return;
  }
  double seconds = 0, paint = 0;
  for (auto _ : state) {
    const auto start = EditorClock::now();
    const bool opened = OpenAsAHostDoes(world.Plugin(), *backEnd);
    seconds += std::chrono::duration<double>(EditorClock::now() - start).count();
    if (!opened) {
      state.SkipWithError("the editor did not open and paint");
      break;
    }
    paint += FullPaint(*world.Plugin().GetPluginWindow());
    world.Plugin().DestroyPluginWindow();
  }
  ReportAgainstFullPaint(state, "open_ms", seconds, paint);
}
BENCHMARK(BM_ProductEditorHostOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The British low shelf gain's knob: the shown drag control named after its MultiParameter's
// position (8, the eighth).
YDragControl* LowGainKnob(YPluginWindow& editor) {
  for (int32_t i = 0; i < editor.GetPlacementCount(); ++i) {
    YControl* control = editor.GetPlacement(i).control;
    auto* knob = dynamic_cast<YDragControl*>(control);
    if (knob != nullptr && knob->IsShown() && control->GetName().ToUTF8() == "8") return knob;
  }
  return nullptr;
}

void BM_ProductEditorDragStep(benchmark::State& state) {
  SteppedEditorClock clock;
  ProductEditorBenchWorld world;
  YHeadlessWindowBackEnd* backEnd = EditorBackEnd();
  auto* editor = backEnd != nullptr && OpenAsAHostDoes(world.Plugin(), *backEnd)
                     ? dynamic_cast<YPluginWindow*>(world.Plugin().GetPluginWindow())
                     : nullptr;
  YDragControl* knob = editor != nullptr ? LowGainKnob(*editor) : nullptr;
  if (knob == nullptr) {
    state.SkipWithError("the editor or its low shelf gain knob did not open");
    return;
  }
  const YWindowHandle handle = EditorHandle(*editor);
  const YHeadlessWindowBackEnd::Window& window = *backEnd->FindWindow(handle);
  YParameter& value = world.Plugin().GetMultiParameter(7)->GetValueParameter();
  value.GetSetting()->SetNormalized(0.5);
  const YSize knobSize = knob->GetEffectiveExtent();
  const YPoint at{knob->GetWindowOrigin().x + knobSize.width / 2, knob->GetWindowOrigin().y + knobSize.height / 2};
  gEditorNow += 1000;
  backEnd->InjectButton(handle, YMouseButton::Left, true, at);
  EditorIdleFrame();
  double seconds = 0, paint = 0, worst = 0;
  int64_t draggedPixels = 0, unchanged = 0;
  int32_t direction = -1;
  for (auto _ : state) {
    const double before = value.GetNormalized();
    const size_t presented = window.presented.size();
    const auto start = EditorClock::now();
    // The drag warps the pointer back to the press: each move is 3 pixels from there, up then down.
    backEnd->InjectMove(handle, {at.x, at.y + 3 * direction});
    EditorIdleFrame();
    const double frame = std::chrono::duration<double>(EditorClock::now() - start).count();
    seconds += frame;
    worst = std::max(worst, frame);
    for (size_t i = presented; i < window.presented.size(); ++i) {
      const YRect& r = window.presented[i];
      draggedPixels += int64_t{r.right - r.left + 1} * (r.bottom - r.top + 1);
    }
    if (value.GetNormalized() == before || window.presented.size() == presented) ++unchanged;
    direction = -direction;
    paint += FullPaint(*editor);
  }
  backEnd->InjectButton(handle, YMouseButton::Left, false, at);
  EditorIdleFrame();
  if (unchanged > 0) state.SkipWithError("a drag step moved nothing or repainted nothing");
  ReportAgainstFullPaint(state, "drag_ms", seconds, paint);
  state.counters["drag_max_ms"] = worst * 1e3;
  state.counters["drag_px"] = static_cast<double>(draggedPixels) / static_cast<double>(state.iterations());
  state.counters["knob_px"] = static_cast<double>(int64_t{knobSize.width} * knobSize.height);
  const YSize extent = editor->GetEffectiveExtent();
  state.counters["window_px"] = static_cast<double>(int64_t{extent.width} * extent.height);
}
BENCHMARK(BM_ProductEditorDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
