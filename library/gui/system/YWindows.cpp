#include "gui/system/YWindows.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YStartupHooks.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/style/YStyle.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YWindowsModule.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YGLXProvider.h"

namespace {
// Written under the windows lock; read without it by Get.
std::atomic<YWindows*> gWindows{nullptr};
std::atomic<YWindows::CreateHook> gCreateHook{nullptr};

// Raised again however the style walk ends.
struct YPendingMessagesHold {
  YPendingMessagesHold() noexcept { YWindowSystem::PendingMessagesEnabled().fetch_sub(1); }
  ~YPendingMessagesHold() { YWindowSystem::PendingMessagesEnabled().fetch_add(1); }
  YPendingMessagesHold(const YPendingMessagesHold&) = delete;
  YPendingMessagesHold& operator=(const YPendingMessagesHold&) = delete;
};
}  // namespace

// "GPU.xml" first, so the timer starts at the rate it asks for; a missing or unreadable file keeps
// the options as they are.
YWindows::YWindows(const YModule* mainModule)
    : timer_(*this) {
  mainModule_.store(mainModule, std::memory_order_relaxed);
  LoadGUIOptions();
  timer_.Start(GetGUITimerPeriod());
}

// The timer goes first: its stop waits for a tick running on another thread, which reads every
// other member.
YWindows::~YWindows() {
  timer_.Stop();
  DisconnectAll();
  // A back end someone else installed since stays theirs.
  if (gdiBridge_.has_value() && GetGDIBackEnd() == &*gdiBridge_) SetGDIBackEnd(nullptr);
  gdiBridge_.reset();
  // OpenGL goes while our display is open: the textures and the global context first, then the
  // windows' records with their contexts, then the provider; the back end closes the display last.
  if (glProvider_ != nullptr) {
    ShutdownOpenGL();
    ownWindowSystem_.reset();
    windowSystem_ = nullptr;
    if (GetOpenGLProcess().provider == glProvider_.get()) GetOpenGLProcess().provider = nullptr;
    glProvider_.reset();
  }
}

YWindows& YWindows::AddReference(const YModule* mainModule) {
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  YWindows* windows = gWindows.load(std::memory_order_relaxed);
  if (windows == nullptr) {
    if (CreateHook hook = gCreateHook.load(std::memory_order_acquire)) hook();
    windows = new YWindows(mainModule);
    gWindows.store(windows, std::memory_order_release);
  }
  ++windows->references_;
  return *windows;
}

void YWindows::ReleaseReference() noexcept {
  YWindows* last = nullptr;
  {
    YScopedLock hold(GetSystem().GetWindowSystemLock());
    YWindows* windows = gWindows.load(std::memory_order_relaxed);
    if (windows == nullptr || --windows->references_ > 0) return;
    gWindows.store(nullptr, std::memory_order_release);
    last = windows;
  }
  delete last;
}

YWindows* YWindows::Get() noexcept { return gWindows.load(std::memory_order_acquire); }

int32_t YWindows::GetReferenceCount() noexcept {
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  YWindows* windows = gWindows.load(std::memory_order_relaxed);
  return windows == nullptr ? 0 : windows->references_;
}

void YWindows::SetCreateHook(CreateHook hook) noexcept { gCreateHook.store(hook, std::memory_order_release); }

// ---- the tick ----

void YWindows::OnTimer() {
  if (IsSystemWarningBoxOpen()) return;
  YGuarded("YWindows::OnTimer", [this] {
    YScopedLock hold(GetSystem().GetWindowMessageLock());
    // The thread may be the host's: its floating-point mode is its own again after the tick.
    YFlushToZeroGuard flushToZero;
    TickLocked();
  });
}

// The timer's own ticks. On the library's shared message thread with no window registered there is
// no GUI thread yet: a tick there would run the plug-ins' deferred calls beside the host's calls on
// the host's threads, so they wait until a window is registered or the timer moves to the thread of
// the host or an editor.
// A tick the shared thread began just before an editor took the timer onto its own thread waits
// here for the GUI lock the editor's opening holds. Once it has the lock the windows are the editor
// thread's: their layout calls would record the shared thread as the window system's loop thread
// while that thread's pump runs, and the window procedure would refuse the pump's next messages,
// the first paint among them. So such a tick ends unrun, under the same hold that tick then runs
// with otherwise; the timer's new owner runs the next one.
void YWindows::OnTimerTick() {
  const std::shared_ptr<YMessageQueue> shared = YSharedMessageThread::GetQueue();
  if (shared != nullptr && &YMessageQueue::ForCurrentThread() == shared.get()) {
    YScopedLock hold(GetSystem().GetWindowMessageLock());
    if (windows_.empty()) return;
    if (YMessageQueue::GetTimerQueue(YGUITimer::GetTimerWindow(), timer_.GetTimerId()) != shared) return;
    OnTimer();
    return;
  }
  OnTimer();
}

void YWindows::TickLocked() {
  Tick.ExecuteImmediately({nullptr, this});
  GetDeferredCallQueue().Flush();
  {
    YScopedLock hold(queueLock_);
    takenRepaints_.clear();
    TakeQueuedRepaints(takenRepaints_);
  }
  // Each entry is read under the queue lock: a control destroyed meanwhile has been nulled in the
  // list by RemoveQueuedRepaint and is never touched.
  for (size_t i = 0;; ++i) {
    YControl* control = nullptr;
    {
      YScopedLock hold(queueLock_);
      if (i >= takenRepaints_.size()) {
        takenRepaints_.clear();
        break;
      }
      control = takenRepaints_[i];
    }
    if (control != nullptr) control->InvalidateSelf();
  }
  for (size_t i = 0; i < windows_.size(); ++i) windows_[i]->FlushInvalidation();
}

// ---- window system ----

void YWindows::MakeOwnWindowSystem() {
  if (ownWindowSystem_ != nullptr) return;
  const char* forced = std::getenv("CORVANE_WINDOW_SYSTEM");
  std::unique_ptr<YX11WindowBackEnd> x11;
  if (forced == nullptr || std::strcmp(forced, "headless") != 0) x11 = YX11WindowBackEnd::Open();
  if (x11 != nullptr) {
    // The pixel format is chosen before the first window, which takes its visual. A process that
    // has its OpenGL platform already (a test's) keeps it.
    if (GetOpenGLProcess().provider == nullptr) {
      glProvider_ = std::make_unique<YGLXProvider>(x11->GetDisplay());
      glProvider_->ChooseVisual();
      GetOpenGLProcess().provider = glProvider_.get();
    }
    ownBackEnd_ = std::move(x11);
  }
  ownWindowSystem_ = ownBackEnd_ != nullptr ? std::make_unique<YWindowSystemModel>(*ownBackEnd_)
                                            : std::make_unique<YWindowSystemModel>();
  // The headless system draws in software without a word.
  if (ownBackEnd_ != nullptr) ownWindowSystem_->SetGLStartHook(&YWindowSystemModel::StartOpenGL);
}

YWindowSystem& YWindows::GetWindowSystem() noexcept {
  if (windowSystem_ == nullptr) {
    try {
      MakeOwnWindowSystem();
    } catch (...) {
      // Without memory for a native one the headless system is the last resort.
      if (GetOpenGLProcess().provider == glProvider_.get()) GetOpenGLProcess().provider = nullptr;
      glProvider_.reset();
      ownBackEnd_.reset();
      if (ownWindowSystem_ == nullptr) ownWindowSystem_ = std::make_unique<YWindowSystemModel>();
    }
    // The model registers its class without failing (the name fits its inline text), so the own
    // system is always there to be had.
    windowSystem_ = ownWindowSystem_.get();
    InstallGDIBridge();
    try {
      windowSystem_->RegisterWindowClass(this);
    } catch (...) {
    }
  }
  return *windowSystem_;
}

void YWindows::SetWindowSystem(YWindowSystem* system) {
  if (windowSystem_ != nullptr) return;
  if (system == nullptr) {
    MakeOwnWindowSystem();
    system = ownWindowSystem_.get();
    InstallGDIBridge();
  }
  windowSystem_ = system;
  try {
    system->RegisterWindowClass(this);
  } catch (const YException&) {
    windowSystem_ = nullptr;
    throw;
  }
}

// The X11 back end draws no focus frames (its window manager's drags need none); the headless one
// does, as the software path always could.
void YWindows::InstallGDIBridge() noexcept {
  if (gdiBridge_.has_value() || ownWindowSystem_ == nullptr) return;
  gdiBridge_.emplace(*ownWindowSystem_, ownBackEnd_ == nullptr);
  SetGDIBackEnd(&*gdiBridge_);
}

// ---- registered windows ----

// The list changes under the GUI lock, so a tick running on the timer's thread never walks it while
// a window comes or goes.
void YWindows::RegisterWindow(YControl* window) {
  YScopedLock hold(GetSystem().GetWindowMessageLock());
  if (window == nullptr || IsRegisteredWindow(window)) return;
  windows_.push_back(window);
}

void YWindows::UnregisterWindow(YControl* window) noexcept {
  YScopedLock hold(GetSystem().GetWindowMessageLock());
  std::erase(windows_, window);
}

bool YWindows::IsRegisteredWindow(const YControl* window) const noexcept {
  YScopedLock hold(GetSystem().GetWindowMessageLock());
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

bool YWindows::IsAnyWindowVisible() {
  YScopedLock hold(GetSystem().GetWindowMessageLock());
  for (YControl* window : windows_) {
    if (!window->HasFlag(YControlFlag::NativeWindow)) continue;
    YWindowSystem* system = window->GetWindowSystem();
    if (system != nullptr && system->IsVisible(*window)) return true;
  }
  return false;
}

// ---- repaint queue ----

void YWindows::QueueRepaint(YControl* control) {
  if (control == nullptr) return;
  YScopedLock hold(queueLock_);
  if (std::find(repaintQueue_.begin(), repaintQueue_.end(), control) == repaintQueue_.end())
    repaintQueue_.push_back(control);
}

void YWindows::RemoveQueuedRepaint(const YControl* control) noexcept {
  YScopedLock hold(queueLock_);
  const auto found = std::find(repaintQueue_.begin(), repaintQueue_.end(), control);
  if (found != repaintQueue_.end()) repaintQueue_.erase(found);
  // The tick's own list: a control destroyed while the tick repaints the others is skipped.
  std::replace(takenRepaints_.begin(), takenRepaints_.end(), const_cast<YControl*>(control),
               static_cast<YControl*>(nullptr));
}

void YWindows::TakeQueuedRepaints(std::vector<YControl*>& list) {
  if (list.empty()) {
    list.swap(repaintQueue_);
  } else {
    list.insert(list.end(), repaintQueue_.begin(), repaintQueue_.end());
  }
  repaintQueue_.clear();
}

int32_t YWindows::GetQueuedRepaintCount() noexcept {
  YScopedLock hold(queueLock_);
  return static_cast<int32_t>(repaintQueue_.size());
}

// ---- styles ----

void YWindows::RegisterStyle(YStyle* style) {
  if (style == nullptr) return;
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  if (std::find(styles_.begin(), styles_.end(), style) == styles_.end()) styles_.push_back(style);
  style->AddReference();
}

void YWindows::ReleaseStyle(YStyle* style) noexcept {
  if (style == nullptr) return;
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  if (style->ReleaseReference() > 0) return;
  std::erase(styles_, style);
  delete style;
}

YStyle* YWindows::GetSharedStyle(YWindowsModule* module, const YXMLItem& settings) {
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  for (YStyle* style : styles_) {
    // A style resolves a colour-scheme request inside the settings it compares: each gets a copy,
    // and the caller's element stays as given.
    YXMLItem candidate(settings);
    if (style->MatchesSettings(candidate)) {
      style->AddReference();
      return style;
    }
  }
  auto* style = new YTexturedStyle;
  RegisterStyle(style);
  try {
    style->SetModule(module);
    style->ApplySettings(settings);
    style->Load(module);
  } catch (const YException&) {
    ReleaseStyle(style);
    throw;
  }
  return style;
}

YStyle* YWindows::GetWritableStyle(YStyle* style) {
  if (style == nullptr) return nullptr;
  for (size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i]->GetStyle() == style) windows_[i]->PrepareStyleChange();
  YScopedLock hold(GetSystem().GetWindowSystemLock());
  if (style->GetReferenceCount() <= 1) return style;
  YStyle* copy = style->CloneStyle();
  RegisterStyle(copy);
  try {
    YXMLItem settings(YString("StyleConfiguration"));
    style->SaveSettings(settings);
    copy->SetModule(style->GetModule());
    copy->ApplySettings(settings);
    copy->Load(style->GetModule());
  } catch (...) {
    ReleaseStyle(copy);
    throw;
  }
  ReleaseStyle(style);
  return copy;
}

void YWindows::UpdateStyle(YStyle* style) {
  YPendingMessagesHold hold;
  YGuarded("YWindows::UpdateStyle", [&] {
    for (size_t i = 0; i < windows_.size(); ++i) {
      YControl* window = windows_[i];
      if (window->GetStyle() == style) {
        window->RecalculateWindowLayout();
      } else {
        window->Invalidate();
      }
    }
  });
}
