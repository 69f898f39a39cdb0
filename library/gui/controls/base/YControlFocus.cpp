// The visible, enabled and collapsed states of YControl, the keyboard focus of its window and the
// tab-ring walks, the client control's reset and the title caption.
#include <algorithm>

#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YPaintDispatcher.h"

bool YControl::IsShown() const noexcept {
  for (const YControl* c = this; c != nullptr; c = c->parent_)
    if (!c->HasFlag(YControlFlag::Visible)) return false;
  return true;
}

bool YControl::SetVisible(bool visible) {
  if (HasFlag(YControlFlag::Visible) == visible) return false;
  const bool wasDisplayed = IsDisplayed();
  SetFlag(YControlFlag::Visible, visible);
  if (linkedControl_ != nullptr) linkedControl_->SetFlag(YControlFlag::Visible, visible);
  if (!visible && wasDisplayed) NotifyHidden();
  if (visible)
    if (YPaintDispatcher* dispatcher = window_->paintDispatcher_) dispatcher->VisibilityChanged(*this);
  if (!window_->HasFlag(YControlFlag::WindowShown)) return true;
  // A hidden control of zero size was never displayed, but it may still hold the focus.
  if (!visible && window_->inputPaths_.GetFocusedControl() != nullptr && IsOnFocusPath()) FocusNext();
  if (parent_ == nullptr) {
    InvalidateSelf();
  } else if (parent_->IsDisplayed()) {
    // The parent's layout gives the room to the others (or back to this control) and repaints.
    parent_->Invalidate();
  }
  return true;
}

void YControl::NotifyHidden() {
  if (YPaintDispatcher* dispatcher = window_->paintDispatcher_) dispatcher->VisibilityChanged(*this);
  YInputEvent hidden;
  hidden.kind = YInputEvent::kHidden;
  hidden.control = window_;
  DispatchInputEvent(hidden);
  // By index, the size read each time: a handler may add or remove children.
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->HasFlag(YControlFlag::Visible)) children_[i]->NotifyHidden();
}

bool YControl::IsEnabled() const noexcept {
  for (const YControl* c = this;;) {
    if (!c->HasFlag(YControlFlag::Enabled)) return false;
    const YControl* parent = c->parent_;
    if (parent == nullptr) return true;
    if (!c->HasFlag(YControlFlag::PartOfParent) && !parent->HasFlag(YControlFlag::ChildrenEnabled)) return false;
    c = parent;
  }
}

void YControl::SetEnabled(bool enabled) {
  if (HasFlag(YControlFlag::Enabled) == enabled) return;
  SetFlag(YControlFlag::Enabled, enabled);
  InvalidateSelf();
  // A chain of links ends at the first control already in the state, so a ring of links ends too.
  if (linkedControl_ != nullptr) linkedControl_->SetEnabled(enabled);
  // The walk comes back to this control, which cannot take the focus now, when no other can: the
  // window then keeps its focused control.
  if (!enabled && window_->inputPaths_.GetFocusedControl() != nullptr && IsOnFocusPath()) FocusNext();
}

void YControl::SetEnabledAll(std::span<YControl* const> controls, bool enabled) {
  for (YControl* control : controls)
    if (control != nullptr) control->SetEnabled(enabled);
}

bool YControl::CanTakeFocus() const {
  if (!HasFlag(YControlFlag::TabStop) || !HasFlag(YControlFlag::AcceptsInput) || !IsEnabled()) return false;
  // Before the native window is visible nothing is laid out yet: any enabled tab stop may take the
  // focus then, whatever its size and visibility.
  return IsDisplayed() || !IsNativeWindowVisible();
}

bool YControl::IsOnFocusPath() const noexcept {
  for (const YControl* c = window_->inputPaths_.GetFocusedControl(); c != nullptr; c = c->parent_)
    if (c == this) return true;
  return false;
}

void YControl::SetFocus() {
  // A window that holds the activation already keeps it (and the capture its press just took).
  if (IsWindow() && !HasFlag(YControlFlag::WindowActive)) ActivateWindow();
  YControl& w = *window_;
  if (w.inputPaths_.GetFocusedControl() == this || !CanTakeFocus()) return;
  YControl* old = w.inputPaths_.GetFocusedControl();
  w.inputPaths_.SetFocusedControl(this);
  // Path entries of the old path off the new one keep their values: no path from the window
  // reaches them any more.
  inputPaths_.SetFocusPathChild(nullptr);
  for (YControl* c = this; c->parent_ != nullptr; c = c->parent_) c->parent_->inputPaths_.SetFocusPathChild(c);
  // The old control is told after the change, so that it sees itself without the focus.
  if (old != nullptr) {
    YInputEvent lost;
    lost.kind = YInputEvent::kFocusLost;
    lost.control = old;
    old->DispatchInputEvent(lost);
  }
  YInputEvent gained;
  gained.kind = YInputEvent::kFocusGained;
  gained.control = this;
  DispatchInputEvent(gained);
}

template <YControl* (YControlInputPaths::*Link)() const noexcept>
void YControl::FocusAlong() {
  for (YControl* c = (inputPaths_.*Link)(); c != nullptr; c = (c->inputPaths_.*Link)()) {
    if (c == this || c->CanTakeFocus()) {
      c->SetFocus();
      return;
    }
  }
}

void YControl::FocusNext() { FocusAlong<&YControlInputPaths::GetNextInTabOrder>(); }
void YControl::FocusPrevious() { FocusAlong<&YControlInputPaths::GetPrevInTabOrder>(); }

void YControl::SetCollapsedState(const YBoolRef& state) {
  if (bool* shared = state.GetBinding()) {
    if (collapsedFlag_ == shared) return;
    collapsedFlag_ = shared;
  } else if (state.Assigns()) {
    if (*collapsedFlag_ == state.Get()) return;
    *collapsedFlag_ = state.Get();
  } else {
    if (collapsedFlag_ == &ownCollapsed_) return;
    collapsedFlag_ = &ownCollapsed_;
  }
  OnCollapsedChanged();
  YControl& w = *window_;
  if (!w.HasFlag(YControlFlag::WindowShown)) return;
  if (parent_ == nullptr) {
    SetFlag(YControlFlag::SizesDetected, false);
    RecalculateWindowLayout();
    if (HasFlag(YControlFlag::NativeWindow)) SyncNativeWindowRect();
    return;
  }
  // The window grows through its automatic sizing when the control expands; what it grew is noted
  // in the control and given back when the control collapses again. The control's own Size stays
  // its expanded size.
  YSize before = w.GetEffectiveExtent();
  const bool collapsed = IsCollapsed();
  if (collapsed) {
    const bool wider = HasFlag(YControlFlag::ExpandWidenedWindow);
    const bool taller = HasFlag(YControlFlag::ExpandHeightenedWindow);
    if (wider) before.width -= std::max(0, size_.width - collapsedSize_.width);
    if (taller) before.height -= std::max(0, size_.height - collapsedSize_.height);
    if (wider || taller) w.size_ = before;
  }
  w.SetFlag(YControlFlag::SizesDetected, false);
  w.Invalidate();
  if (!collapsed) {
    const YSize after = w.GetEffectiveExtent();
    SetFlag(YControlFlag::ExpandWidenedWindow, after.width > before.width);
    SetFlag(YControlFlag::ExpandHeightenedWindow, after.height > before.height);
  }
}

void YControl::ToggleCollapsed() { SetCollapsedState(YBoolRef::Assign(!IsCollapsed())); }

void YControl::ResetState() {
  SetCollapsedState(YBoolRef::Assign(false));
  SetEnabled(true);
  SetFlag(YControlFlag::ChildrenEnabled, true);
  SetFlag(YControlFlag::CloseOnDeactivate, false);
  SetFlag(YControlFlag::AutoSaveState, false);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ResetState();
}

bool YControl::HasTitleCaption() const noexcept { return titleCaption_ != nullptr && !titleCaption_->IsNull(); }

YCaptionRef YControl::GetTitleCaption() const {
  if (titleCaption_ != nullptr && !titleCaption_->IsNull()) return *titleCaption_;
  return YCaptionRef(title_, kTextAlignSingleLine | kTextAlignVCenter);
}

void YControl::SetTitleCaption(const YCaptionRef& caption) {
  if (caption.IsNull()) {
    DropTitleCaption();
    return;
  }
  if (titleCaption_ == nullptr) {
    titleCaption_ = new YCaptionRef(caption);
  } else {
    *titleCaption_ = caption;
  }
}

void YControl::DropTitleCaption() noexcept {
  delete titleCaption_;
  titleCaption_ = nullptr;
}
