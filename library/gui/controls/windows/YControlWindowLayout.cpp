// The whole-window layout, the native window rectangle, and the window-level size queries
// (work area, maximize and restore, frameless resizing).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "core/system/YClamp32.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"

namespace {

// A style that hands out a new per-window object on every call would restart the layout forever and
// hang the host's UI thread; after this many restarts the layout finishes with the style in force.
constexpr int32_t kMaxStyleRestarts = 4;

constexpr int32_t kControlTypeNoBackground = 1;
constexpr int32_t kControlTypeWindow = 2;
constexpr int32_t kControlTypeMenu = 23;
constexpr uint8_t kTitleButtonMaximize = 0x02;
constexpr uint8_t kTitleButtonCollapse = 0x10;

int32_t RoundDiv(int64_t length, double scale) noexcept {
  return Clamp32(std::round(static_cast<double>(length) / scale));
}

// Clears a window's InWindowLayout however its layout ends, so that a throwing layout does not
// lock the window out of every later one.
class YWindowLayoutScope {
 public:
  explicit YWindowLayoutScope(YControl& window) noexcept : window_(window) {
    window_.SetFlag(YControlFlag::WindowShown, false);
    window_.SetFlag(YControlFlag::InWindowLayout, true);
  }
  ~YWindowLayoutScope() { window_.SetFlag(YControlFlag::InWindowLayout, false); }
  YWindowLayoutScope(const YWindowLayoutScope&) = delete;
  YWindowLayoutScope& operator=(const YWindowLayoutScope&) = delete;

 private:
  YControl& window_;
};

}  // namespace

void YControl::RecalculateWindowLayout() {
  YControl& w = *window_;
  YWindowSystem* system = GetWindowSystem();
  for (int32_t restarts = 0;; ++restarts) {
    if (w.HasFlag(YControlFlag::InWindowLayout)) return;
    YWindowLayoutScope scope(w);
    const bool native = w.HasFlag(YControlFlag::NativeWindow) && system != nullptr;
    if (native) system->BeginWindowLayout(w);

    if (w.controlType_ != kControlTypeNoBackground && w.controlType_ != kControlTypeWindow &&
        w.controlType_ != kControlTypeMenu)
      w.controlType_ = kControlTypeWindow;

    bool loadedNow = false;
    if (w.HasFlag(YControlFlag::AutoSaveState) && !w.HasFlag(YControlFlag::StateLoaded)) {
      w.LoadWindowStateFile();
      w.SetFlag(YControlFlag::StateLoaded, true);
      loadedNow = true;
    }

    const YStyle* style = &w.GetLayoutStyle();
    if (w.IsCollapsed()) w.collapsedSize_ = style->GetFrameExtent(w);
    w.RebuildTabOrder();

    if ((w.HasFlag(YControlFlag::AutoMinimumWidth) || w.HasFlag(YControlFlag::AutoMinimumHeight)) &&
        !w.HasFlag(YControlFlag::SizesDetected)) {
      w.ResetAutoSizes();
      w.UpdateLayoutTree();
      w.SetFlag(YControlFlag::SizesDetected, true);
      if (w.HasFlag(YControlFlag::ResizableFromContent)) {
        const uint8_t axes = w.GetResizableAxes();
        w.SetFlag(YControlFlag::ResizableX, (axes & 1) != 0);
        w.SetFlag(YControlFlag::ResizableY, (axes & 2) != 0);
      }
    }
    w.SetFlag(YControlFlag::WindowShown, true);

    const bool resizableX = w.HasFlag(YControlFlag::ResizableX);
    const bool resizableY = w.HasFlag(YControlFlag::ResizableY);
    const bool mayStayMaximized =
        (w.titleButtons_ & kTitleButtonMaximize) != 0 && !w.IsCollapsed() && resizableX && resizableY;
    if (!mayStayMaximized && native && (resizableX || resizableY) && system->IsMaximized(w)) {
      w.ReleaseWindowCapture();
      system->Restore(w);
      w.sizing_.End();
    }

    if (w.HasFlag(YControlFlag::MoveToScreenCenter) && (!loadedNow || !w.HasFlag(YControlFlag::PositionRestored))) {
      YRect area;
      if (system != nullptr)
        area = w.ownership_.GetOwner() != nullptr ? system->GetMonitorRect(*w.ownership_.GetOwner())
                                                  : system->GetWorkArea(nullptr);
      const YSize extent = w.GetEffectiveExtent();
      // Every halving truncates toward zero, as C++ integer division does.
      const int64_t x = (int64_t{area.left} + area.right) / 2 - extent.width / 2;
      const int64_t y = (int64_t{area.top} + area.bottom) / 2 - extent.height / 2;
      w.position_ = {Clamp32(std::max<int64_t>(x, 0)), Clamp32(std::max<int64_t>(y, 0))};
      if (native) system->SetPosition(w, w.position_);
    }
    w.SetFlag(YControlFlag::MoveToScreenCenter, false);

    if (&w.GetLayoutStyle() != style && restarts < kMaxStyleRestarts) continue;  // the scope clears InWindowLayout

    w.UpdateAppearanceTree();
    w.SetFlag(YControlFlag::InWindowLayout, false);
    w.InvalidateSelf();
    if (native) w.SyncNativeWindowRect();
    (void)w.GetCursorPos();
    return;
  }
}

void YControl::SyncNativeWindowRect() {
  YWindowSystem* system = GetWindowSystem();
  if (!HasFlag(YControlFlag::NativeWindow) || system == nullptr) return;
  const YSize old = size_;
  int32_t idle = 0;
  if (!nativeSyncGuard_.compare_exchange_strong(idle, 1)) return;
  struct GuardRelease {
    std::atomic<int32_t>& guard;
    ~GuardRelease() { guard.store(0); }
  } release{nativeSyncGuard_};

  int64_t left = position_.x;
  int64_t top = position_.y;
  int64_t right = left + size_.width - 1;
  int64_t bottom = top + size_.height - 1;

  const YRect area = system->GetMonitorRect(*this);
  if (!area.IsEmpty() && (right - left + 1 > area.Width() || bottom - top + 1 > area.Height())) {
    if (right > area.right) {
      left -= right - area.right;
      right = area.right;
    }
    if (left < area.left) {
      right += area.left - left;
      left = area.left;
    }
    if (bottom > area.bottom) {
      top -= bottom - area.bottom;
      bottom = area.bottom;
    }
    if (top < area.top) {
      bottom += area.top - top;
      top = area.top;
    }
    right = std::min<int64_t>(right, area.right);
    bottom = std::min<int64_t>(bottom, area.bottom);
  }

  const YWindows* windows = YWindows::Get();
  const int32_t step = windows != nullptr ? windows->GetSizeStep() : 1;
  if (step >= 2) {
    const int64_t width = (right - left + 1 + step - 1) / step * step;
    const int64_t height = (bottom - top + 1 + step - 1) / step * step;
    right = left + width - 1;
    bottom = top + height - 1;
  }

  const YSize size{Clamp32(right - left + 1), Clamp32(bottom - top + 1)};
  if (size != size_) size_ = size;
  system->SetRect(*this, {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)}, step);
  OnSizeChanged(size_, size_);
  if (size_ != old && HasFlag(YControlFlag::WindowShown)) RecalculateWindowLayout();
}

YSize YControl::GetWorkAreaSize() {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr) return {};
  const YRect area = window_->HasFlag(YControlFlag::NativeWindow) ? system->GetMonitorRect(*window_)
                                                                   : system->GetWorkArea(nullptr);
  double scale = system->GetScaleFactor(*this);
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  return {RoundDiv(area.Width(), scale), RoundDiv(area.Height(), scale)};
}

bool YControl::IsWindowMaximized() {
  YWindowSystem* system = GetWindowSystem();
  if (!window_->HasFlag(YControlFlag::NativeWindow) || system == nullptr) return false;
  return system->IsMaximized(*window_);
}

void YControl::ReleaseWindowCapture() noexcept {
  for (YControl* c = this; c != nullptr; c = c->parent_) c->inputPaths_.SetCapturePathChild(nullptr);
  if (window_->HasFlag(YControlFlag::NativeWindow))
    if (YWindowSystem* system = window_->GetWindowSystem()) {
      // The native system reports the capture changed even to the window that let go of it.
      window_->inputPaths_.SetReleasingCapture(true);
      system->SetCapture(*window_, false);
      window_->inputPaths_.SetReleasingCapture(false);
    }
}

void YControl::MaximizeWindow() {
  YControl& w = *window_;
  YWindowSystem* system = GetWindowSystem();
  if (!w.HasFlag(YControlFlag::NativeWindow) || system == nullptr) return;
  if (!w.HasFlag(YControlFlag::ResizableX) && !w.HasFlag(YControlFlag::ResizableY)) return;
  w.ReleaseWindowCapture();
  system->Maximize(w);
  w.sizing_.End();
}

void YControl::RestoreWindow() {
  YControl& w = *window_;
  YWindowSystem* system = GetWindowSystem();
  if (!w.HasFlag(YControlFlag::NativeWindow) || system == nullptr) return;
  if (!w.HasFlag(YControlFlag::ResizableX) && !w.HasFlag(YControlFlag::ResizableY)) return;
  w.ReleaseWindowCapture();
  system->Restore(w);
  w.sizing_.End();
}

void YControl::ToggleMaximized() {
  YControl& w = *window_;
  if (!w.HasFlag(YControlFlag::NativeWindow) || GetWindowSystem() == nullptr) return;
  if (!w.HasFlag(YControlFlag::ResizableX) && !w.HasFlag(YControlFlag::ResizableY)) return;
  if (IsWindowMaximized())
    RestoreWindow();
  else
    MaximizeWindow();
  w.SetFlag(YControlFlag::Moving, false);
}

void YControl::MinimizeWindow() {
  YControl& w = *window_;
  YWindowSystem* system = GetWindowSystem();
  if (!w.HasFlag(YControlFlag::NativeWindow) || system == nullptr) return;
  // The owners count only as far as the chain of open windows reaches.
  for (YControl* c = &w; c != nullptr; c = c->HasFlag(YControlFlag::WindowOpen) ? c->ownership_.GetOwner() : nullptr)
    if (c->HasFlag(YControlFlag::EmbeddedInHost)) return;
  for (YControl* c = &w; c != nullptr; c = c->HasFlag(YControlFlag::WindowOpen) ? c->ownership_.GetOwner() : nullptr) {
    if (!c->HasFlag(YControlFlag::NativeWindow)) continue;
    c->ReleaseWindowCapture();
    system->Minimize(*c);
  }
  w.sizing_.End();
  w.SetFlag(YControlFlag::Moving, false);
}

bool YControl::CanResize(YResizeAxes axes) const noexcept {
  if (IsCollapsed()) return false;
  const bool x = HasFlag(YControlFlag::ResizableX);
  const bool y = HasFlag(YControlFlag::ResizableY);
  return axes == YResizeAxes::Both ? (x && y) : (x || y);
}

bool YControl::ShowsCollapseButton() const noexcept {
  return HasFlag(YControlFlag::Collapsable) && (titleButtons_ & kTitleButtonCollapse) != 0;
}

void YControl::SetSizingMode(uint8_t mode) noexcept { sizing_.Begin(mode, position_, size_); }

YRect YControl::ComputeSizingRect(int32_t dx, int32_t dy) {
  const YWindowSizing::YLimits limits{minimumSize_, maximumSize_, HasFlag(YControlFlag::ResizableX),
                                      HasFlag(YControlFlag::ResizableY)};
  return sizing_.Compute(limits, position_, size_, dx, dy);
}
