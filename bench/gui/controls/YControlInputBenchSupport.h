// Shared by the control benchmarks that route input: a top-level control shown in a native window
// of the headless window system, registered and active, so events reach its controls the way a
// host's window delivers them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/image/YRect.h"
#include "core/text/YString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace bench_gui {

// The window is made by the constructor; a benchmark adds its controls to it, then calls Show.
class YShownBenchWindow {
 public:
  YShownBenchWindow(const char* name, YSize size) : size_(size) {
    windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    window = std::make_unique<YControl>(&module.GetRootControl(), YString(name));
    window->SetSize(size);
  }
  ~YShownBenchWindow() { Close(); }
  YShownBenchWindow(const YShownBenchWindow&) = delete;
  YShownBenchWindow& operator=(const YShownBenchWindow&) = delete;

  void Show() {
    system.CreateNativeWindow(*window, YString("Bench"), false, {}, size_, false);
    handle = system.GetNativeHandle(*window);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    windows->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    system.Activate(*window);
    system.ProcessPendingMessages();
  }
  // Before anything the controls refer to goes; safe to call twice.
  void Close() {
    if (!window) return;
    window.reset();
    system.ProcessPendingMessages();
    GetDeferredCallQueue().Flush();
  }

  YInputEvent At(int32_t kind, YPoint at) const {
    YInputEvent event;
    event.kind = kind;
    event.control = window.get();
    event.x = at.x;
    event.y = at.y;
    return event;
  }
  int32_t Send(int32_t kind, YPoint at) {
    YInputEvent event = At(kind, at);
    return window->DispatchInputEvent(event);
  }
  void PressAndRelease(YPoint at) {
    Send(YInputEvent::kLeftPress, at);
    Send(YInputEvent::kLeftRelease, at);
  }
  // The pointer over `at` with the hover it causes settled, before a loop starts.
  void Hover(YPoint at) {
    Send(YInputEvent::kMove, at);
    system.ProcessPendingMessages();
  }
  // Inside a loop: now and then, whatever the window system queued, so its queue stays short.
  void PumpNowAndThen() {
    if ((++pumpCalls_ & 1023) == 0) system.ProcessPendingMessages();
  }

  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  YWindows* windows = nullptr;
  std::unique_ptr<YControl> window;
  YWindowHandle handle = 0;

 private:
  YSize size_;
  int64_t pumpCalls_ = 0;
};

// Counts the click and change events it is connected to.
class YControlEventCounter : public YEventReceiver {
 public:
  ~YControlEventCounter() override { DisconnectAll(); }
  void OnClick(const YControlClickArgs&) { ++clicks; }
  void OnChanged(const YControlArgs&) { ++changes; }
  int64_t clicks = 0;
  int64_t changes = 0;
};

}  // namespace bench_gui
