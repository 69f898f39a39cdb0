// YCaptionPanel: the strip a framed control's style lays over the caption part of its frame. It
// reserves the width of the title (its title area) and carries the title-bar buttons "Collapse",
// "Minimize", "Maximize" and "Close" as the control's title-button bits (YControl::GetTitleButtons:
// 1 close, 2 maximize, 4 minimize, 16 collapse) and its state allow. A double click on the strip
// collapses or expands the control, or maximizes or restores its window.
//
//   AttachCaptionPanel(style, *window);   // the style's layout hook: makes the strip once, then
//                                         // re-places it and its buttons on every layout
//
// The strip's record lives in the control's tagged values (kCaptionPanelTag, owned) and is deleted
// with the control; strip and buttons are its children. Buttons are made once and afterwards only
// shown, hidden or re-captioned. Nothing is reported: a control whose style gives no caption frame
// has no visible strip. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YTaggedEntries.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YPanel.h"

class YStyle;
struct YStyleFrame;
class YCaptionPanel;

// "CCDE" in memory order.
inline constexpr int32_t kCaptionPanelTag = 0x45444343;

// The title area: as wide as the framed control's title plus 8.
class YCaptionTitleArea : public YPanel {
 public:
  YCaptionTitleArea(YCaptionPanel* strip, YControl& framed, const YStyleFrame& frame);
  void SetFrame(const YStyleFrame& frame) noexcept { frame_ = &frame; }
  void GetContentSize(YSize& minimum, YSize& preferred) override;

 private:
  YControl* framed_;
  const YStyleFrame* frame_;
};

class YCaptionPanel : public YPanel {
 public:
  YCaptionPanel(YControl& framed, const YStyleFrame& frame);

  YControl& GetFramed() const noexcept { return *framed_; }
  YCaptionTitleArea& GetTitleArea() const noexcept { return *titleArea_; }
  void SetFrame(const YStyleFrame& frame) noexcept;
  // A left double click runs StripDoubleClicked and is consumed.
  int32_t HandleEvent(YInputEvent& event) override;

  YEvent<YControlArgs> StripDoubleClicked;

 private:
  YControl* framed_;
  const YStyleFrame* frame_;
  YCaptionTitleArea* titleArea_;
};

// The record of a framed control's strip and its standard buttons.
class YCaptionPanelRecord : public YTaggedObject, public YEventReceiver {
 public:
  enum Slot : int32_t { kClose, kMinimize, kMaximize, kReserved, kCollapse, kSlotCount };

  YCaptionPanelRecord(YControl& framed, const YStyleFrame& frame);
  ~YCaptionPanelRecord() override { DisconnectAll(); }

  YCaptionPanel& GetPanel() const noexcept { return *panel_; }
  // The button of a slot, or null when it was never shown.
  YButton* GetButton(Slot slot) const noexcept { return buttons_[slot]; }
  // Buttons placed by the last update.
  int32_t GetCount() const noexcept { return count_; }

  // Positions the strip and rebuilds its row; true when the strip's visibility changed.
  bool Update(YStyle& style);
  // The reaction to a double click on the strip.
  void OnCaptionDoubleClick(const YControlArgs& args);

 private:
  // Creates (true), re-captions and shows, or hides the button of a slot.
  bool PlaceButton(Slot slot, bool show, const char* name, int32_t icon, void (YCaptionPanelRecord::*click)(const YControlArgs&));
  void OnCollapse(const YControlArgs&);
  void OnMinimize(const YControlArgs&);
  void OnMaximize(const YControlArgs&);
  void OnClose(const YControlArgs&);

  YControl* framed_;
  YCaptionPanel* panel_;
  YButton* buttons_[kSlotCount] = {};
  int32_t count_ = 0;
};

// The style's layout hook: makes the record when the control's frame has a caption and it has
// none, then updates it. Answers the record (null when the control has none).
YCaptionPanelRecord* AttachCaptionPanel(YStyle& style, YControl& control);
