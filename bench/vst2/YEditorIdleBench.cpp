// The VST2 editor's idle call on the headless window system, as a Linux host makes it every few
// milliseconds while the editor is open: with nothing pending, with one invalidated 100 x 30 probe
// to paint, and next to it a bare pump of an empty queue.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "plugin/YEditorBenchPlugin.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

// A stepped clock: the probe case makes the GUI tick due before each idle, as a host's idle finds it
// every frame, so the tick's flush and the probe's paint are part of the call.
uint32_t gNow = 1000;
uint32_t SteppedClock() noexcept { return gNow; }

intptr_t IdleHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

class Probe : public YControl {
 public:
  explicit Probe(YControl* parent) : YControl(parent, YString("Probe")) {
    SetPosition({10, 10});
    SetSize({100, 30});
  }
  void PaintContent(YDrawer& drawer) override {
    drawer.FillRectangle({0, 0, 99, 29}, colour, kDrawCopy);
    colour ^= 0x00010101;
    ++paints;
  }
  YColor colour = 0xFF204060;
  int64_t paints = 0;
};

class IdlePlugin : public YEditorBenchPlugin {
 public:
  IdlePlugin(YModule* module, YControl* root) : YEditorBenchPlugin(module, root, "Idle", {400, 300}) {}
  Probe* probe = nullptr;

 protected:
  void FillWindow(YPluginWindowBase& window) override { probe = new Probe(&window); }
};

// A windows module on the headless system and one open editor embedded into a fake host window.
struct OpenEditor {
  OpenEditor() {
    previousClock = SetMillisecondTimerOverride(&SteppedClock);
    system.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system);
    plugin = new IdlePlugin(&module, &module.GetRootControl());
    effect = (new YAudioPluginVSTAdapter(&IdleHost, plugin, 0x526f6164))->GetEffect();
    effect->dispatcher(effect, vst2::kEffectEditOpen, 0, 0, reinterpret_cast<void*>(0x4400001), 0.0f);
    for (int i = 0; i < 4; ++i) Idle();
  }
  ~OpenEditor() {
    effect->dispatcher(effect, vst2::kEffectEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    SetMillisecondTimerOverride(previousClock);
  }
  void Idle() { effect->dispatcher(effect, vst2::kEffectEditIdle, 0, 0, nullptr, 0.0f); }

  YMillisecondTimer previousClock = nullptr;
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;
  IdlePlugin* plugin = nullptr;  // owned by the adapter
  vst2::Effect* effect = nullptr;
};

void BM_EditorIdleNothingPending(benchmark::State& state) {
  OpenEditor editor;
  for (auto _ : state) editor.Idle();
}
BENCHMARK(BM_EditorIdleNothingPending)->Unit(benchmark::kMicrosecond);

void BM_EditorIdleOneProbe(benchmark::State& state) {
  OpenEditor editor;
  for (auto _ : state) {
    editor.plugin->probe->InvalidateSelf();
    gNow += GetGUITimerPeriod();
    editor.Idle();
  }
  state.counters["paints"] = benchmark::Counter(static_cast<double>(editor.plugin->probe->paints),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorIdleOneProbe)->Unit(benchmark::kMicrosecond);

void BM_GuiPumpEmptyQueue(benchmark::State& state) {
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  system.RegisterWindowClass(nullptr);
  YMessageQueue::ForCurrentThread();
  YGuiPump pump(system);
  // On the same clock as the editor cases.
  const YMillisecondTimer previousClock = SetMillisecondTimerOverride(&SteppedClock);
  for (auto _ : state) benchmark::DoNotOptimize(pump.PumpOnce(10));
  SetMillisecondTimerOverride(previousClock);
}
BENCHMARK(BM_GuiPumpEmptyQueue)->Unit(benchmark::kMicrosecond);

}  // namespace
