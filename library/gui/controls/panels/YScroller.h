// YScroller: shows a content panel larger than itself through a horizontal and a vertical scroll
// bar. The scrolled controls are children of the content panel ("ScrollerContainer"), which the
// scroller moves by the bars' positions; the bars sit in a corner layout, the horizontal one along
// the bottom, the vertical one down the right.
//
//   auto* scroller = new YScroller(panel, YString("Presets"), YScroller::kScrollVertical, 0);
//   new YListBox(&scroller->GetContent(), ...);   // scrolled inside the viewport
//
//   // The text viewer: one wrapped static text, sized to a readable block of the work area.
//   auto* viewer = new YScroller(window, YString("viewer"), YCaptionRef(longText, 0), true);
//
// With scrolling off the content panel simply fills the scroller and the bars are hidden. The
// wheel reaches the bars with Ctrl, Alt or Shift held, or always in the text viewer. GUI thread
// only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"

class YCaptionControl;
class YCaptionRef;
class YPanel;
class YScrollBar;

class YScroller : public YControl {
 public:
  // Scroll axes.
  static constexpr uint8_t kScrollHorizontal = 0x01;
  static constexpr uint8_t kScrollVertical = 0x02;
  // Scroller flags.
  static constexpr uint8_t kScrollingOn = 0x01;
  static constexpr uint8_t kRelayoutAfterWidth = 0x02;  // the content is laid out again at its new width
  static constexpr uint8_t kWheelAlways = 0x04;         // the wheel goes to the bars without a modifier
  // The style metric of the corner layout's spacing ("ScrollerLayoutSpace").
  static constexpr int32_t kMetricScrollerLayoutSpace = 6;
  // The text viewer's control type (a framed panel) and the width its text asks for at least.
  static constexpr int32_t kTextViewerControlType = 3;
  static constexpr int32_t kTextViewerMinimumWidth = 200;

  // Scrolling on; the bars at range 0 to 100, position 0, page 10, 16 thick unless the style's frame
  // asks for more; the content panel empty.
  YScroller(YControl* parent, const YString& name, uint8_t axes, int32_t controlType);
  // The text viewer: vertical scrolling, control type 3, margins of 10 on every side, the caption
  // (made to wrap) in a plastic static "static" that fills the content panel, at least 200 wide,
  // the wheel always scrolling.
  // With fitSize the text asks for the fit size of the text (ComputeFitSize) as its minimum client
  // size, the viewer for that size with its margins and bar around it.
  YScroller(YControl* parent, const YString& name, const YCaptionRef& caption, bool fitSize);

  YScrollBar& GetHorizontalBar() const noexcept { return *horizontal_; }
  YScrollBar& GetVerticalBar() const noexcept { return *vertical_; }
  YPanel& GetContent() const noexcept { return *content_; }
  // The text viewer's static; null in a plain scroller.
  YCaptionControl* GetText() const noexcept { return text_; }
  uint8_t GetScrollAxes() const noexcept { return axes_; }
  uint8_t GetScrollerFlags() const noexcept { return flags_; }
  void SetScrollerFlags(uint8_t flags) noexcept { flags_ = flags; }
  bool IsScrolling() const noexcept { return (flags_ & kScrollingOn) != 0; }

  // The text viewer's size for its text on a work area of workArea (pixels), in style units: the
  // text wrapped into a block of about its unwrapped area in the work area's proportions, at most
  // half the work area wide; a text too tall even then gets half the work area both ways. False,
  // and nothing computed, for a work area below 1 x 1 (a headless screen table, a monitor going
  // away: there is no half of it to fit into), a text without extent, or a result below 1 x 1.
  bool ComputeFitSize(YSize workArea, YSize& size);

  // A bar moved: the scroller laid out and repainted, its window painted at once.
  void OnScrollBarChanged(const YControlArgs& args);

  // The base's attributes, then "hscrollbar" and "vscrollbar": non-zero shows that bar, 0 hides it.
  void ReadProperties(YXMLItem& element) override;
  // On an axis that does not scroll, the content panel's minimum; nothing on a scrolling axis.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // Bars shown by the axes, the content laid out, then placed: filling the scroller with scrolling
  // off, else sized to at least the viewport and moved by the bars, whose ranges follow the content.
  void UpdateAppearance() override;
  // The content's layout recomputed, then the scroller invalidated.
  void Actualise() override;
  // The wheel to the vertical bar, then the horizontal one (see the class comment); the rest, and a
  // wheel no bar took, to the base.
  int32_t HandleEvent(YInputEvent& event) override;

 private:
  // The content panel's layout pass with the window's repaints held off: a size it settles on
  // must not lay the scroller out again from inside its own appearance update.
  void LayOutContent();
  // One axis of the appearance update: the bar's range and the content's offset and length.
  int32_t PlaceAxis(YScrollBar& bar, int32_t viewport, int32_t need, int32_t& offset);

  uint8_t axes_;
  uint8_t flags_ = kScrollingOn;
  YScrollBar* horizontal_ = nullptr;
  YScrollBar* vertical_ = nullptr;
  YPanel* content_ = nullptr;
  YCaptionControl* text_ = nullptr;
};
