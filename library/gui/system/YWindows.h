// YWindows: the process-wide window system of the GUI, shared by every module. Each YWindowsModule
// holds one reference; the first creates it and the last deletes it, always under the window-system
// lock of the YSystem object. Windows, styles and repaint queues join it as the GUI grows; today it
// owns the message-loop bookkeeping (YWindowSystem) and the GUI timer's tick.
//
//   YWindows* windows = YWindows::Get();   // null while no module exists
//   windows->OnTimer();                    // each GUI timer tick, on the GUI thread
#pragma once

#include <cstdint>

#include "gui/system/YWindowSystemModel.h"

class YWindows {
 public:
  YWindows(const YWindows&) = delete;
  YWindows& operator=(const YWindows&) = delete;

  // Creates the object on first use (count 1) or adds a reference. Throws std::bad_alloc or the
  // creation hook's exception; nothing changes then.
  static YWindows& AddReference();
  // Drops a reference; the last one deletes the object. Without a reference nothing happens.
  static void ReleaseReference() noexcept;
  // The object, or null; the pointer stays valid while the caller's module holds its reference.
  static YWindows* Get() noexcept;
  static int32_t GetReferenceCount() noexcept;

  // Lets tests make the creation fail: called before the object is built.
  using CreateHook = void (*)();
  static void SetCreateHook(CreateHook hook) noexcept;

  // The GUI timer's tick: idle while a system warning box is open (nothing may run behind a modal
  // box); otherwise, under the window-system lock, switches the thread to flush-to-zero and
  // denormals-are-zero and runs the pending deferred calls. Failures are reported by the error guard
  // "YWindows::OnTimer" and dropped, so the timer keeps ticking.
  void OnTimer();

  YWindowSystem& GetWindowSystem() noexcept { return windowSystem_; }

  // ---- size step ----
  // Native window sizes are rounded up to a multiple of it when it is 2 or more; 1 after
  // construction. Values below 1 are taken as 1.
  int32_t GetSizeStep() const noexcept { return sizeStep_; }
  void SetSizeStep(int32_t step) noexcept { sizeStep_ = step < 1 ? 1 : step; }

 private:
  YWindows() = default;
  ~YWindows() = default;

  YWindowSystemModel windowSystem_;  // its loops run on the model queues
  int32_t references_ = 0;  // under the window-system lock
  int32_t sizeStep_ = 1;
};
