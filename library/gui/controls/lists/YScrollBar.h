// YScrollBar: the horizontal or vertical scroll bar. Its model is an integer range with a position
// and a page: the bar shows the window [position, position + page - 1] of [minimum, maximum]. The
// owner reacts to its Changed event (run at once by ExecuteOnChange) and reads the position back.
//
//   auto* bar = new YScrollBar(list, YString("VScrollBar"), 2, 0, 100, 0, 10);   // vertical
//   bar->SetRange(0, rows - 1, first, visibleRows, false);
//   bar->Changed.AddCallback(list, &YMyList::OnScrolled);
//
// The bar paints nothing itself: the style paints it by its control type ("hscrollbar" 15,
// "vscrollbar" 16) after UpdateThumb, and the style's scroll-bar handler gets its mouse events
// (HandleTrackInput) and answers its cursor. A held button steps once per press: no auto-repeat.
// Positions are clamped where the operations say so; properties and the direct field writes of
// owners are stored as given, so a page larger than the range lives until the next SetRange or
// LoadState. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"

class YScrollBar : public YControl {
 public:
  static constexpr int32_t kHorizontalType = 15;  // "hscrollbar"
  static constexpr int32_t kVerticalType = 16;    // "vscrollbar"
  // The constructor's orientation code of a horizontal bar; any other one makes a vertical bar.
  static constexpr int32_t kHorizontal = 1;
  // Flags: hidden instead of disabled while the whole range fits in the page.
  static constexpr uint8_t kHideWhenIdle = 0x01;

  // Not a tab stop; minimum, maximum and page stored as given, position clamped (the page is not);
  // no event.
  YScrollBar(YControl* parent, const YString& name, int32_t orientation, int32_t minimum, int32_t maximum,
             int32_t position, int32_t page);

  bool IsHorizontal() const noexcept { return GetControlType() == kHorizontalType; }
  // true: control type 16 with layout ratios (0, 100); false: 15 with (100, 0).
  void SetVertical(bool vertical) noexcept;

  // The model. GetPosition of the base is the control's place; the bar's position is GetScrollPosition.
  int32_t GetScrollPosition() const noexcept { return position_; }
  int32_t GetPage() const noexcept { return page_; }
  int32_t GetMinimum() const noexcept { return minimum_; }
  int32_t GetMaximum() const noexcept { return maximum_; }
  // What an owner keeps aside while its content is not laid out; -1 none. The bar never reads it.
  int32_t GetSavedPosition() const noexcept { return savedPosition_; }
  void SetSavedPosition(int32_t position) noexcept { savedPosition_ = position; }
  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }
  // The owners' direct write: the four fields as given, no clamp, repaint or event.
  void StoreFields(int32_t minimum, int32_t maximum, int32_t position, int32_t page) noexcept;

  // maximum >= minimum + page.
  bool IsScrollable() const noexcept;
  // v below the minimum: the minimum; else v + page - 1 beyond the maximum: maximum - page + 1.
  int32_t Clamp(int64_t wanted) const noexcept;
  // page / 16, or 1 when that is below 2.
  int32_t GetSmallStep() const noexcept;

  // Page cut to the range and at least 1, position clamped; then shown (hide when idle) or enabled
  // as far as it is scrollable; repainted; with notify the change event.
  void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
  // 0 to 100 with page 100 at 0; shown or enabled, repainted, the event with notify; then hidden or
  // disabled.
  void ResetAndDisable(bool notify);
  // Makes first .. end - 1 visible (end exclusive), as far as the page allows.
  void EnsureVisible(int32_t first, int32_t end, bool notify);
  void PageBack(bool notify);
  void PageForward(bool notify);
  // The clamped position; true when it moved (repainted, the event with notify).
  bool SetPosition(int32_t position, bool notify);
  using YControl::SetPosition;
  void ScrollToStart(bool notify);
  void ScrollToEnd(bool notify);

  // ---- thumb and track (run by the style) ----
  // The thumb's pixels along the bar for arrow length a and minimum thumb length k.
  void UpdateThumb(int32_t arrowLength, int32_t minimumThumb);
  // One mouse event (left press, left release or move, window coordinates) on arrows, track or
  // thumb; a change repaints and runs the change event at once.
  void HandleTrackInput(int32_t arrowLength, const YInputEvent& event);
  int32_t GetThumbFirst() const noexcept { return thumbFirst_; }
  int32_t GetThumbLast() const noexcept { return thumbLast_; }
  int32_t GetDragOffset() const noexcept { return dragOffset_; }
  bool IsDragging() const noexcept { return dragging_ != 0; }
  // The length along the axis (the collapsed extent while collapsed) and the pointer's coordinate
  // along it for point (control coordinates), clamped to the bar.
  int32_t GetLength() const noexcept;
  int32_t GetCrossLength() const noexcept;
  int32_t AxisCoordinate(YPoint point) const noexcept;

  // ---- YControl ----
  // The base's attributes, then "vertical", "mmin", "mmax", "pagesize", "position", stored as read.
  void ReadProperties(YXMLItem& element) override;
  void ResetState() override {}
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // "mmin", "mmax", "pos", "pagesize"; loading takes the current values as defaults, then the
  // clamps of SetRange, visibility or enabling and a repaint, without an event.
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

 private:
  // Stores wanted (clamped by the caller) and tells of a change: repaint, the event with notify.
  bool MoveTo(int32_t wanted, bool notify);
  // Page cut, position clamped, all four stored.
  void StoreClamped(int32_t minimum, int32_t maximum, int32_t position, int32_t page) noexcept;
  // Shown or enabled by the hide-when-idle flag.
  void ShowActivity(bool active);

  int32_t position_ = 0;
  int32_t savedPosition_ = -1;
  int32_t page_ = 0;
  int32_t minimum_ = 0;
  int32_t maximum_ = 0;
  int32_t thumbFirst_ = 0;
  int32_t thumbLast_ = 0;
  int32_t dragOffset_ = -1;
  int32_t dragging_ = 0;
  uint8_t flags_ = 0;
};
