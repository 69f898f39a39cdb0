// The window manager's tick: over 50 registered windows with nothing to flush; one 100 x 30 control
// of a 1920 x 1080 window invalidated, ticked and painted, next to the whole window repainted the
// same way; and one invalidation of a shown control (which must not allocate).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Fills its extent with one colour.
class FilledControl : public YControl {
 public:
  FilledControl(YControl* parent, YPoint at, YSize size) : YControl(parent, YString("Filled")) {
    SetPosition(at);
    SetSize(size);
  }
  void PaintContent(YDrawer& drawer) override {
    const YSize extent = GetEffectiveExtent();
    colour ^= 0x00010101;
    ++paints;
    drawer.FillRectangle({0, 0, extent.width - 1, extent.height - 1}, colour, kDrawCopy);
  }
  YColor colour = 0xFF204060;
  int64_t paints = 0;
};

// A windows module whose manager uses a headless system, its timer moved onto this thread's queue
// (which only the benchmark pumps), and one full-HD window with a 100 x 30 control, shown and
// painted once.
struct PaintedEditor {
  PaintedEditor() {
    windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    window = std::make_unique<FilledControl>(&module.GetRootControl(), YPoint{}, YSize{1920, 1080});
    knob = new FilledControl(window.get(), {500, 400}, {100, 30});
    system.CreateNativeWindow(*window, YString("Bench"), false, {}, {1920, 1080}, false);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    windows->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    TickAndPaint();
  }
  ~PaintedEditor() {
    window.reset();
    system.ProcessPendingMessages();
  }
  void TickAndPaint() {
    windows->OnTimer();
    system.ProcessPendingMessages();
  }

  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  YWindows* windows = nullptr;
  std::unique_ptr<FilledControl> window;
  FilledControl* knob = nullptr;
};

void BM_WindowsTickOverCleanWindows(benchmark::State& state) {
  PaintedEditor editor;
  std::vector<std::unique_ptr<YControl>> windows;
  for (int i = 0; i < 50; ++i) {
    auto window = std::make_unique<FilledControl>(&editor.module.GetRootControl(), YPoint{}, YSize{200, 100});
    window->SetPaintDispatcher(new YPaintDispatcher);
    window->SetFlag(YControlFlag::NativeWindow, true);
    window->SetFlag(YControlFlag::WindowShown, true);
    editor.windows->RegisterWindow(window.get());
    windows.push_back(std::move(window));
  }
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) editor.windows->OnTimer();
  ReportAllocations(state, before);
}
BENCHMARK(BM_WindowsTickOverCleanWindows)->Unit(benchmark::kMicrosecond);

void BM_WindowsTickPaintsOneSmallControl(benchmark::State& state) {
  PaintedEditor editor;
  const int64_t before = editor.knob->paints + editor.window->paints;
  for (auto _ : state) {
    editor.knob->InvalidateVisibleRect();
    editor.TickAndPaint();
  }
  // One paint per tick, of the small control alone.
  state.counters["paints"] = benchmark::Counter(
      static_cast<double>(editor.knob->paints + editor.window->paints - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowsTickPaintsOneSmallControl)->Unit(benchmark::kMicrosecond);

void BM_WindowsTickRepaintsTheWholeWindow(benchmark::State& state) {
  PaintedEditor editor;
  for (auto _ : state) {
    editor.window->InvalidateVisibleRect();
    editor.TickAndPaint();
  }
}
BENCHMARK(BM_WindowsTickRepaintsTheWholeWindow)->Unit(benchmark::kMicrosecond);

void BM_InvalidateRectOfAShownControl(benchmark::State& state) {
  PaintedEditor editor;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YRect area{10, 5, 59, 24};
    editor.knob->InvalidateRect(area);
    benchmark::DoNotOptimize(area);
  }
  ReportAllocations(state, before);
  editor.window->FlushInvalidation();
}
BENCHMARK(BM_InvalidateRectOfAShownControl)->Unit(benchmark::kNanosecond);

}  // namespace
