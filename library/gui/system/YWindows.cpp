#include "gui/system/YWindows.h"

#include <atomic>

#include "core/system/YException.h"
#include "core/system/YStartupHooks.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "dsp/kit/YSignalKit.h"

namespace {
// Written under the window-system lock; read without it by Get.
std::atomic<YWindows*> gWindows{nullptr};
std::atomic<YWindows::CreateHook> gCreateHook{nullptr};
}  // namespace

// The window system's class is this object's, registered on the thread that makes the first module.
YWindows::YWindows() { windowSystem_.RegisterWindowClass(this); }

YWindows& YWindows::AddReference() {
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  YWindows* windows = gWindows.load(std::memory_order_relaxed);
  if (windows == nullptr) {
    if (CreateHook hook = gCreateHook.load(std::memory_order_acquire)) hook();
    windows = new YWindows;
    gWindows.store(windows, std::memory_order_release);
  }
  ++windows->references_;
  return *windows;
}

void YWindows::ReleaseReference() noexcept {
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  YWindows* windows = gWindows.load(std::memory_order_relaxed);
  if (windows == nullptr) return;
  if (--windows->references_ > 0) return;
  gWindows.store(nullptr, std::memory_order_release);
  delete windows;
}

YWindows* YWindows::Get() noexcept { return gWindows.load(std::memory_order_acquire); }

int32_t YWindows::GetReferenceCount() noexcept {
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  YWindows* windows = gWindows.load(std::memory_order_relaxed);
  return windows == nullptr ? 0 : windows->references_;
}

void YWindows::SetCreateHook(CreateHook hook) noexcept { gCreateHook.store(hook, std::memory_order_release); }

void YWindows::OnTimer() {
  if (IsSystemWarningBoxOpen()) return;
  YGuarded("YWindows::OnTimer", [] {
    YScopedLock hold(GetSystem().GetWindowSystemLock());
    YSignalKit::EnableFlushToZero();
    GetDeferredCallQueue().Flush();
    // The queued control repaints and the windows' dirty rectangles join here with the controls.
  });
}
