#include "gui/controls/base/YControl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/system/YTeardownTrace.h"
#include "gui/controls/base/YAppearanceListener.h"
#include "gui/controls/base/YAttachedParameter.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/layout/YLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"

namespace {

int32_t Extent(int64_t size) noexcept { return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)); }

}  // namespace

// Without a native window the Visible bit stands for the window's: only the bit changes.
void YHeadlessOperations::OnClose(YControl& control) {
  if (control.HasFlag(YControlFlag::NativeWindow))
    control.CloseNativeWindow();
  else
    control.SetFlag(YControlFlag::Visible, false);
}
void YHeadlessOperations::AdoptStyleOf(YControl& control, YControl& other) { control.AdoptStyleOf(&other); }
void YHeadlessOperations::UpdateLayoutTree(YControl& control) { control.UpdateLayoutTreePass(); }

void YHeadlessOperations::PlaceWindowAt(YControl& control, YPoint point) {
  if (control.HasFlag(YControlFlag::NativeWindow)) {
    control.PlaceNativeWindowAt(point);
    return;
  }
  const YRect& r = control.GetWindowRect();
  const int64_t right = int64_t{point.x} + r.Width() - 1;
  const int64_t bottom = int64_t{point.y} + r.Height() - 1;
  control.SetWindowRect({point.x, point.y, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
                         static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX))});
}

void YHeadlessOperations::Show(YControl& control) {
  if (control.HasFlag(YControlFlag::NativeWindow))
    control.ShowNativeWindow();
  else
    control.SetFlag(YControlFlag::Visible, true);
}
// A native window comes forward through its window system; without one there is nothing to do.
void YHeadlessOperations::ActivateWindow(YControl& control) { control.ActivateNativeWindow(); }
// Both do nothing until the control's window is a shown native window.
void YHeadlessOperations::InvalidateSelf(YControl& control) { control.InvalidateVisibleRect(); }
void YHeadlessOperations::Invalidate(YControl& control) { control.InvalidateAndUpdate(); }

YHeadlessOperations& YHeadlessOperations::Shared() noexcept {
  static YHeadlessOperations operations;
  return operations;
}

void YDeletionWatch::Watch(YControl* control) noexcept {
  if (control_ != nullptr) {
    for (YDeletionWatch** link = &control_->deletionWatches_; *link != nullptr; link = &(*link)->next_) {
      if (*link != this) continue;
      *link = next_;
      break;
    }
  }
  control_ = control;
  next_ = nullptr;
  if (control == nullptr) return;
  next_ = control->deletionWatches_;
  control->deletionWatches_ = this;
}

// Such a window is hidden until its operations show it.
YControl::YControl(YControlOperations& operations) noexcept : operations_(&operations) {
  SetFlag(YControlFlag::Visible, false);
}

YControl::YControl(YControl* parent, const YString& name, YControlOperations& operations)
    : operations_(&operations), name_(name) {
  if (parent == nullptr) return;
  module_ = parent->module_;
  backgroundColor_ = parent->backgroundColor_;
  if (parent->HasFlag(YControlFlag::ModuleRoot)) return;
  // The only step that can fail comes last, so a failure leaves the parent as it was.
  parent->children_.push_back(this);
  parent_ = parent;
  window_ = parent->window_;
}

void YControl::BecomeModuleRoot(YWindowsModule& module) noexcept {
  module_ = &module;
  SetFlag(YControlFlag::ModuleRoot, true);
}

YControl::~YControl() {
  TraceTeardown("YControl");
  for (YDeletionWatch* watch = deletionWatches_; watch != nullptr; watch = watch->next_) watch->control_ = nullptr;
  // Owned objects first: one may be a link that another object follows to this control (a menu
  // item's), and it must be cut before anything else of the control goes.
  tagged_.ReleaseAll();
  if (!HasFlag(YControlFlag::Detached)) TakeApart();
  delete paintDispatcher_;
  DropTitleCaption();
  // Listeners that went before the control took themselves off the list; those still here outlive
  // it and must not reach it when they go.
  for (YAppearanceListener* listener : appearanceListeners_)
    if (listener->GetOwner() == this) listener->SetOwner(nullptr);
}

void YControl::TakeApart() noexcept {
  // Nothing repaints or lays out a window while its controls go; the flag comes back at the end.
  YControl* const window = window_;
  const bool shown = window->HasFlag(YControlFlag::WindowShown);
  window->SetFlag(YControlFlag::WindowShown, false);

  // Listeners still find the control where it was.
  Destroyed.ExecuteImmediately({nullptr, this, 0});
  // Neither a queued repaint nor the tick's flush may reach a control that is gone.
  YWindows* const windows = YWindows::Get();
  if (windows != nullptr) windows->RemoveQueuedRepaint(this);
  for (YControl* child : children_) YGuarded("YControl::OnParentDestroy", [child] { child->OnParentDestroy(); });

  // No path of the window or the parent may lead to a control that is gone.
  if (window != this) {
    if (window->inputPaths_.GetFocusedControl() == this) window->inputPaths_.SetFocusedControl(nullptr);
    // A default button that goes must not stay among the keys' hook controls.
    window->inputPaths_.RemoveHookControl(this);
  }
  if (parent_ != nullptr) parent_->inputPaths_.ForgetChild(this);
  LeaveTabRing();

  // The native window goes before the tree it shows; it also leaves the manager's and owner's lists.
  if (window == this) YGuarded("YControl::~YControl", [this] { UnregisterWindow(); });

  if (parent_ != nullptr) {
    if (layout_ != nullptr)
      layout_->OnControlDestroyed(*this);
    else if (parent_->clientControl_ == this)
      parent_->SetClientControl(nullptr);
  }
  DeleteLayouts();
  if (HasFlag(YControlFlag::Realized)) ForgetAppearance();

  // Each child leaves the list itself, the first one first.
  while (!children_.empty()) delete children_.front();
  if (parent_ != nullptr) parent_->RemoveChild(this);

  if (window == this && windows != nullptr) windows->UnregisterWindow(this);
  if (YControl* owner = ownership_.GetOwner()) owner->ownership_.RemoveOwned(this);
  // The windows this one owns close: none may keep an owner that is gone, nor be left showing for a
  // window that is not there any more.
  const std::vector<YControl*> owned = ownership_.TakeOwned();
  for (YControl* ownedWindow : owned) {
    ownedWindow->ownership_.SetOwner(nullptr);
    YGuarded("YControl::~YControl", [ownedWindow] {
      ownedWindow->CloseNow();
      ownedWindow->UnregisterWindow();
    });
  }
  if (window != this) window->SetFlag(YControlFlag::WindowShown, shown);
}

int32_t YControl::SetTaggedValue(int32_t tag, YTaggedObject* object, YObjectKind kind) {
  const int32_t index = tagged_.FindFree(tag & 15);
  if (index < 0) throw YException(YString("The control's tagged values are full."));
  tagged_.Set(index, tag, object, kind);
  return index;
}

int32_t YControl::SetTaggedValueFrom(int32_t firstEntry, int32_t tag, YTaggedObject* object, YObjectKind kind) {
  const int32_t index = tagged_.FindFree(firstEntry & 15);
  if (index < 0) throw YException(YString("The control's tagged values are full."));
  tagged_.Set(index, tag, object, kind);
  return index;
}

int32_t YControl::FindTaggedValue(int32_t tag) const noexcept {
  if (tag == -1) return -1;
  for (int32_t k = 0; k < kTaggedEntryCount; ++k) {
    const int32_t i = (tag + k) & 15;
    if (tagged_[i].tag == tag) return i;
  }
  return -1;
}

YTaggedObject* YControl::GetTaggedValue(int32_t tag) const noexcept {
  const int32_t index = FindTaggedValue(tag);
  return index < 0 ? nullptr : tagged_[index].object;
}

void YControl::ClearTaggedValue(int32_t tag) noexcept {
  const int32_t index = FindTaggedValue(tag);
  if (index >= 0) tagged_[index].Release();
}

YParameterInterface* YControl::GetAttachedParameter() const noexcept { return YAttachedParameter::Find(*this); }

void YControl::SetPaintDispatcher(YPaintDispatcher* dispatcher) noexcept {
  if (dispatcher == paintDispatcher_) return;
  delete paintDispatcher_;
  paintDispatcher_ = dispatcher;
}

void YControl::AttachLayout(YLayout& layout) { layouts_.push_back(&layout); }

void YControl::SetClientControl(YControl* child) noexcept {
  if (child == clientControl_) return;
  if (clientControl_ != nullptr) clientControl_->SetFlag(YControlFlag::IsClientControl, false);
  clientControl_ = child;
  if (child != nullptr) child->SetFlag(YControlFlag::IsClientControl, true);
}

int32_t YControl::ComputePlasticSize(int32_t, YPlasticAxis) {
  throw YException(YString("Service \"compute plastic control size\" is not implemented."), kErrorNotImplemented);
}

void YControl::OnNativeResize(int32_t width, int32_t height) {
  const YSize size{width, height};
  if (size != size_) SetSize(size);
}

int32_t YControl::GetPlacementWidth() const noexcept {
  const int32_t width = Extent(windowRect_.Width());
  return HasOuterFrame() ? std::max(width, outerWidth_) : width;
}

int32_t YControl::GetPlacementHeight() const noexcept {
  const int32_t height = Extent(windowRect_.Height());
  return HasOuterFrame() ? std::max(height, outerHeight_) : height;
}
