// A dialog's window life on the headless window system: InitWindow, Open and CloseNow of a
// 200-control dialog (with UnregisterWindow, so each cycle starts from a plain control), next to
// RecalculateWindowLayout of the same tree alone. The cycle lays the dialog out once, as Show does;
// the goal is within 1.5 times the layout alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "core/text/YString.h"
#include "gui/controls/YControl.h"
#include "gui/layout/YLayout.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Its controls one below the other, each as tall as it measures.
class YDialogColumn : public YLayout {
 public:
  using YLayout::YLayout;

  void Measure(YControl&, YLayoutMeasure& m) override {
    int32_t width = 0;
    int32_t height = 0;
    for (const YControl* c : GetControls()) {
      const YSize s = c->GetLayoutMeasureSize();
      width = std::max(width, s.width);
      height += s.height;
    }
    m.contentWidth = std::max(m.contentWidth, width);
    m.contentHeight = std::max(m.contentHeight, height);
  }
  void Arrange(YRect& area, YControl&, YRect) override {
    int32_t y = area.top;
    for (YControl* c : GetControls()) {
      const int32_t height = c->GetLayoutMeasureSize().height;
      c->ApplySizePolicy({area.left, y, area.right, y + height - 1});
      y += height;
    }
    area.top = y;
  }
};

YControl* Measured(YControl* control) {
  control->SetFlag(YControlFlag::AutoMinimumWidth, true);
  control->SetFlag(YControlFlag::AutoMinimumHeight, true);
  control->SetFlag(YControlFlag::LayoutSaveRatioX, false);
  control->SetFlag(YControlFlag::LayoutSaveRatioY, false);
  control->SetFlag(YControlFlag::SizeToChildren, false);
  control->SetFlag(YControlFlag::AutoSize, false);
  return control;
}

// The headless system handed to the windows module, its timer on this thread's queue.
struct DialogBench {
  DialogBench() {
    YWindows* windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    dialog.reset(Measured(new YControl(&module.GetRootControl(), YString("Dialog"))));
    dialog->SetFlag(YControlFlag::AutoSaveState, false);
    dialog->SetFlag(YControlFlag::AutoSize, true);
    auto* column = new YDialogColumn(*dialog);
    // 20 groups of 9 controls: 200 controls below the dialog.
    for (int32_t g = 0; g < 20; ++g) {
      YControl* group = Measured(new YControl(dialog.get(), YString("Group")));
      column->AddControl(*group);
      auto* groupColumn = new YDialogColumn(*group);
      for (int32_t c = 0; c < 9; ++c) {
        YControl* control = Measured(new YControl(group, YString("Control")));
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
    while (queue.Peek(message, true)) queue.Dispatch(message);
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
