// The window procedure: a pointer move and a press posted to a window and dispatched through the
// procedure into a window with a panel and a knob (three levels), with the counter "allocations"
// (operator new calls per message after the warm-up: 0 expected). Compare with
// BM_MessageQueuePostAndDispatch, the bare post and dispatch.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Consumes every event it is handed.
class ConsumingWindow final : public YControl {
 public:
  explicit ConsumingWindow(YControl* root) : YControl(root, YString("Editor")) {}
  int32_t HandleEvent(YInputEvent& event) override {
    benchmark::DoNotOptimize(event.x);
    return 1;
  }
};

struct ProcedureEditor {
  ProcedureEditor() {
    YWindows* windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    window = std::make_unique<ConsumingWindow>(&module.GetRootControl());
    window->SetSize({800, 600});
    auto* panel = new YControl(window.get(), YString("Panel"));
    panel->SetPosition({100, 100});
    panel->SetSize({400, 300});
    auto* knob = new YControl(panel, YString("Knob"));
    knob->SetPosition({50, 50});
    knob->SetSize({60, 60});
    system.CreateNativeWindow(*window, YString("Bench"), false, {}, {800, 600}, false);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    windows->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    system.Activate(*window);
    handle = system.GetNativeHandle(*window);
    Run(kMessageMouseMove, 0);  // the queue takes its working size
  }
  ~ProcedureEditor() { window.reset(); }
  void Run(uint32_t message, uint64_t wParam) {
    YMessageQueue::PostMessage(handle, message, wParam, PackMessagePoint({180, 180}));
    YMessage fetched;
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    while (queue.Peek(fetched, YPeekMode::Remove)) benchmark::DoNotOptimize(queue.Dispatch(fetched));
  }

  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  std::unique_ptr<ConsumingWindow> window;
  YWindowHandle handle = 0;
};

void BM_WindowProcedureMove(benchmark::State& state) {
  ProcedureEditor editor;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) editor.Run(kMessageMouseMove, kKeyStateLeft);
  ReportAllocations(state, before);
}
BENCHMARK(BM_WindowProcedureMove);

void BM_WindowProcedurePress(benchmark::State& state) {
  ProcedureEditor editor;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) editor.Run(kMessageLeftDown, kKeyStateLeft);
  ReportAllocations(state, before);
}
BENCHMARK(BM_WindowProcedurePress);

}  // namespace
