// YControlInputPaths: the links input routing follows through a control tree. On every control: the
// child that leads to the window's focused control, to the hovered control and to the control that
// holds the mouse capture, and the control's neighbours in its window's tab ring. On a window also:
// the focused control itself, the hook controls offered what the tree left unconsumed, and whether
// the window is releasing its native capture itself (so the loss it reports is not one).
//
// The control owns one as a plain member; the routing, focus and tree code of YControl sets the
// links and keeps them pointing into the tree (a control that leaves it is forgotten here by
// ForgetChild and Clear). Nothing is owned: the links name controls of the same tree.
//
//   paths.SetHoverPathChild(knob);
//   if (YControl* left = paths.TakeHoverPathChild()) left->ResetHover();   // the link is cleared first
//
// GUI thread only; nothing here locks, allocates (but AddHookControl) or throws.
#pragma once

#include <vector>

class YControl;

class YControlInputPaths {
 public:
  // The window's focused control (on a window), and on every control the child towards it.
  YControl* GetFocusedControl() const noexcept { return focusedControl_; }
  void SetFocusedControl(YControl* control) noexcept { focusedControl_ = control; }
  YControl* GetFocusPathChild() const noexcept { return focusPathChild_; }
  void SetFocusPathChild(YControl* child) noexcept { focusPathChild_ = child; }
  // The child towards the hovered control and towards the one holding the capture.
  YControl* GetHoverPathChild() const noexcept { return hoverPathChild_; }
  void SetHoverPathChild(YControl* child) noexcept { hoverPathChild_ = child; }
  // The hover child, the link cleared before the caller tells it to leave: its leave may come back
  // here.
  YControl* TakeHoverPathChild() noexcept {
    YControl* const child = hoverPathChild_;
    hoverPathChild_ = nullptr;
    return child;
  }
  YControl* GetCapturePathChild() const noexcept { return capturePathChild_; }
  void SetCapturePathChild(YControl* child) noexcept { capturePathChild_ = child; }

  // The tab ring's neighbours (null: not in a ring).
  YControl* GetNextInTabOrder() const noexcept { return nextInTabOrder_; }
  YControl* GetPrevInTabOrder() const noexcept { return prevInTabOrder_; }
  void SetNextInTabOrder(YControl* control) noexcept { nextInTabOrder_ = control; }
  void SetPrevInTabOrder(YControl* control) noexcept { prevInTabOrder_ = control; }

  // The window's hook controls, in the order they were added.
  const std::vector<YControl*>& GetHookControls() const noexcept { return hookControls_; }
  void AddHookControl(YControl* control) { hookControls_.push_back(control); }
  void RemoveHookControl(const YControl* control) noexcept;

  // Set on a window while it releases its native capture itself.
  bool IsReleasingCapture() const noexcept { return releasingCapture_; }
  void SetReleasingCapture(bool releasing) noexcept { releasingCapture_ = releasing; }

  // child goes away: none of the three paths leads to it any more.
  void ForgetChild(const YControl* child) noexcept;
  // The focused control, the three paths and the hook list cleared; the tab ring is the control's
  // to leave (its neighbours' links change too).
  void Clear() noexcept;

 private:
  YControl* focusedControl_ = nullptr;
  YControl* focusPathChild_ = nullptr;
  YControl* hoverPathChild_ = nullptr;
  YControl* capturePathChild_ = nullptr;
  YControl* nextInTabOrder_ = nullptr;
  YControl* prevInTabOrder_ = nullptr;
  std::vector<YControl*> hookControls_;
  bool releasingCapture_ = false;
};
