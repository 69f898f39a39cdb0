// YListControl: the base of the controls that show a vertical run of equally high rows beside a
// vertical scroll bar (list box, popup menu, tree). It owns the bar ("VScrollBar", whose position
// is the number of pixels scrolled from the top of the first row), the row height, the metrics of
// the check box a row may show in front and the number of rows the control asks room for; each
// subclass brings its own rows.
//
//   auto* tree = new YMyTree(panel, YString("Files"));
//   tree->SetItemChecks(true);
//   tree->UpdateItemHeight();          // the font's line height, at least the style's metric 10
//   tree->ListChanged.AddCallback(owner, &YOwner::OnFilesChanged);
//
// The item height is 0 until the subclass's update ran; subclasses treat 0 or less as not laid
// out. GUI thread only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gui/controls/base/YControl.h"

class YScrollBar;

class YListControl : public YControl {
 public:
  // Flag bits: item check boxes shown ("itemchecks"); the requested item height is in device pixels
  // (not scaled by the style).
  static constexpr uint8_t kItemChecks = 0x01;
  static constexpr uint8_t kDevicePixelHeight = 0x02;
  // Style metrics: "DefaultTreeItemHeight" and "TreeItemCheckBoxSize".
  static constexpr int32_t kMetricDefaultTreeItemHeight = 10;
  static constexpr int32_t kMetricTreeItemCheckBoxSize = 11;

  // The bar (vertical, 0 to 100 at 0 with page 10) in a right side layout of its own, without
  // layout space. Throws std::bad_alloc; what was built is destroyed again.
  YListControl(YControl* parent, const YString& name);
  // The same as a window of its own, outside any tree (menus built without a GUI); operations must
  // outlive it.
  explicit YListControl(YControlOperations& operations);
  // The events go first (activate, second, change), then the control with the bar and its layout.
  ~YListControl() override;

  YScrollBar& GetScrollBar() const noexcept { return *scrollBar_; }
  int32_t GetItemHeight() const noexcept { return itemHeight_; }
  void SetItemHeight(int32_t height) noexcept { itemHeight_ = height; }
  uint8_t GetListFlags() const noexcept { return listFlags_; }
  void SetListFlags(uint8_t flags) noexcept { listFlags_ = flags; }
  bool HasItemChecks() const noexcept { return (listFlags_ & kItemChecks) != 0; }
  void SetItemChecks(bool on) noexcept;
  int32_t GetCheckBoxSize() const noexcept { return checkBoxSize_; }
  void SetCheckBoxSize(int32_t size) noexcept { checkBoxSize_ = size; }
  int32_t GetCheckBoxMargin() const noexcept { return checkBoxMargin_; }
  void SetCheckBoxMargin(int32_t margin) noexcept { checkBoxMargin_ = margin; }
  int32_t GetMinimumVisibleRows() const noexcept { return minimumVisibleRows_; }
  // Below 0 counts as 0.
  void SetMinimumVisibleRows(int32_t rows) noexcept { minimumVisibleRows_ = std::max(rows, 0); }
  // A per-class metric the derived controls read from the style; 0 until they do.
  int32_t GetStyleMetric() const noexcept { return styleMetric_; }
  void SetStyleMetric(int32_t metric) noexcept { styleMetric_ = metric; }
  // 0: the height comes from the rows or the font.
  int32_t GetRequestedItemHeight() const noexcept { return requestedItemHeight_; }
  void SetRequestedItemHeight(int32_t height) noexcept { requestedItemHeight_ = height; }

  // The row height of the font-drawn rows (the tree's): the larger of the font's line height and
  // the requested height (scaled unless in device pixels), at least metric 10 scaled; the check box
  // metric 11 scaled.
  void UpdateItemHeight();

  // ---- YControl ----
  // The base's attributes, then "itemchecks", "itemheight", "minvisiblerows".
  void ReadProperties(YXMLItem& element) override;
  // The minimum visible rows at the known item height (nothing while it is 0); no width of its own.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  uint8_t GetResizableAxes() override { return 3; }
  bool IsInteractive() const override { return true; }

  // The events, with (queue, list, 0): the selection, a check mark or an open state changed; a
  // second of that kind; a row without check box activated by Enter.
  YEvent<YControlArgs> ListChanged;
  YEvent<YControlArgs> ListChangedSecond;
  YEvent<YControlArgs> Activated;

 private:
  void AttachScrollBar();

  int32_t itemHeight_ = 0;
  YScrollBar* scrollBar_ = nullptr;  // a child: the control tree owns it
  uint8_t listFlags_ = 0;
  int32_t checkBoxSize_ = 0;
  int32_t checkBoxMargin_ = 4;
  int32_t minimumVisibleRows_ = 2;
  int32_t styleMetric_ = 0;
  int32_t requestedItemHeight_ = 0;
};
