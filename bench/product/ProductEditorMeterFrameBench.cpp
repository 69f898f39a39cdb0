// The product's editor at rest with its meters moving, as a host's idle sees it: between two frames
// a drum pattern's blocks are processed (not timed), then one frame is timed as the VST2 idle makes
// it (the plug-in's update, which hands the meters their new values, the GUI tick, due on a stepped
// clock, which flushes what they invalidated, and the pump that paints it), and next to it, in the same iterations, a full paint of the window. It
// reports "frame_ms", "paint_ms" and their "ratio": well below 1 where only the meters repaint; on
// the headless display also the pixels a frame presented ("frame_px") beside the window's.
//
// On each drawer (the argument): 0 the software drawer on the headless window system; with an X
// display, 1 the software drawer ("Enable" 0), 2 OpenGL with its off-screen frame buffer ("Enable"
// 1 with the renderer taken as a GPU) and 3 OpenGL without it ("Enable" 2). Without DISPLAY the X
// cases skip. Under Xvfb:
//   xvfb-run -a -s "-screen 0 2048x2048x24" build-bench/bench/corvane_bench --benchmark_filter=MeterFrame
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "model/base/YPluginCreateInfo.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/core/YAudioPlugin.h"
#include "product/CustomPlugin.h"
#include "render/YRenderHost.h"

namespace {

using MeterClock = std::chrono::steady_clock;

uint32_t gMeterNow = 1000;
uint32_t MeterSteppedClock() noexcept { return gMeterNow; }

enum MeterDrawer : int64_t { kHeadless, kX11Software, kX11OpenGL, kX11OpenGLDirect };

// The module "Corvane" with one product instance whose editor is open on the drawer asked for.
class MeterFrameWorld {
 public:
  MeterFrameWorld(benchmark::State& state, MeterDrawer drawer) : previousClock_(SetMillisecondTimerOverride(&MeterSteppedClock)) {
    const char* display = std::getenv("DISPLAY");
    if (drawer != kHeadless && (display == nullptr || *display == '\0')) {
      state.SkipWithError("no X display (DISPLAY)");
      return;
    }
    if (drawer == kHeadless) {
      setenv("CORVANE_WINDOW_SYSTEM", "headless", 1);
    } else {
      unsetenv("CORVANE_WINDOW_SYSTEM");
    }
    savedEnable_ = GUIOptions::Enable.load();
    savedProcess_ = GetOpenGLProcess();
    GUIOptions::Enable.store(drawer == kX11Software ? 0 : drawer == kX11OpenGLDirect ? 2 : 1);
    if (drawer == kX11OpenGL) {
      // Xvfb's OpenGL is Mesa's llvmpipe, where the automatic choice would draw in software.
      GetOpenGLProcess().renderer = "any GPU";
      GetOpenGLProcess().rendererKnown = true;
    }
    module_ = YModuleGetOrCreate(YString("Corvane"));
    YModuleIncRef(module_);
    host_ = std::make_unique<YRenderHost>();
    RegisterCatalogueModules();
    host_->Attach(new CustomPlugin(YPluginCreateInfo{module_, YString("Corvane"), YString()}));
    host_->Prepare(YRenderHost::Setup{});
    YAudioPlugin& plugin = *host_->GetPlugin();
    if (!plugin.CreateEditor()) {
      state.SkipWithError("the editor could not be opened");
      return;
    }
    plugin.CreateEditorWindow(false);
    editor_ = plugin.GetPluginWindow();
    editor_->Open();
    for (int i = 0; i < 10; ++i) Frame();
  }
  ~MeterFrameWorld() {
    if (host_ != nullptr) {
      host_->GetPlugin()->DestroyPluginWindow();
      host_.reset();
    }
    if (module_ != nullptr) YModuleDecRef(module_);
    GUIOptions::Enable.store(savedEnable_);
    GetOpenGLProcess().renderer = savedProcess_.renderer;
    GetOpenGLProcess().rendererKnown = savedProcess_.rendererKnown;
    SetMillisecondTimerOverride(previousClock_);
  }
  bool Ready() const noexcept { return editor_ != nullptr; }

  // A thirtieth of a second of the pattern at 48 kHz: a kick on every fourth frame, a hat between.
  void Play() {
    constexpr int32_t kFrames = 1600;
    in_.resize(kFrames);
    out_.resize(2 * kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
      const double t = i / 48000.0;
      const double level = beat_ % 4 == 0 ? 0.9 : 0.15;
      in_[i] = static_cast<float>(level * std::exp(-t * 20) * std::sin(2 * M_PI * (beat_ % 4 == 0 ? 60 : 3000) * t));
    }
    const float* inputs[1] = {in_.data()};
    float* outputs[2] = {out_.data(), out_.data() + kFrames};
    host_->Render(inputs, 1, kFrames, outputs, nullptr, position_);
    position_ += kFrames;
    ++beat_;
  }
  // One idle of the host: the pump with the GUI tick due, then the plug-in's update.
  double Frame() {
    const auto start = MeterClock::now();
    gMeterNow += GetGUITimerPeriod();
    host_->GetPlugin()->ProcessUpdate();
    YGUITimer::RunDueTimers();
    YGuiPump(*editor_->GetWindowSystem()).PumpOnce(10);
    return std::chrono::duration<double>(MeterClock::now() - start).count();
  }
  // The headless display's record of the editor's presented areas (null on X).
  const YHeadlessWindowBackEnd::Window* Presented() const {
    auto* model = dynamic_cast<YWindowSystemModel*>(editor_->GetWindowSystem());
    auto* backEnd = model != nullptr ? dynamic_cast<YHeadlessWindowBackEnd*>(&model->GetBackEnd()) : nullptr;
    return backEnd != nullptr ? backEnd->FindWindow(model->GetNativeHandle(*editor_)) : nullptr;
  }
  int64_t WindowPixels() const {
    const YSize size = editor_->GetEffectiveExtent();
    return int64_t{size.width} * size.height;
  }
  double FullPaint() {
    const auto start = MeterClock::now();
    editor_->PaintAtOnce(*editor_->GetWindowSystem());
    return std::chrono::duration<double>(MeterClock::now() - start).count();
  }

 private:
  YMillisecondTimer previousClock_;
  int32_t savedEnable_ = 1;
  YOpenGLProcess savedProcess_;
  YModule* module_ = nullptr;
  std::unique_ptr<YRenderHost> host_;
  YPluginWindowBase* editor_ = nullptr;
  std::vector<float> in_, out_;
  int64_t position_ = 0;
  int64_t beat_ = 0;
};

void BM_ProductEditorMeterFrame(benchmark::State& state) {
  MeterFrameWorld world(state, static_cast<MeterDrawer>(state.range(0)));
  if (!world.Ready()) return;
  const YHeadlessWindowBackEnd::Window* presented = world.Presented();
  double frame = 0, paint = 0;
  int64_t framePixels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.Play();
    const size_t before = presented != nullptr ? presented->presented.size() : 0;
    state.ResumeTiming();
    frame += world.Frame();
    state.PauseTiming();
    for (size_t i = before; presented != nullptr && i < presented->presented.size(); ++i) {
      const YRect& r = presented->presented[i];
      framePixels += int64_t{r.right - r.left + 1} * (r.bottom - r.top + 1);
    }
    state.ResumeTiming();
    paint += world.FullPaint();
  }
  const double iterations = static_cast<double>(state.iterations());
  if (presented != nullptr) {
    // What one frame presented beside the window's area: the meters' rectangles only.
    state.counters["frame_px"] = static_cast<double>(framePixels) / iterations;
    state.counters["window_px"] = static_cast<double>(world.WindowPixels());
  }
  state.counters["frame_ms"] = frame / iterations * 1e3;
  state.counters["paint_ms"] = paint / iterations * 1e3;
  state.counters["ratio"] = paint > 0 ? frame / paint : 0.0;
}
BENCHMARK(BM_ProductEditorMeterFrame)
    ->ArgName("drawer")
    ->Arg(kHeadless)
    ->Arg(kX11Software)
    ->Arg(kX11OpenGL)
    ->Arg(kX11OpenGLDirect)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
