// YTabSet: a strip of tabs of which exactly one is selected ("tabset" in a description). A tab may
// show a page control while it is selected, carry an enable flag with a small "Enable" switch, and
// hold further buttons in a container drawn at its right end. Tabs that do not fit scroll, moved by
// the "Left" and "Right" buttons at the strip's ends; with fit-all every tab is squeezed in instead.
//
//   auto* tabs = new YTabSet(editor, YString("Pages"), true);
//   tabs->AddItem(YCaptionRef(YString("EQ"), kTextAlignVCenter), eqPage);   // shown: the first
//   tabs->AddItem(YCaptionRef(YString("Dynamics"), kTextAlignVCenter), dynamicsPage);  // hidden
//   tabs->Changed.AddCallback(editor, &YEditor::OnPageChanged);   // posted by clicks
//
// The selection lives in a value link, so an owner may bind it to a variable of its own; every
// operation uses clamp(link, 0, count - 1). With L, R and O the style's metrics 12, 13 and 14, a
// scrolling tab is L + R wider than its caption and the next one starts O before its end. The
// tab set never deletes a page: pages shown in windows of their own go back before it goes.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/windows/YDetachedControl.h"
#include "gui/controls/base/YValueLink.h"

class YButton;
class YLinearLayout;
class YPopupMenu;
class YRepeaterButton;
class YTabSet;

// The enable and move events' argument: the position of the toggled tab, or the old and new
// positions of a moved one.
struct YTabSetArgs {
  void* queue;
  YTabSet* tabSet;
  int64_t reserved;
  int32_t position;
  int32_t newPosition;
};

class YTabSetItem {
 public:
  YTabSetItem(const YCaptionRef& caption, YControl* page);
  // Puts a page shown in a window of its own back; never deletes the page.
  ~YTabSetItem();
  YTabSetItem(const YTabSetItem&) = delete;
  YTabSetItem& operator=(const YTabSetItem&) = delete;

  YControl* GetPage() const noexcept { return page_; }
  void SetPage(YControl* page) noexcept { page_ = page; }
  const YCaptionRef& GetCaption() const noexcept { return caption_; }
  // The copy painted while the enable flag is false (text and picture at opacity 80).
  const YCaptionRef& GetDimmedCaption() const noexcept { return dimmedCaption_; }
  int32_t GetCaptionExtent() const noexcept { return captionExtent_; }
  void SetCaptionExtent(int32_t extent) noexcept { captionExtent_ = extent; }
  // Not owned: it must outlive the item or be reset first.
  bool* GetEnableFlag() const noexcept { return enableFlag_; }
  void SetEnableFlag(bool* flag) noexcept { enableFlag_ = flag; }
  YDetachedControl& GetDetachedPage() noexcept { return detached_; }
  bool IsPageDetached() const noexcept { return detached_.control != nullptr; }
  YTaggedEntries<4>& GetTaggedEntries() noexcept { return tagged_; }
  YControl* GetTabContainer() const noexcept { return container_; }
  YLinearLayout* GetContainerLayout() const noexcept { return containerLayout_; }
  const std::vector<YControl*>& GetContainerControls() const noexcept { return containerControls_; }
  YButton* GetEnableButton() const noexcept { return enableButton_; }

  // Posted when the enable flag is toggled.
  YEvent<YControlArgs> TabEvent;

 private:
  friend class YTabSet;
  YControl* page_;
  YCaptionRef caption_;
  YCaptionRef dimmedCaption_;
  int32_t captionExtent_ = 0;
  bool* enableFlag_ = nullptr;
  YDetachedControl detached_;
  YTaggedEntries<4> tagged_;
  YControl* container_ = nullptr;
  YLinearLayout* containerLayout_ = nullptr;
  std::vector<YControl*> containerControls_;
  YButton* enableButton_ = nullptr;
};

class YTabSet : public YControl {
 public:
  static constexpr int32_t kControlType = 22;  // "tabset"
  // Options.
  static constexpr uint8_t kFitAll = 0x01;
  static constexpr uint8_t kEqualWidths = 0x02;     // fit-all only
  static constexpr uint8_t kPopupPages = 0x04;      // Ctrl+click shows a page in a window of its own
  static constexpr uint8_t kVertical = 0x08;        // fit-all only: tabs stacked top to bottom
  static constexpr uint8_t kRelayoutWindow = 0x10;  // the whole window is laid out after a selection
  static constexpr uint8_t kEnableButtons = 0x20;
  // Icons: the scroll buttons' triangles and the enable switch.
  static constexpr int32_t kLeftIcon = 9;
  static constexpr int32_t kRightIcon = 8;
  static constexpr int32_t kEnableIcon = 47;

  YTabSet(YControl* parent, const YString& name, bool fitAll);
  // Pages in windows of their own go back; the items go, their pages stay.
  ~YTabSet() override;

  // ---- items ----
  // Appends a tab sharing caption; a page is shown for the first tab and hidden otherwise (its
  // flag set directly, no repaint).
  YTabSetItem& AddItem(const YCaptionRef& caption, YControl* page);
  int32_t GetItemCount() const noexcept { return static_cast<int32_t>(items_.size()); }
  YTabSetItem& GetItem(int32_t index) const noexcept { return *items_[static_cast<size_t>(index)]; }
  // The item shown at display position (through the order array), or null outside the items.
  YTabSetItem* GetItemAt(int32_t position) const noexcept;
  void EnsureTabContainer(YTabSetItem& item);
  // Adds control to the item's container (EnsureTabContainer first), after a 6 x 6 spacer when
  // spacer is set and the container holds a control already.
  void AddControlToTab(YTabSetItem& item, YControl& control, bool spacer);

  // The display order (display position -> item index): not owned, null for none.
  void SetTabOrder(int32_t* order, int32_t count) noexcept {
    order_ = order;
    orderCount_ = order != nullptr ? count : 0;
  }
  const int32_t* GetTabOrder() const noexcept { return order_; }
  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }
  bool IsFitAll() const noexcept { return (options_ & kFitAll) != 0; }

  // ---- selection ----
  int32_t GetSelected() const noexcept;
  YValueLink<int32_t>& GetSelectedLink() noexcept { return selected_; }
  // The link assigned by the value link rule; with notify the change event is posted.
  void SetSelected(const YValueLink<int32_t>& link, bool notify);
  void Select(int32_t position, bool notify) { SetSelected(YValueLink<int32_t>::Assign(position), notify); }
  int32_t GetHoverPosition() const noexcept { return hover_; }
  int32_t GetDragPosition() const noexcept { return drag_; }
  int32_t GetActualiseDepth() const noexcept { return actualiseDepth_; }

  // ---- geometry ----
  YRect GetTabRect(int32_t position);
  // The first display position whose tab holds point, -1 for none.
  int32_t TabAt(YPoint point);
  int32_t GetScrollOffset() const noexcept { return scrollOffset_; }
  void ScrollToTab(int32_t position);
  void OnLeftClicked(const YControlClickArgs& args);
  void OnRightClicked(const YControlClickArgs& args);
  void LayOutTabs();
  YRepeaterButton& GetLeftButton() const noexcept { return *left_; }
  YRepeaterButton& GetRightButton() const noexcept { return *right_; }

  // ---- enable flags ----
  void OnTabEnableToggled(int32_t position);
  void OnEnableButtonClicked(const YControlClickArgs& args);

  // ---- tab windows (kPopupPages) ----
  bool ShowTabWindow(int32_t position);
  void ReattachTab(int32_t position);
  void OnTabWindowClosed(const YControlArgs& args);
  YPopupMenu* GetContextMenu() const noexcept { return contextMenu_.get(); }
  void OnContextMenuClosed(const YControlArgs& args);

  // ---- YControl ----
  // The control's attributes, "fitallbuttons", then one tab per "item" of "items".
  void ReadProperties(YXMLItem& element) override;
  void OnParentDestroy() override;
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  uint8_t GetResizableAxes() override;
  void UpdateAppearance() override;
  // The tabs, the selected one last, then the style's focus mark over them.
  void PaintContent(YDrawer& drawer) override;
  // Hides every page but the selected one (detached ones stay), shows it, scrolls to its tab.
  void Actualise() override;
  void GetHelp(YXMLItem& item) override;
  bool IsInteractive() const override { return true; }
  int32_t PreviewInput(YControl* child, YInputEvent& event) override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;
  virtual void PaintTabCaption(YDrawer& drawer, int32_t position, const YRect& rectangle, uint8_t state);
  virtual void ShowContextMenu();

  YEvent<YTabSetArgs> OnTabEnableChanged;
  YEvent<YTabSetArgs> OnTabMoved;

 private:
  struct Metrics {
    int32_t left, right, overlap, gap;
  };
  Metrics GetMetrics();
  int32_t ContainerWidth(const YTabSetItem& item) const;
  int32_t ItemIndex(int32_t position) const noexcept;
  YRepeaterButton* MakeScrollButton(const char* name, int32_t icon, int32_t side, void (YTabSet::*click)(const YControlClickArgs&));
  void MakeEnableButton(YTabSetItem& item, int32_t position);
  void RelayoutWindowAfterSelection();

  std::vector<std::unique_ptr<YTabSetItem>> items_;
  int32_t* order_ = nullptr;
  int32_t orderCount_ = 0;
  YValueLink<int32_t> selected_{0, true};
  int32_t hover_ = -1;
  int32_t scrollOffset_ = 0;
  int32_t actualiseDepth_ = 0;
  int32_t drag_ = -1;
  YRepeaterButton* left_ = nullptr;
  YRepeaterButton* right_ = nullptr;
  std::unique_ptr<YPopupMenu> contextMenu_;
  uint8_t options_ = 0;
};
