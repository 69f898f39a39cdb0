// A dialog's window life on the headless window system: InitWindow, Open and CloseNow of a
// 200-control dialog (with UnregisterWindow, so each cycle starts from a plain control), next to
// RecalculateWindowLayout of the same tree alone. The cycle lays the dialog out once, as Show does;
// the goal is within 1.5 times the layout alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlBenchSupport.h"
#include "gui/layout/YLayout.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// The headless system handed to the windows module, its timer on this thread's queue.
struct DialogBench {
  DialogBench() {
    YWindows* windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    dialog.reset(bench_gui::Layered(new YControl(&module.GetRootControl(), YString("Dialog"))));
    dialog->SetFlag(YControlFlag::AutoSaveState, false);
    dialog->SetFlag(YControlFlag::AutoSize, true);
    auto* column = new bench_gui::YStackLayout(*dialog);
    // 20 groups of 9 controls: 200 controls below the dialog.
    for (int32_t g = 0; g < 20; ++g) {
      YControl* group = bench_gui::Layered(new YControl(dialog.get(), YString("Group")));
      column->AddControl(*group);
      auto* groupColumn = new bench_gui::YStackLayout(*group);
      for (int32_t c = 0; c < 9; ++c) {
        YControl* control = bench_gui::Layered(new YControl(group, YString("Control")));
        control->SetMinimumClientSize({60, 14});
        groupColumn->AddControl(*control);
      }
    }
  }
  ~DialogBench() {
    dialog.reset();
    Pump();
  }
  static void Pump() {
    YMessage message;
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
  }

  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  std::unique_ptr<YControl> dialog;
};

void BM_WindowInitOpenClose(benchmark::State& state) {
  DialogBench bench;
  for (auto _ : state) {
    bench.dialog->SetFlag(YControlFlag::SizesDetected, false);
    bench.dialog->InitWindow(nullptr, YString("Dialog"), false, {100, 100}, {}, false);
    bench.dialog->Open();
    bench.dialog->CloseNow();
    bench.dialog->UnregisterWindow();
    DialogBench::Pump();
    benchmark::DoNotOptimize(bench.dialog->GetSize());
  }
}
BENCHMARK(BM_WindowInitOpenClose)->Unit(benchmark::kMicrosecond);

void BM_WindowDialogLayout(benchmark::State& state) {
  DialogBench bench;
  bench.dialog->RecalculateWindowLayout();
  for (auto _ : state) {
    bench.dialog->SetFlag(YControlFlag::SizesDetected, false);
    bench.dialog->RecalculateWindowLayout();
    benchmark::DoNotOptimize(bench.dialog->GetSize());
  }
}
BENCHMARK(BM_WindowDialogLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
