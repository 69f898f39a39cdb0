// YCaptionPanel: the strip a framed control's style lays over the caption part of its frame. It
// reserves the width of the title (its title area) and carries the title-bar buttons "Collapse",
// "Minimize", "Maximize" and "Close" as the control's title-button bits (YControl::GetTitleButtons:
// 1 close, 2 maximize, 4 minimize, 16 collapse) and its state allow. A double click on the strip
// collapses or expands the control, or maximizes or restores its window.
//
//   AttachCaptionPanel(style, *window);   // the style's layout hook: makes the strip once, then
//                                         // re-places it and its buttons on every layout
//
// Before the standard buttons come the control's own title-bar entries (the YBarButton appearance
// listeners), sorted stably by their order key (SortCaptionButtons), each as a button that follows its entry (caption,
// help, visibility, enabled state, colour, toggle state) and runs it when clicked; an entry that
// ends a group gets a separator after its button, except the first one placed.
//
// The strip's record lives in the control's tagged values (kCaptionPanelTag, owned) and is deleted
// with the control; strip and buttons are its children. Buttons are made once and afterwards only
// shown, hidden or re-captioned, so that an update after the first allocates nothing. Nothing is
// reported: a control whose style gives no caption record has no visible strip. GUI thread only.
#pragma once

#include <cstdint>

#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/panels/YPanel.h"

class YStyle;
struct YStyleCaption;
class YCaptionPanel;

// "CCDE" in memory order.
inline constexpr int32_t kCaptionPanelTag = 0x45444343;

// Sorts count title-bar entries stably by their order key read as a signed byte, so that keys 128
// to 255 (-128 to -1) come before 0 to 127; equal keys keep their order. Allocates nothing.
void SortCaptionButtons(YBarButton** entries, int32_t count) noexcept;

// The title area: as wide as the framed control's title plus 8.
class YCaptionTitleArea : public YPanel {
 public:
  YCaptionTitleArea(YCaptionPanel* strip, YControl& framed, const YStyleCaption& caption);
  void SetCaptionRecord(const YStyleCaption& caption) noexcept { caption_ = &caption; }
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // Measured again first: the title may have changed since the last layout.
  void UpdateAppearance() override;

 private:
  YControl* framed_;
  const YStyleCaption* caption_;
};

class YCaptionPanel : public YPanel {
 public:
  YCaptionPanel(YControl& framed, const YStyleCaption& caption);

  YControl& GetFramed() const noexcept { return *framed_; }
  YCaptionTitleArea& GetTitleArea() const noexcept { return *titleArea_; }
  void SetCaptionRecord(const YStyleCaption& caption) noexcept;
  // The strip's row plus the caption's left and right content borders: what the caption needs.
  void AdjustMinimumSize(YSize& size) override;
  // A left double click runs StripDoubleClicked and is consumed.
  int32_t HandleEvent(YInputEvent& event) override;

  YEvent<YControlArgs> StripDoubleClicked;

 private:
  YControl* framed_;
  const YStyleCaption* caption_;
  YCaptionTitleArea* titleArea_;
};

// The record of a framed control's strip and its standard buttons.
// A button of the strip: a standard one or one made for a title-bar entry, with the separator that
// follows it when its entry ends a group.
class YCaptionButton : public YButton {
 public:
  // Style frame types: the caption-button frame, or the plain one an entry may ask for.
  static constexpr int32_t kFrameType = 9;
  static constexpr int32_t kPlainFrameType = 1;
  // The separator's size when the style gives it none.
  static constexpr YSize kSeparatorSize{8, 1};

  YCaptionButton(YCaptionPanel& strip, const YString& name, const YCaptionRef& caption);

  YCaptionPanel& GetStrip() const noexcept { return *strip_; }
  // Null until the button first needed one.
  YControl* GetSeparator() const noexcept { return separator_; }
  YControl& MakeSeparator();

 private:
  YCaptionPanel* strip_;
  YControl* separator_ = nullptr;
};

class YCaptionPanelRecord : public YTaggedObject, public YEventReceiver {
 public:
  enum Slot : int32_t { kClose, kMinimize, kMaximize, kReserved, kCollapse, kSlotCount };

  YCaptionPanelRecord(YControl& framed, const YStyleCaption& caption);
  ~YCaptionPanelRecord() override { DisconnectAll(); }

  YCaptionPanel& GetPanel() const noexcept { return *panel_; }
  // The button of a slot, or null when it was never shown.
  YCaptionButton* GetButton(Slot slot) const noexcept { return buttons_[slot]; }
  // Buttons placed by the last update.
  int32_t GetCount() const noexcept { return count_; }

  // Positions the strip and rebuilds its row; true when the strip's visibility changed.
  bool Update(YStyle& style);
  // The reaction to a double click on the strip.
  void OnCaptionDoubleClick(const YControlArgs& args);

 private:
  // Creates (true), re-captions and shows, or hides the button in slot; a created button asks for
  // the entry's frame and sizes. A placed one joins the row (its separator after it when asked).
  bool PlaceButton(YCaptionButton*& slot, bool show, const YString& name, const YCaptionRef& caption, bool separator,
                   const YBarButton* entry);
  void PlaceEntries();
  void PlaceStandardButton(Slot slot, bool show, void (YCaptionPanelRecord::*click)(const YControlClickArgs&));
  void OnCollapse(const YControlClickArgs&);
  void OnMinimize(const YControlClickArgs&);
  void OnMaximize(const YControlClickArgs&);
  void OnClose(const YControlClickArgs&);

  YControl* framed_;
  YCaptionPanel* panel_;
  YCaptionButton* buttons_[kSlotCount] = {};
  // The standard buttons' icon captions, made once.
  YCaptionRef icons_[kSlotCount];
  // The entries in row order, rebuilt each update in the same storage.
  std::vector<YBarButton*> entries_;
  int32_t count_ = 0;
};

// The style's layout hook: makes the record when the style has a caption record for the control's
// style kind and caption type (YStyle::GetCaptionRecord) and it has none, then updates it. Answers the record (null when the control has none).
YCaptionPanelRecord* AttachCaptionPanel(YStyle& style, YControl& control);
