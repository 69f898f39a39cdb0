// YControl: the base of every control. What the menus need of it so far: the 16 tagged entries other
// parts hang objects on, the window's place and size, and the window operations a menu runs on
// other controls (close, adopt a style, lay out, place, show, activate), the repaint requests and the
// enabled flag.
//
// The window operations go through a YControlOperations object, so that the window system can serve
// them for real and tests can record them. A control built without one uses YHeadlessOperations,
// which only keeps the control's own visible flag and place. The operations a control's own class
// may answer differently (the repaint requests, the layout, SetEnabled) are virtual on the control.
//
//   YHeadlessOperations operations;
//   YControl control(operations);
//   control.SetWindowRect({10, 20, 109, 219});
//   control.PlaceWindowAt({300, 40});           // operations.PlaceWindowAt(control, {300, 40})
//
// Controls live on the GUI thread; nothing here locks.
#pragma once

#include <cstdint>

#include "core/threads/YEventReceiver.h"
#include "core/image/YRect.h"
#include "core/containers/YTaggedEntries.h"

class YControl;

// The window operations of a control, one call per operation.
class YControlOperations {
 public:
  virtual ~YControlOperations() = default;
  // Closes the control's window: forgets the native window, stores the window state, closes the
  // windows it owns.
  virtual void OnClose(YControl& control) = 0;
  // Makes control use the style of other's window and lays it out again.
  virtual void AdoptStyleOf(YControl& control, YControl& other) = 0;
  // Recomputes the sizes and layout of the control and its subtree.
  virtual void UpdateLayoutTree(YControl& control) = 0;
  // Moves the control's window to the screen point, kept inside the work area there.
  virtual void PlaceWindowAt(YControl& control, YPoint point) = 0;
  // Shows the control's window.
  virtual void Show(YControl& control) = 0;
  // Brings the right window to the front: a running modal window, else the top-most visible owned one.
  virtual void ActivateWindow(YControl& control) = 0;
  // Adds the control's own rectangle to the dirty area, repainted at the next GUI tick.
  virtual void InvalidateSelf(YControl& control) = 0;
  // Requests a repaint of the control and its subtree (a layout first when its window is visible).
  virtual void Invalidate(YControl& control) = 0;
};

// Operations without a window system: Show and OnClose set the visible flag, PlaceWindowAt moves the
// window rectangle (size kept), the others do nothing.
class YHeadlessOperations : public YControlOperations {
 public:
  void OnClose(YControl& control) override;
  void AdoptStyleOf(YControl& control, YControl& other) override;
  void UpdateLayoutTree(YControl& control) override;
  void PlaceWindowAt(YControl& control, YPoint point) override;
  void Show(YControl& control) override;
  void ActivateWindow(YControl& control) override;
  void InvalidateSelf(YControl& control) override;
  void Invalidate(YControl& control) override;

  // The instance controls use when they are given none.
  static YHeadlessOperations& Shared() noexcept;
};

class YControl : public YEventReceiver {
 public:
  static constexpr int32_t kTaggedEntryCount = 16;

  // operations must outlive the control.
  explicit YControl(YControlOperations& operations = YHeadlessOperations::Shared()) noexcept
      : operations_(&operations) {}
  // Releases the tagged entries first, deleting their owned objects.
  ~YControl() override;

  YTaggedEntries<kTaggedEntryCount>& GetTaggedEntries() noexcept { return tagged_; }
  const YTaggedEntries<kTaggedEntryCount>& GetTaggedEntries() const noexcept { return tagged_; }
  YControlOperations& GetOperations() const noexcept { return *operations_; }

  // The window's rectangle in screen coordinates (inclusive bounds).
  const YRect& GetWindowRect() const noexcept { return windowRect_; }
  void SetWindowRect(const YRect& rect) noexcept { windowRect_ = rect; }
  // The outer frame's size, for windows that have one (0 x 0: none).
  void SetOuterSize(int32_t width, int32_t height) noexcept {
    outerWidth_ = width;
    outerHeight_ = height;
  }
  bool HasOuterFrame() const noexcept { return outerWidth_ > 0 || outerHeight_ > 0; }
  // The size that placing the window uses: the window's own, or with an outer frame the larger of
  // that and the frame's, per dimension.
  int32_t GetPlacementWidth() const noexcept;
  int32_t GetPlacementHeight() const noexcept;

  bool IsVisible() const noexcept { return visible_; }
  void SetVisible(bool visible) noexcept { visible_ = visible; }

  // The window operations on this control.
  virtual void OnClose() { operations_->OnClose(*this); }
  void AdoptStyleOf(YControl& other) { operations_->AdoptStyleOf(*this, other); }
  virtual void UpdateLayoutTree() { operations_->UpdateLayoutTree(*this); }
  void PlaceWindowAt(YPoint point) { operations_->PlaceWindowAt(*this, point); }
  void Show() { operations_->Show(*this); }
  void ActivateWindow() { operations_->ActivateWindow(*this); }
  // Repaint requests: the control's own rectangle only, or the control with its subtree.
  virtual void InvalidateSelf() { operations_->InvalidateSelf(*this); }
  virtual void Invalidate() { operations_->Invalidate(*this); }

  // A disabled control takes no input. Controls that draw or route differently when disabled
  // override SetEnabled and call the base.
  bool IsEnabled() const noexcept { return enabled_; }
  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }

 private:
  YControlOperations* operations_;
  YTaggedEntries<kTaggedEntryCount> tagged_;
  YRect windowRect_;
  int32_t outerWidth_ = 0;
  int32_t outerHeight_ = 0;
  bool visible_ = false;
  bool enabled_ = true;
};
