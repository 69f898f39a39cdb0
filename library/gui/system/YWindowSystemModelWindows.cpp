// YWindowSystemModel: the native window's life cycle, geometry, showing and DPI scale.
#include <cmath>
#include <cstdio>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YSystem.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageLoopCounterGuard.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "platform/YPlatformThread.h"
#include "platform/gui/YGLContextProvider.h"

namespace {

constexpr uint32_t kFreeFlags = kNativePopup;
constexpr uint32_t kFramingFlags = kNativePopup | kNativeChild;
// An embedded window hears of no DPI change of its host: it looks itself this often.
constexpr uint32_t kDpiPollPeriodMs = 200;
constexpr uint64_t kDpiPollTimer = 0;
constexpr uint32_t kHideSuppressionMs = 100;

YPoint Centre(const YRect& rect) noexcept {
  return {static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2),
          static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2)};
}

// A size rounded up to a multiple of step (steps below 2 keep it).
int32_t RoundUpToStep(int64_t length, int32_t step) noexcept {
  if (step < 2 || length <= 0) return static_cast<int32_t>(length);
  const int64_t rounded = (length + step - 1) / step * step;
  return rounded > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(rounded);
}

}  // namespace

YWindowSystemModel::YWindowSystemModel()
    : ownBackEnd_(std::make_unique<YHeadlessWindowBackEnd>()), backEnd_(ownBackEnd_.get()) {
  backEnd_->SetInputSink(this);
}

YWindowSystemModel::YWindowSystemModel(YWindowBackEnd& backEnd) : backEnd_(&backEnd) {
  backEnd_->SetInputSink(this);
}

// Windows still open lose their records first: no record may outlive the system it names.
YWindowSystemModel::~YWindowSystemModel() {
  const std::map<YWindowHandle, YControl*> open = windows_;
  for (const auto& [handle, window] : open) window->ClearTaggedValue(kWindowDataTag);
  if (backEnd_->GetInputSink() == this) backEnd_->SetInputSink(nullptr);
}

YWin32WindowData* YWindowSystemModel::FindWindowData(const YControl& window) noexcept {
  return static_cast<YWin32WindowData*>(window.GetTaggedValue(kWindowDataTag));
}

// The record of a window that has a native window; null otherwise.
YWin32WindowData* YWindowSystemModel::CheckedData(YControl& window) const noexcept {
  YWin32WindowData* data = FindWindowData(window);
  return data != nullptr && data->nativeWindow != 0 ? data : nullptr;
}

YControl* YWindowSystemModel::FindWindowControl(YWindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second;
}

void YWindowSystemModel::RegisterWindowClass(YWindows* owner) {
  owner_ = owner;
  guiThread_ = YPlatformGetThreadId();
  char name[32];
  std::snprintf(name, sizeof name, "YWindow%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
  className_ = YString(name);
  classRegistered_ = true;
  if (!GUIOptions::HDPI.load(std::memory_order_relaxed)) return;
  int32_t awareness = 0;
  if (backEnd_->GetProcessDpiAwareness(awareness)) dpiAwareness_ = awareness;
  int32_t dpi = 0;
  if (dpiAwareness_ != 0 && backEnd_->GetMonitorDpi(nullptr, dpi)) systemScale_ = std::max(1.0, dpi / 96.0);
}

int32_t YWindowSystemModel::GetKind() { return 3; }
YString YWindowSystemModel::GetDescription() { return backEnd_->GetName(); }

void YWindowSystemModel::SetInputEnabled(bool mouse, bool keyboard) {
  mouseInput_ = mouse;
  keyboardInput_ = keyboard;
}

void YWindowSystemModel::CreateNativeWindow(YControl& window, const YString& title, bool applicationWindow,
                                            YPoint position, YSize size, bool embedded) {
  auto data = std::make_unique<YWin32WindowData>(*this, window, embedded, systemScale_);
  YWin32WindowData& record = *data;
  window.SetTaggedValue(kWindowDataTag, data.release(), YObjectKind::Owned);

  uint32_t flags = kFreeFlags | kNativeTopmost | kNativeAcceptsFiles;
  if (!applicationWindow) flags |= kNativeToolWindow;
  const YPoint at = embedded ? YPoint{} : position;
  const YRect rect{at.x, at.y, static_cast<int32_t>(int64_t{at.x} + size.width - 1),
                   static_cast<int32_t>(int64_t{at.y} + size.height - 1)};
  const YWindowHandle handle = backEnd_->CreateNativeWindow(record.procedure, className_, title, flags, rect);
  if (handle == 0) {
    ShowSystemWarningBox(YString("Sorry, your system is out of resources.\n\nInformation: Could not create a window."));
    return;
  }
  record.nativeWindow = handle;
  windows_[handle] = &window;
  if (embedded && dpiAwareness_ != 0) YMessageQueue::SetTimer(handle, kDpiPollTimer, kDpiPollPeriodMs, nullptr);

  if (GUIOptions::Enable.load(std::memory_order_relaxed) != 0 && glStart_ != nullptr && !PrefersSoftwareDrawer()) {
    try {
      glStart_(window);
      // The first start reads the renderer: on a software one the automatic choice gives the
      // context back, the global one too (it holds nothing yet), and no later window asks again.
      if (record.glDrawer.HasContext() && PrefersSoftwareDrawer()) {
        record.glDrawer.ReleaseContext();
        GetOpenGLProcess().Provider().DestroyGlobal();
      }
      if (record.glDrawer.HasContext()) {
        window.SetPaintDispatcher(new YPaintDispatcher(true));
        AttachOpenGLDrawer(record.glDrawer, window);
        return;
      }
    } catch (const YException& error) {
      GUIOptions::Enable.store(0, std::memory_order_relaxed);
      ShowSystemWarningBox(YString(
          "Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please "
          "consider buying a modern graphics card. If this occurs commonly, use software settings to disable GPU "
          "acceleration permanently.\n\nInformation: ") + error.GetMessage());
    }
  }
  window.CreatePaintDispatcher(record.drawer);
}

void YWindowSystemModel::StartOpenGL(YControl& window) {
  YWin32WindowData* data = FindWindowData(window);
  if (data == nullptr || data->nativeWindow == 0) return;
  const uint64_t drawable = data->procedure.GetSystem().GetBackEnd().GetNativeDrawable(data->nativeWindow);
  if (!data->glDrawer.Initialize(drawable)) throw YException(data->glDrawer.GetErrorText(), 0);
}

// The record's destructor gives the native window back: whether the control is destroyed or the
// window system destroys the window, nothing is left that would reach a dead control.
void YWindowSystemModel::ForgetNativeWindow(YWindowHandle window) noexcept {
  if (window == 0) return;
  windows_.erase(window);
  if (focus_ == window) focus_ = 0;
  if (capture_ == window) capture_ = 0;
  if (hover_ == window) hover_ = 0;
  if (lastPress_.window == window) lastPress_.valid = false;
  std::erase(leaveTracked_, window);
  YMessageQueue::KillTimer(window, kDpiPollTimer);
  backEnd_->DestroyNativeWindow(window);
}

void YWindowSystemModel::DestroyNativeWindow(YControl& window) {
  if (FindWindowData(window) == nullptr) return;
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  window.ClearTaggedValue(kWindowDataTag);
}

void YWindowSystemModel::RefreshScaleFactor(YControl& window) { UpdateScaleFactor(window); }

void YWindowSystemModel::BeginWindowLayout(YControl& window) { UpdateScaleFactor(window); }

void YWindowSystemModel::UpdateScaleFactor(YControl& window) {
  if (!GUIOptions::HDPI.load(std::memory_order_relaxed) || dpiAwareness_ == 0) return;
  YWin32WindowData* data = FindWindowData(window);
  if (data == nullptr) return;
  double scale = systemScale_;
  int32_t dpi = 0;
  if (backEnd_->GetWindowDpi(data->nativeWindow, dpi)) {
    scale = dpi / 96.0;
  } else {
    const YPoint centre = Centre(GetRect(window));
    if (backEnd_->GetMonitorDpi(&centre, dpi)) scale = std::max(1.0, dpi / 96.0);
  }
  const double old = data->scaleFactor;
  if (std::fabs(scale - old) < 1e-10) return;
  data->scaleFactor = scale;
  window.ApplyScaleFactorChange(old, scale);
}

double YWindowSystemModel::GetScaleFactor(YControl& control) {
  if (!GUIOptions::HDPI.load(std::memory_order_relaxed) || dpiAwareness_ == 0) return systemScale_;
  const YWin32WindowData* data = FindWindowData(*control.GetWindow());
  return data != nullptr ? data->scaleFactor : systemScale_;
}

YRect YWindowSystemModel::GetWorkArea(const YPoint* point) { return backEnd_->GetWorkArea(point); }

YRect YWindowSystemModel::GetMonitorRect(YControl& window) {
  if (CheckedData(window) == nullptr) return GetWorkArea(nullptr);
  const YPoint centre = Centre(GetRect(window));
  return backEnd_->GetWorkArea(&centre);
}

void YWindowSystemModel::SetParentWindow(YControl& window, YControl* parent, bool reparent) {
  if (!reparent) return;
  YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  const YWin32WindowData* parentData = parent != nullptr && parent->IsWindow() ? CheckedData(*parent) : nullptr;
  backEnd_->SetParent(data->nativeWindow, parentData != nullptr ? parentData->nativeWindow : 0);
  backEnd_->SetFlags(data->nativeWindow, (backEnd_->GetFlags(data->nativeWindow) & ~kFramingFlags) | kNativeChild);
  UpdateScaleFactor(window);
}

void YWindowSystemModel::AttachToHostWindow(YControl& window, uint64_t hostWindow) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  // A host that refuses the new parent leaves the window where it was; the record still names it.
  backEnd_->SetParent(data->nativeWindow, hostWindow);
  const uint32_t framing = hostWindow != 0 ? kNativeChild : kNativePopup;
  backEnd_->SetFlags(data->nativeWindow, (backEnd_->GetFlags(data->nativeWindow) & ~kFramingFlags) | framing);
  data->hostWindow = hostWindow;
  UpdateScaleFactor(window);
}

bool YWindowSystemModel::ResizeHostWindow(YControl& window, YSize size) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  return data != nullptr && data->nativeWindow != 0 && backEnd_->ResizeParent(data->nativeWindow, size);
}

uint64_t YWindowSystemModel::GetNativeHandle(YControl& window) {
  const YWin32WindowData* data = FindWindowData(window);
  return data != nullptr ? data->nativeWindow : 0;
}

bool YWindowSystemModel::IsVisible(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  return data != nullptr && YMessageQueue::IsWindowVisible(data->nativeWindow);
}

void YWindowSystemModel::SetTitle(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  if (const YWin32WindowData* data = CheckedData(window)) backEnd_->SetTitle(data->nativeWindow, window.GetTitle());
}

void YWindowSystemModel::SetPosition(YControl& window, YPoint point) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  const YRect rect = backEnd_->GetWindowRect(data->nativeWindow);
  backEnd_->SetWindowRect(data->nativeWindow,
                          {point.x, point.y, static_cast<int32_t>(point.x + (int64_t{rect.right} - rect.left)),
                           static_cast<int32_t>(point.y + (int64_t{rect.bottom} - rect.top))});
  window.SetPosition(point);
  UpdateScaleFactor(window);
}

void YWindowSystemModel::SetRect(YControl& window, const YRect& rect, int32_t sizeStep) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  const int32_t width = RoundUpToStep(int64_t{rect.right} - rect.left + 1, sizeStep);
  const int32_t height = RoundUpToStep(int64_t{rect.bottom} - rect.top + 1, sizeStep);
  // An embedded window's place belongs to its host: only its size follows.
  const YRect now = backEnd_->GetWindowRect(data->nativeWindow);
  const YPoint at = data->embedded ? YPoint{now.left, now.top} : YPoint{rect.left, rect.top};
  backEnd_->SetWindowRect(data->nativeWindow, {at.x, at.y, static_cast<int32_t>(int64_t{at.x} + width - 1),
                                               static_cast<int32_t>(int64_t{at.y} + height - 1)});
  UpdateScaleFactor(window);
}

YRect YWindowSystemModel::GetRect(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  return data != nullptr ? backEnd_->GetWindowRect(data->nativeWindow) : YRect{};
}

void YWindowSystemModel::Maximize(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  YWin32WindowData* data = CheckedData(window);
  if (data == nullptr || data->maximized) return;
  data->maximized = true;
  data->restoreRect = backEnd_->GetWindowRect(data->nativeWindow);
  const YRect area = window.GetWindow() != nullptr ? GetMonitorRect(window) : GetWorkArea(nullptr);
  backEnd_->SetWindowRect(data->nativeWindow, area);
}

void YWindowSystemModel::Restore(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  if (backEnd_->IsMinimized(data->nativeWindow)) {
    backEnd_->SetMinimized(data->nativeWindow, false);
    data->maximized = false;
    return;
  }
  if (!data->maximized) return;
  data->maximized = false;
  if (!data->restoreRect.IsEmpty()) backEnd_->SetWindowRect(data->nativeWindow, data->restoreRect);
}

void YWindowSystemModel::Minimize(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  if (const YWin32WindowData* data = CheckedData(window)) backEnd_->SetMinimized(data->nativeWindow, true);
}

bool YWindowSystemModel::IsMaximized(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  return data != nullptr && data->maximized;
}

bool YWindowSystemModel::IsMinimized(YControl& window) {
  const YWin32WindowData* data = CheckedData(window);
  return data != nullptr && backEnd_->IsMinimized(data->nativeWindow);
}

void YWindowSystemModel::ShowFromAnyThread(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  if (YPlatformGetThreadId() == guiThread_) {
    // A free window that cannot be moved is a popup (YControl::SetPopupWindowFlags): the display's
    // popup menu, with the pointer and the keys while it shows.
    const uint32_t flags = backEnd_->GetFlags(data->nativeWindow);
    const bool popup = !data->embedded && !window.HasFlag(YControlFlag::Movable) &&
                       !window.HasFlag(YControlFlag::EmbeddedInHost);
    const uint32_t wanted = popup ? flags | kNativeMenu : flags & ~uint32_t{kNativeMenu};
    if (wanted != flags) backEnd_->SetFlags(data->nativeWindow, wanted);
    backEnd_->SetVisible(data->nativeWindow, true);
    return;
  }
  // The GUI thread shows it when it dispatches the request; this thread must not touch the window.
  YMessageQueue::PostMessage(data->nativeWindow, kMessageShow, 0, 0);
}

void YWindowSystemModel::Hide(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  backEnd_->SetVisible(data->nativeWindow, false);
  if (owner_ != nullptr) {
    const uint32_t now = GetMillisecondTimer();
    owner_->SetInputSuppression(now, now + kHideSuppressionMs);
  }
}

void YWindowSystemModel::Activate(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  ChangeCapture(0);
  backEnd_->SetForeground(data->hostWindow != 0 ? data->hostWindow : data->nativeWindow);
  // A host keeps the keys of an embedded window unless plug-in keyboard input is on.
  if (!GUIOptions::EnablePluginKeyboardInput.load(std::memory_order_relaxed) && data->embedded) return;
  ChangeFocus(data->nativeWindow);
}

// A host window in the foreground is not one of ours, and gives null.
YControl* YWindowSystemModel::GetForegroundWindow() { return FindWindowControl(backEnd_->GetForeground()); }

int64_t YWindowSystemModel::HandleWindowMessage(YControl& window, const YMessage& message) {
  switch (message.message) {
    case kMessageShow:
    case kMessageHide:
      if (const YWin32WindowData* data = CheckedData(window)) {
        backEnd_->SetVisible(data->nativeWindow, message.message == kMessageShow);
      }
      return 0;
    case kMessageTimer:
      if (message.wParam == kDpiPollTimer) UpdateScaleFactor(window);
      return 0;
    case kMessageUser:
      // A loop's own end message never comes here: this one was fetched by another loop.
      if (message.lParam == reinterpret_cast<int64_t>(&window)) window.NoteEndMessageMissed();
      return 0;
    case kMessagePaint: {
      YScopedLock hold(paintLock_);
      // The queue merges invalid areas inclusively; the paint takes BeginPaint's exclusive form.
      const YRect& area = message.area;
      PaintWindow(window, {area.left, area.top, area.right + 1, area.bottom + 1});
      // Whether the window takes dropped files follows its tree, which the paint's layout settled.
      if (const YWin32WindowData* data = CheckedData(window)) {
        const uint32_t flags = backEnd_->GetFlags(data->nativeWindow);
        const uint32_t wanted = window.HasFlag(YControlFlag::DropTarget) ? (flags | kNativeAcceptsFiles)
                                                                           : (flags & ~kNativeAcceptsFiles);
        if (wanted != flags) backEnd_->SetFlags(data->nativeWindow, wanted);
      }
      return 0;
    }
    default:
      return HandleInputMessage(window, message);
  }
}

// Every message runs under the GUI lock, the lock of the window manager's tick, and only while no
// other thread runs a loop of this system. A paint refused for that reason gives its area back to
// the window: the queue made the window valid when it handed the paint out, and the controls whose
// repaint it carried stay marked dirty, so nothing would ask for that paint again.
int64_t YWin32WindowData::Procedure::HandleMessage(const YMessage& message) {
  const YControl* exclusive = system_.GetExclusiveWindow();
  if (exclusive != nullptr && exclusive != &window_) return 0;
  YScopedLock hold(::GetSystem().GetWindowMessageLock());
  int64_t result = 0;
  YGuarded("WindowProc", [&] {
    try {
      YMessageLoopCounterGuard check(system_, YLoopGuardKind::Check);
    } catch (const YException&) {
      if (message.message == kMessagePaint) YMessageQueue::InvalidateRect(message.window, message.area);
      throw;
    }
    result = system_.HandleWindowMessage(window_, message);
  });
  return result;
}

YWin32WindowData::~YWin32WindowData() {
  // The context goes before its window.
  if (glDrawer.HasContext()) glDrawer.ReleaseContext();
  if (nativeWindow != 0) procedure.GetSystem().ForgetNativeWindow(nativeWindow);
  // The drawing context lets go of its back buffer's pixels before its OpenGL drawer goes; the
  // drawers keep the (now empty) bitmap object until their own turn.
  backBuffer.Free();
}
