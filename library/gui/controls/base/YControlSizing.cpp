// The size setters of YControl: SetSize, SetWindowSize, SetFixedSize and FitToContent.
#include <algorithm>
#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowSystem.h"

void YControl::SetSize(YSize size) {
  if (size == size_) return;
  size_ = size;
  FollowSizeChange();
}

void YControl::FollowSizeChange() {
  if (IsWindow()) {
    const bool shown = HasFlag(YControlFlag::WindowShown);
    if (shown) RecalculateWindowLayout();
    YWindowSystem* system = GetWindowSystem();
    if (!HasFlag(YControlFlag::NativeWindow) || system == nullptr) return;
    // A window never asks for more than its monitor can show.
    const YRect area = system->GetMonitorRect(*this);
    if (!area.IsEmpty()) {
      size_.width = static_cast<int32_t>(std::min<int64_t>(size_.width, area.Width()));
      size_.height = static_cast<int32_t>(std::min<int64_t>(size_.height, area.Height()));
    }
    if (HasFlag(YControlFlag::WindowShown)) SyncNativeWindowRect();
    return;
  }
  if (!window_->HasFlag(YControlFlag::WindowShown)) return;
  if (parent_ != nullptr && parent_->GetClientControl() == this) {
    parent_->UpdateAppearanceTree();
    parent_->InvalidateSelf();
  } else {
    InvalidateSelf();
  }
}

void YControl::SetWindowSize(YSize size) {
  if (size.width < 1 || size.height < 1) {
    size_ = minimumSize_;
  } else if (size != size_ && !IsCollapsed()) {
    // Stored with the window counted as hidden, so that nothing reacts to the half-set size.
    const bool shown = window_->HasFlag(YControlFlag::WindowShown);
    window_->SetFlag(YControlFlag::WindowShown, false);
    size_ = {std::max(size.width, minimumSize_.width), std::max(size.height, minimumSize_.height)};
    window_->SetFlag(YControlFlag::WindowShown, shown);
  }
  if (window_->HasFlag(YControlFlag::WindowShown)) FollowSizeChange();
}

void YControl::SetFixedSize(YSize size) {
  SetFlag(YControlFlag::AutoMinimumWidth, false);
  SetFlag(YControlFlag::AutoMinimumHeight, false);
  SetFlag(YControlFlag::ResizableX, false);
  SetFlag(YControlFlag::ResizableY, false);
  SetFlag(YControlFlag::ResizableFromContent, false);
  SetFlag(YControlFlag::MinimumSizeFixed, true);
  SetSize(size);
  minimumSize_ = size;
}

void YControl::SizeFromContent(YContentFit fit) noexcept {
  SetFlag(YControlFlag::AutoMinimumWidth, true);
  SetFlag(YControlFlag::AutoMinimumHeight, true);
  if (fit != YContentFit::FillPlace) return;
  SetFlag(YControlFlag::LayoutSaveRatioX, false);
  SetFlag(YControlFlag::LayoutSaveRatioY, false);
}

void YControl::SizeTreeFromContent() noexcept {
  SizeFromContent();
  for (YControl* child : children_) child->SizeTreeFromContent();
}

void YControl::FitToContent(YFitMode mode) {
  const YSize before = GetEffectiveExtent();
  if (HasFlag(YControlFlag::AutoSize)) size_ = {};
  SetFlag(YControlFlag::SizesDetected, false);
  {
    // The pass runs as on a hidden window: its SetSize must not start a window layout.
    struct ShownScope {
      YControl& window;
      bool shown;
      ~ShownScope() { window.SetFlag(YControlFlag::WindowShown, shown); }
    } scope{*window_, window_->HasFlag(YControlFlag::WindowShown)};
    window_->SetFlag(YControlFlag::WindowShown, false);
    UpdateLayoutTree();
  }
  if (mode != YFitMode::Grow) return;
  const YSize after = GetEffectiveExtent();
  SetSize({std::max(before.width, after.width), std::max(before.height, after.height)});
}
