// YWindows: the process-wide window system of the GUI, shared by every module. Each YWindowsModule
// holds one reference; the first creates it and the last deletes it, always under the window-system
// lock of the YSystem object. Windows, styles and repaint queues join it as the GUI grows; today it
// owns the message-loop bookkeeping (YWindowSystem) and the GUI timer's tick.
//
//   YWindows* windows = YWindows::Get();   // null while no module exists
//   windows->OnTimer();                    // each GUI timer tick, on the GUI thread
#pragma once

#include <atomic>
#include <cstdint>

#include "core/text/YString.h"
#include "gui/system/YWindowSystemModel.h"

class YModule;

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
  YWindows();
  ~YWindows() = default;

  YWindowSystemModel windowSystem_;  // its loops run on the model queues
  int32_t references_ = 0;  // under the window-system lock
  int32_t sizeStep_ = 1;

  // ---- GUI options ----
 public:
  // The module whose per-user data folder holds "GPU.xml": the first YWindowsModule made, until it
  // is destroyed. Without one the file lies directly in the per-user data folder.
  void SetMainModule(const YModule* module) noexcept { mainModule_.store(module, std::memory_order_release); }
  const YModule* GetMainModule() const noexcept { return mainModule_.load(std::memory_order_acquire); }
  YString GetGUIOptionsPath() const;
  // Reads the options from "GPU.xml"; a missing or unreadable file changes nothing.
  bool LoadGUIOptions();
  // Writes the options into "GPU.xml" as text XML, keeping whatever else the file held. A write
  // failure throws the stream's YException.
  void SaveGUIOptions();

 private:
  std::atomic<const YModule*> mainModule_{nullptr};

  // ---- input suppression ----
  // After a window hides, pointer presses and wheel turns are swallowed from start to end
  // (millisecond clock), so a click meant for the hidden window does not land on the one below.
 public:
  void SetInputSuppression(uint32_t start, uint32_t end) noexcept {
    suppressionStart_.store(start, std::memory_order_relaxed);
    suppressionEnd_.store(end, std::memory_order_relaxed);
  }
  uint32_t GetSuppressionStart() const noexcept { return suppressionStart_.load(std::memory_order_relaxed); }
  uint32_t GetSuppressionEnd() const noexcept { return suppressionEnd_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> suppressionStart_{0};
  std::atomic<uint32_t> suppressionEnd_{0};
};
