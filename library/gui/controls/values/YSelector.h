// YSelector: a set of cells side by side (or a grid of them) of which the user picks one by a click;
// the picked cell is filled with the style's selector colour. A value control: bound to a value
// object with discrete steps (an enumerated setting) it shows one cell per step, labelled with the
// step's caption, and picking a cell sets the step. Items may also come from "item" children of a
// description or from the owner (AddItem), and may be split into groups whose headers behave as an
// accordion: the headers up to the current group sit at the start, the later ones at the end, and
// only the current group's cells lie between them.
//
//   YSelector* sync = new YSelector(panel, YString("Sync"), &noteValue, false, true);
//   sync->SetVerticalMode(true);          // a grid ...
//   sync->SetColumns(3);                  // ... of three cells per row
//   sync->SetSelected(16, true);          // noteValue's step 16; Changed posted
//   sync->AddGroup(YCaptionRef(YString("Triplets"), 24), 0);   // groups by their first item
//
// The selection changed by input (a click, an arrow key) posts Changed for the next tick; code,
// Actualise and LoadState change it silently. A change of the value elsewhere reaches the cells
// through Actualise. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/base/YValueLink.h"
#include "gui/controls/values/YParameterControl.h"

class YDrawer;

// One cell: where it is painted (control coordinates, inclusive; (0, 0, -1, -1) while not shown)
// and its own copy of the caption, its text block centred both ways.
class YSelectorItem {
 public:
  // A caption handed over with no other holder is taken as it is, without a copy.
  explicit YSelectorItem(YCaptionRef caption);
  YRect rectangle{0, 0, -1, -1};
  YCaptionRef caption;
};

// A group of the items from firstItem up to the next group's first (the last up to the item
// count), with its header.
class YSelectorGroup {
 public:
  YSelectorGroup(const YCaptionRef& caption, int32_t firstItem);
  YRect header{0, 0, -1, -1};
  YCaptionRef caption;
  int32_t firstItem;
};

class YSelector : public YParameterControl {
 public:
  static constexpr int32_t kControlType = 20;  // "selector"
  // Option bits.
  static constexpr uint8_t kVerticalMode = 0x01;
  static constexpr uint8_t kNoClamping = 0x02;
  static constexpr uint8_t kInvertSelectedText = 0x04;
  // The style metrics the painting reads: the brightness step of the selected cell's gradient (0:
  // a plain fill) and the selection alpha a full style offers.
  static constexpr int32_t kMetricSelectorGradient = 34;  // "SelectorGradient", 40
  static constexpr int32_t kMetricSelectorAlpha = 35;     // "SelectorAlpha", 200

  // value (may be null; only its steps are read) is deleted with the selector when owned; with load
  // its steps become the items and its step the selection.
  YSelector(YControl* parent, const YString& name, YValueSettingBase* value, bool owned, bool load);
  ~YSelector() override;

  // ---- items and groups ----
  // Appends an item with a private copy of caption; nothing is laid out or repainted.
  void AddItem(const YCaptionRef& caption);
  void AddItem(YCaptionRef&& caption);
  // One item per step of value, with the step's caption; the selection becomes its step
  // (round((count - 1) x position), 0 below two steps), silently.
  void LoadItems(const YValueSettingBase& value);
  int32_t GetItemCount() const noexcept { return static_cast<int32_t>(items_.size()); }
  // Throws "Index out of range." for an index outside the items.
  const YSelectorItem& GetItem(int32_t index) const;
  // A group of the items from firstItem on, kept in ascending order of first items (a new group
  // goes after those that start at or before it). No layout: the next UpdateAppearance places it.
  void AddGroup(const YCaptionRef& caption, int32_t firstItem);
  int32_t GetGroupCount() const noexcept { return static_cast<int32_t>(groups_.size()); }
  // Throws "Index out of range." for an index outside the groups.
  const YSelectorGroup& GetGroup(int32_t index) const;
  // The group whose cells are shown (with more than one group).
  int32_t GetCurrentGroup() const noexcept { return currentGroup_; }
  int32_t GetHoverItem() const noexcept { return hoverItem_; }

  // ---- selection ----
  int32_t GetSelected() const noexcept { return selected_.Get(); }
  YValueLink<int32_t>& GetSelectedLink() noexcept { return selected_; }
  // link is received by the selection (YValueLink::Receive); nothing more when that changed
  // nothing. Otherwise the index is clamped to the items (unless kNoClamping), written to the value
  // object as its step, the selector invalidated and, with notify, Changed posted.
  void SetSelected(const YValueLink<int32_t>& link, bool notify);
  void SetSelected(int32_t index, bool notify) { SetSelected(YValueLink<int32_t>::Assign(index), notify); }

  // ---- looks ----
  // count cells per row, for the grid of vertical mode; below 1 counts as 1 (the layout divides by
  // it). The mode stays as it is: a selector in one row keeps its row, and keeps the count for
  // when the mode is switched on.
  void SetColumns(int32_t count);
  int32_t GetColumns() const noexcept { return columns_; }
  // On: the cells form a grid of GetColumns() per row and grow both ways; off: one row.
  void SetVerticalMode(bool on);
  bool IsVerticalMode() const noexcept { return (options_ & kVerticalMode) != 0; }
  uint8_t GetOptions() const noexcept { return options_; }
  // kNoClamping and kInvertSelectedText; the vertical bit stays SetVerticalMode's.
  void SetOptions(uint8_t options) noexcept {
    options_ = static_cast<uint8_t>((options & ~kVerticalMode) | (options_ & kVerticalMode));
  }
  // Style units added to a group header's caption on both axes (10), and pixels added to the
  // largest caption on both axes when the cells are measured (2).
  int32_t GetGroupGap() const noexcept { return groupGap_; }
  void SetGroupGap(int32_t gap) noexcept { groupGap_ = gap; }
  int32_t GetItemPadding() const noexcept { return itemPadding_; }
  void SetItemPadding(int32_t padding) noexcept { itemPadding_ = padding; }
  // The selector colour's overrides: the alpha (-1: the style's "ValueButtonAlpha") and the
  // colorize amount (-1: "ValueButtonColorize").
  int16_t GetSelectionAlpha() const noexcept { return selectionAlpha_; }
  void SetSelectionAlpha(int16_t alpha) noexcept { selectionAlpha_ = alpha; }
  int16_t GetSelectionColorize() const noexcept { return selectionColorize_; }
  void SetSelectionColorize(int16_t amount) noexcept { selectionColorize_ = amount; }
  // The frame round the selected cell: kind 0 none, kind k a style shape of corner type k - 1, in
  // the selector colour, width style units wide (3).
  uint8_t GetSelectionFrameKind() const noexcept { return frameKind_; }
  void SetSelectionFrameKind(uint8_t kind) noexcept { frameKind_ = kind; }
  uint8_t GetSelectionFrameWidth() const noexcept { return frameWidth_; }
  void SetSelectionFrameWidth(uint8_t width) noexcept { frameWidth_ = width; }

  // Drops every item (the groups stay), deletes the previous setting when owned (never setting
  // itself), keeps setting and owned, and with a setting makes one item per step of it, selected
  // as LoadItems selects (silently); then a repaint. Null leaves the selector without items.
  void SetSetting(YValueSettingBase* setting, bool owned);

  // ---- YParameterControl ----
  // SetSetting.
  void SetValueObject(YValueSettingBase* value, bool owned) override { SetSetting(value, owned); }
  // The caption control's attributes (no "value" elements), then one item per "item" child, its
  // text on one line.
  void ReadProperties(YXMLItem& element) override;
  // The cells' grid: the widest and tallest caption plus the padding per cell; with groups the
  // largest group beside (or, vertical, above) the sum of the headers.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // Both axes in vertical mode; else the base rule.
  uint8_t GetResizableAxes() override;
  // Actualise and the base's update, then the headers and cells are laid out in the client area.
  void UpdateAppearance() override;
  // Group headers, then the cells: the selected one filled (a mirrored gradient by the style's
  // "SelectorGradient"), framed by kind, the hovered one tinted; every caption at full opacity.
  void PaintContent(YDrawer& drawer) override;
  // The base's repaint and caption, then the selection follows the value object's step (clamped
  // and written back when it moved), silently.
  void Actualise() override;
  // Clicks select (or open a group), moves hover, the right release resets or opens the menu, Left
  // and Right step the selection.
  int32_t HandleEvent(YInputEvent& event) override;
  // The base's state, then "selected".
  bool SaveState(YXMLItem& item) override;
  // "selected" clamped to the items, silently; without it the value control's state.
  void LoadState(YXMLItem& item) override;

 private:
  // The selection's index for the value object's step.
  static int32_t StepOf(const YValueSettingBase& value);
  int32_t ClampToItems(int32_t index) const noexcept;
  // The headers and cells of the client area (UpdateAppearance's part after the base).
  void LayoutItems();
  // The items [first, last] measured as a grid.
  YSize MeasureItems(YDrawer& drawer, int32_t first, int32_t last);
  YSize MeasureHeader(YDrawer& drawer, const YSelectorGroup& group, int32_t gap);
  // The item range [first, end) of group g.
  int32_t GroupEnd(int32_t g) const noexcept;
  int32_t ItemAt(YPoint point) const noexcept;
  void UpdateHover(YPoint point);
  void PaintCell(YDrawer& drawer, const YSelectorItem& item, bool selected, bool hovered, YColor selection);

  std::vector<std::unique_ptr<YSelectorItem>> items_;
  std::vector<std::unique_ptr<YSelectorGroup>> groups_;
  YValueLink<int32_t> selected_{0, true};
  int32_t currentGroup_ = 0;
  int32_t groupCache_ = -1;
  int32_t hoverItem_ = -1;
  int32_t columns_ = 1;  // at least 1: SetColumns is its only writer
  int32_t groupGap_ = 10;
  int32_t itemPadding_ = 2;
  uint8_t options_ = 0;
  int16_t selectionAlpha_ = -1;
  int16_t selectionColorize_ = -1;
  uint8_t frameKind_ = 0;
  uint8_t frameWidth_ = 3;
};
