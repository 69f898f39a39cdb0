// How a control finds its style and window system, reacts to layout requests and scale changes, and
// resets its input state.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "core/system/YClamp32.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindowsModule.h"

namespace {

// A scaled extent, truncated toward zero and kept inside the int32 range.
int32_t ScaledExtent(int32_t extent, double ratio) noexcept { return Clamp32(static_cast<double>(extent) * ratio); }

}  // namespace

YStyle* YControl::GetStyle() const noexcept {
  if (window_->style_ != nullptr) return window_->style_;
  return module_ != nullptr ? &module_->GetGlobalStyle() : nullptr;
}

YWindowSystem* YControl::GetWindowSystem() const noexcept {
  return module_ != nullptr ? &module_->GetWindowSystem() : nullptr;
}

void YControl::SetStyle(YStyle* style) {
  YStyle* current = GetStyle();
  const YStyle* inForce = current != nullptr ? current->GetStyleForWindow(*window_) : nullptr;
  if (inForce == style) return;
  PerformLayout();
  window_->style_ = style != nullptr ? style->GetStyleForWindow(*window_) : nullptr;
  RequestLayout();
}

void YControl::AdoptStyleOf(YControl* other) {
  if (other == nullptr || other->window_->style_ == window_->style_) return;
  SetStyle(other->window_->style_);
}

void YControl::RequestLayout() {
  if (HasFlag(YControlFlag::AutoSize)) size_ = {};
  if (!window_->HasFlag(YControlFlag::WindowShown)) {
    UpdateLayoutTree();
    return;
  }
  SetFlag(YControlFlag::SizesDetected, false);
  if (IsWindow()) {
    RecalculateWindowLayout();
  } else if (HasFlag(YControlFlag::Visible)) {
    InvalidateSelf();
    UpdateAppearanceTree();
  }
}

void YControl::ForgetAppearance() noexcept {
  if (YPaintDispatcher* dispatcher = window_->paintDispatcher_) dispatcher->LayoutChanged(*this);
  if (YStyle* style = GetStyle()) style->DetachCaptionPanel(*this);
}

void YControl::PerformLayout() noexcept {
  if (HasFlag(YControlFlag::Realized)) {
    SetFlag(YControlFlag::Realized, false);
    ForgetAppearance();
  }
  for (YControl* child : children_) child->PerformLayout();
}

void YControl::ResetHover() {
  YWindowSystem* system = GetWindowSystem();
  const bool native = window_->HasFlag(YControlFlag::NativeWindow) && system != nullptr;
  if (IsWindow() && native) system->TrackMouseLeave(*this, false);
  if (inputPaths_.GetHoverPathChild() != nullptr) {
    inputPaths_.GetHoverPathChild()->ResetHover();
    inputPaths_.SetHoverPathChild(nullptr);
  }
  SetFlag(YControlFlag::MouseInside, false);
  inputPaths_.SetCapturePathChild(nullptr);
  if (parent_ != nullptr) parent_->inputPaths_.SetHoverPathChild(nullptr);

  YInputEvent leave;
  leave.kind = YInputEvent::kLeave;
  leave.control = window_;
  if (native) {
    const YPoint at = system->GetCursorPosInWindow(*window_);
    leave.x = at.x;
    leave.y = at.y;
    leave.modifiers = system->GetKeyModifiers();
  }
  DispatchInputEvent(leave);
}

void YControl::ResetInputState() {
  ResetHover();
  if (inputPaths_.GetHoverPathChild() != nullptr) inputPaths_.GetHoverPathChild()->ResetHover();
  inputPaths_.SetFocusedControl(nullptr);
  inputPaths_.SetFocusPathChild(nullptr);
}

void YControl::PrepareStyleChange() {
  ResetInputState();
  if (YWindowSystem* system = GetWindowSystem()) system->StyleChanging(*this);
  PerformLayout();
  ResetAutoSizes();
  SetFlag(YControlFlag::SizesDetected, false);
}

void YControl::ResetAutoSizes() noexcept {
  if (HasFlag(YControlFlag::IsClientControl) && HasFlag(YControlFlag::AutoSize)) size_ = {};
  for (YControl* child : children_) child->ResetAutoSizes();
}

void YControl::ApplyScaleFactorChange(double oldScale, double newScale) {
  const double ratio = newScale / oldScale;
  if (!(oldScale > 0.0) || !(newScale > 0.0) || !std::isfinite(ratio)) return;
  ResetInputState();
  PerformLayout();
  auto effective = [this](YSize size) {
    return IsCollapsed() ? YSize{std::max(size.width, collapsedSize_.width), collapsedSize_.height} : size;
  };
  const YSize before = effective(size_);
  if (HasFlag(YControlFlag::NativeWindow))
    if (YWindowSystem* system = GetWindowSystem()) {
      const YRect rect = system->GetRect(*this);
      position_ = {rect.left, rect.top};
    }
  size_ = {ScaledExtent(before.width, ratio), ScaledExtent(before.height, ratio)};
  SetFlag(YControlFlag::SizesDetected, false);
  if (HasFlag(YControlFlag::WindowShown)) RecalculateWindowLayout();
  OnSizeChanged(before, effective(size_));
}

bool YControl::IsNativeWindowVisible() const {
  if (!window_->HasFlag(YControlFlag::NativeWindow)) return false;
  YWindowSystem* system = GetWindowSystem();
  return system != nullptr && system->IsVisible(*window_);
}
