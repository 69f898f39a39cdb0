// YMenuBar: a row of menu titles ("menubar" in a description); a title drops its popup menu down
// below itself, or acts as a plain button when it has none. A click on a title enters menu mode, in
// which moving along the bar switches the open menu; Left and Right move the highlight, Enter opens
// the highlighted title's menu.
//
//   auto* bar = new YMenuBar(editor, YString("Menu"));
//   YMenuBarItem& file = bar->AddItem(YCaptionRef(YString("File"), kTextAlignVCenter), std::move(popup));
//   bar->MenuChoice.AddCallback(&editor, &YEditor::OnMenuChoice);   // posted: the popup and its row
//
// Title i begins at the content's left plus the sum over the titles before it of (width + L + R - O),
// with L, R and O the style's metrics 15, 16 and 17, and ends L + R + width - 1 further. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/menus/YMenuBarItem.h"
#include "gui/controls/menus/YPopupMenu.h"

class YMenuBar;

// Argument of the menu-choice event (40 bytes): the popup (none for a plain title) and what was
// chosen, the clicked title or the popup's chosen row.
struct YMenuChoiceArgs {
  void* queue;  // reserved for the event
  YMenuBar* bar;
  int64_t reserved;
  YPopupMenu* popup;
  YEventReceiver* chosen;
};

class YMenuBar : public YControl {
 public:
  // The control type of a menu bar.
  static constexpr int32_t kControlType = 24;
  static constexpr int32_t kMetricLeftSize = 15;
  static constexpr int32_t kMetricRightSize = 16;
  static constexpr int32_t kMetricOverlapSize = 17;

  explicit YMenuBar(YControlOperations& operations = YHeadlessOperations::Shared()) noexcept : YControl(operations) {}
  // A bar in parent ("menubar" in a description): nothing highlighted, as tall as its titles
  // (layout ratio y 0), repainted while hovered and pressed.
  YMenuBar(YControl* parent, const YString& name);
  // The menu-choice event goes first, then the titles with the popups they own, then the control.
  ~YMenuBar() override;

  // The highlighted title (-1: none) and menu mode.
  int32_t GetHighlight() const noexcept { return highlight_; }
  bool IsMenuMode() const noexcept { return menuMode_; }
  void SetMenuMode(bool on) noexcept { menuMode_ = on; }
  bool IsPopupOpen() const noexcept { return popupOpen_; }

  // Appends a title that owns popup (null: a plain title). On failure (YException, or
  // std::bad_alloc) the bar is unchanged and popup is destroyed with the argument.
  YMenuBarItem& AddItem(YCaptionRef caption, std::unique_ptr<YPopupMenu> popup);
  int32_t GetItemCount() const noexcept { return items_.list.Count(); }
  YMenuBarItem& GetItem(int32_t index) const noexcept { return *items_.list[index]; }

  // A click on title index: posts its clicked event. An index outside the titles does nothing.
  void ClickItem(int32_t index);

  // ---- geometry ----
  // Each title's caption measured (centred); a caption that can wrap and is lower than
  // availableHeight is narrowed to fit that height and takes it.
  void MeasureItems(int32_t availableHeight);
  // Title index's span (control coordinates, content height); (0, 0, -1, -1) outside the titles.
  YRect GetTitleRect(int32_t index);
  // The caption's part of the title: L in from its left, R in from its right.
  YRect GetCaptionRect(int32_t index);
  // The first title whose span holds point; -1 for none.
  int32_t ItemAtPoint(YPoint point);

  // ---- menus ----
  // Closes the highlighted title's popup (and its sub-menus) unless index stays highlighted in menu
  // mode, moves the highlight (repaint, change event), then OpenItemPopup(index).
  void SetHighlight(int32_t index);
  // In menu mode, an enabled title's popup drops down below it with the bar as its owner.
  void OpenItemPopup(int32_t index);

  // ---- YControl ----
  // The control's attributes, then one title per "item" child: its caption attributes, and an owned
  // popup of its own "item" children when it has any.
  void ReadProperties(YXMLItem& element) override;
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void UpdateAppearance() override;
  void PaintContent(YDrawer& drawer) override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // The title's caption in its own alignment at full opacity, in paintState.
  virtual void PaintItemText(YDrawer& drawer, int32_t index, const YRect& rectangle, uint8_t paintState);

 private:
  // Deletes the items when the bar's members go, after the menu-choice event.
  struct OwnedItems {
    YPointerArray<YMenuBarItem> list;
    OwnedItems() = default;
    OwnedItems(const OwnedItems&) = delete;
    OwnedItems& operator=(const OwnedItems&) = delete;
    ~OwnedItems() { list.Clear(YKeep::Destroy, YFreeStorage::Yes); }
  };
  struct Metrics {
    int32_t left, right, overlap;
  };
  Metrics GetTitleMetrics();
  void PostMenuChoice(YPopupMenu* popup, YEventReceiver* chosen);
  void CloseHighlightedPopup();

  OwnedItems items_;
  int32_t highlight_ = -1;
  bool menuMode_ = false;
  bool popupOpen_ = false;

 public:
  // A plain title was clicked or a popup closed with a choice (posted). Declared after the titles:
  // it goes first.
  YEvent<YMenuChoiceArgs> MenuChoice;
};
