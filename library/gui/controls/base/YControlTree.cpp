// The tree operations of YControl: re-parenting, clearing, sorting, window propagation, the tab ring.
#include <algorithm>
#include <iterator>

#include "core/containers/YMergeSort.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/layout/YLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

bool YControl::IsAncestorOf(const YControl* control) const noexcept {
  for (const YControl* c = control != nullptr ? control->parent_ : nullptr; c != nullptr; c = c->parent_)
    if (c == this) return true;
  return false;
}

void YControl::RemoveChild(YControl* child) noexcept {
  // From the front: a parent deleting its children takes the first one first.
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found != children_.end()) children_.erase(found);
}

void YControl::SetParent(YControl* newParent) {
  if (newParent != nullptr && newParent->HasFlag(YControlFlag::ModuleRoot)) newParent = nullptr;
  if (newParent == parent_) return;
  if (newParent == this || IsAncestorOf(newParent))
    throw YException(YString("A control cannot be moved under itself or one of its descendants."));
  // Room in the new list first: the one step that can fail goes before anything changes.
  if (newParent != nullptr) newParent->children_.reserve(newParent->children_.size() + 1);

  YControl* oldWindow = window_;
  if (layout_ != nullptr) {
    layout_->RemoveControl(*this);
  } else if (parent_ != nullptr && parent_->clientControl_ == this) {
    parent_->SetClientControl(nullptr);
  }
  PerformLayout();
  if (parent_ != nullptr) {
    parent_->inputPaths_.ForgetChild(this);
    parent_->RemoveChild(this);
  }
  if (newParent != nullptr) {
    parent_ = newParent;
    window_ = newParent->window_;
    module_ = newParent->module_;
    newParent->children_.push_back(this);
  } else {
    parent_ = nullptr;
    window_ = this;
  }
  PropagateWindow();
  // The old window may still point into the moved subtree (focus, hover, tab ring): it forgets it
  // as the new window does.
  if (oldWindow != window_) oldWindow->ResetWindowInputState();
  window_->ResetWindowInputState();
  window_->PropagateDropTarget();
}

void YControl::LeaveTabRing() noexcept {
  // Closing the gap keeps every link of the ring pointing at a control that is in it, so no
  // neighbour is left naming a control that moves away or is deleted.
  YControl* const previous = inputPaths_.GetPrevInTabOrder();
  YControl* const next = inputPaths_.GetNextInTabOrder();
  if (previous != nullptr && previous->inputPaths_.GetNextInTabOrder() == this) previous->inputPaths_.SetNextInTabOrder(next);
  if (next != nullptr && next->inputPaths_.GetPrevInTabOrder() == this) next->inputPaths_.SetPrevInTabOrder(previous);
  inputPaths_.SetNextInTabOrder(nullptr);
  inputPaths_.SetPrevInTabOrder(nullptr);
}

void YControl::PropagateWindow() noexcept {
  // A control that changes windows leaves the old window's tab ring; the new window's ring is
  // rebuilt at its next layout.
  LeaveTabRing();
  for (YControl* child : children_) {
    child->window_ = window_;
    child->module_ = module_;
    child->PropagateWindow();
  }
}

void YControl::ResetWindowInputState() noexcept {
  inputPaths_.Clear();
  LeaveTabRing();
  displacement_ = {};
}

bool YControl::PropagateDropTarget() noexcept {
  for (YControl* child : children_) {
    if (child->HasFlag(YControlFlag::DropTarget) || child->PropagateDropTarget()) {
      window_->SetFlag(YControlFlag::DropTarget, true);
      return true;
    }
  }
  return false;
}

bool YControl::DestroyChild(YControl* child) {
  if (inputPaths_.GetCapturePathChild() == child && child->inputPaths_.GetCapturePathChild() == nullptr) ReleaseWindowCapture();
  YControl* focused = window_->inputPaths_.GetFocusedControl();
  const bool hadFocus = focused != nullptr && (focused == child || child->IsAncestorOf(focused));
  child->DestroyChildren(0);
  delete child;
  return hadFocus;
}

bool YControl::DestroyChildren(int32_t startIndex) {
  if (startIndex < 0) startIndex = 0;
  if (inputPaths_.GetCapturePathChild() != nullptr && !IsWindow()) ReleaseWindowCapture();
  SetClientControl(nullptr);
  DeleteLayouts();
  if (startIndex == 0) {
    SetFlag(YControlFlag::Realized, false);
    ForgetAppearance();
  }
  bool hadFocus = false;
  size_t index = static_cast<size_t>(startIndex);
  while (index < children_.size()) {
    YControl* child = children_[index];
    if (startIndex > 0 && child->HasFlag(YControlFlag::KeepOnClear)) {
      ++index;
      continue;
    }
    hadFocus |= DestroyChild(child);
  }
  window_->inputPaths_.SetFocusedControl(nullptr);
  ResetWindowInputState();
  return hadFocus;
}

int CompareSortIndex(const YControl* a, const YControl* b) noexcept {
  return int{a->GetSortIndex()} - int{b->GetSortIndex()};
}

void YControl::SortChildren() {
  SortPointerArrayStable(children_.data(), static_cast<int32_t>(children_.size()), &CompareSortIndex);
}

int32_t YControl::CountDescendants() const noexcept {
  int32_t count = static_cast<int32_t>(children_.size());
  for (const YControl* child : children_) count += child->CountDescendants();
  return count;
}

void YControl::LinkTabOrder(YControl*& previous) noexcept {
  previous->inputPaths_.SetNextInTabOrder(this);
  inputPaths_.SetPrevInTabOrder(previous);
  previous = this;
  for (YControl* child : children_) child->LinkTabOrder(previous);
}

void YControl::RebuildTabOrder() noexcept {
  YControl* previous = this;
  for (YControl* child : children_) child->LinkTabOrder(previous);
  previous->inputPaths_.SetNextInTabOrder(this);
  inputPaths_.SetPrevInTabOrder(previous);
}
