// The manual benches' editor: a 400 x 300 native window on the headless window system, the window
// manager's timer moved to this thread, and a scratch folder removed afterwards. A bench adds its
// documented controls, then calls Show, which lays the window out and paints it once.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/controls/base/YControl.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

#include <stdlib.h>

namespace manual_bench {

// A place the layout keeps: the size is also the fixed minimum.
inline void PlaceFixed(YControl& control, YPoint at, YSize size) {
  control.SetPosition(at);
  control.SetSize(size);
  control.SetMinimumSize(size);
  control.SetFlag(YControlFlag::MinimumSizeFixed, true);
}

struct YManualBenchWindow {
  // folderPattern: a mkdtemp pattern ending in "XXXXXX".
  explicit YManualBenchWindow(std::string folderPattern) {
    if (mkdtemp(folderPattern.data()) == nullptr) std::abort();
    folder = folderPattern;
    YWindows* windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
    window = std::make_unique<YControl>(&module.GetRootControl(), YString("Editor"));
    window->SetFlag(YControlFlag::AutoSaveState, false);
    window->SetControlType(2);
    window->SetHelp(YString("<name>Editor</name> The whole editor."));
    PlaceFixed(*window, {0, 0}, {400, 300});
  }
  ~YManualBenchWindow() {
    window.reset();
    YMessage message;
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  YManualBenchWindow(const YManualBenchWindow&) = delete;
  YManualBenchWindow& operator=(const YManualBenchWindow&) = delete;

  void Show() {
    system.CreateNativeWindow(*window, YString("Bench"), false, {0, 0}, {400, 300}, false);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    YWindows::Get()->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    system.PaintWindow(*window, {0, 0, 400, 300});
  }

  std::string folder;
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;
  std::unique_ptr<YControl> window;
};

}  // namespace manual_bench
