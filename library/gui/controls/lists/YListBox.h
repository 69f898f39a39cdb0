// YListBox: rows in one or more columns of cells (of one height, or of each row's own), with a
// current row, optional multiple selection and check boxes; the user scrolls, selects, checks and
// reorders rows. Rows come from a YListItemSource ("listbox" in a description gives an owning store
// of plain rows).
//
//   auto* list = new YListBox(panel, YString("Presets"));
//   auto* rows = new YListItemStore(true);
//   rows->Add(new YPlainListItem(YCaptionRef(YString("Init"), kTextAlignVCenter), YString("init")));
//   list->SetSource(rows, true);
//   list->UpdateItems();                                 // current row, row height, columns, scroll bar
//   list->ListChanged.AddCallback(owner, &YOwner::OnPresetChosen);   // posted: runs at the next tick
//
// The rows lie in cells: row i in column i mod C and grid row i / C, shifted up by the scroll bar's
// position (pixels). The current row is read and written through a value link, which may point at
// another object's variable. Selection changes made by input post the change event; the item-moved
// event runs at once inside a drag. Indices outside the rows are ignored everywhere. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/settings/YVariant.h"
#include "gui/controls/lists/YListControl.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/controls/base/YValueLink.h"

class YCaptionRef;

// A row's check changed: the row.
struct YListCheckArgs {
  void* queue;
  YControl* control;
  int64_t reserved;
  YListItem* row;
};

// A row drag: where it began and where the row is now.
struct YListMoveArgs {
  void* queue;
  YControl* control;
  int64_t reserved;
  int32_t dragStart;
  int32_t dragCurrent;
};

class YListBox : public YListControl {
 public:
  // Flags.
  static constexpr uint8_t kOwnsSource = 0x01;
  static constexpr uint8_t kMultiSelect = 0x02;      // "multiselect"
  static constexpr uint8_t kKeepOneSelected = 0x04;  // set by default
  static constexpr uint8_t kSelectOnMove = 0x08;     // "selectonmove"
  static constexpr uint8_t kItemsMovable = 0x10;     // "itemmovable"
  static constexpr uint8_t kDragSource = 0x20;
  static constexpr uint8_t kComputeColumnCount = 0x40;  // "computecolumncount"
  static constexpr uint8_t kSkipDisabled = 0x80;
  // More flags: the style learns which row is current while it paints (IsPaintingCurrentRow).
  static constexpr uint8_t kMarkCurrent = 0x01;
  // Style metrics: "DefaultListBoxItemHeight" and "ListBoxItemCheckBoxSize".
  static constexpr int32_t kMetricDefaultListBoxItemHeight = 8;
  static constexpr int32_t kMetricListBoxItemCheckBoxSize = 9;
  static constexpr int32_t kControlType = 4;

  // A list of its own, outside any tree (menus built without a GUI); operations must outlive it.
  explicit YListBox(YControlOperations& operations = YHeadlessOperations::Shared());
  YListBox(YControl* parent, const YString& name);
  // The owned source goes first, then the events, then the list control.
  ~YListBox() override;

  // ---- rows and selection ----
  // The previous source goes when it was owned; owns: the list box deletes source.
  void SetSource(YListItemSource* source, bool owns);
  YListItemSource* GetSource() const noexcept { return source_; }
  // The rows counted now (0 without a source).
  int32_t GetCount() const;
  YListItem* GetItem(int32_t index) const;

  uint8_t GetBoxFlags() const noexcept { return boxFlags_; }
  void SetBoxFlags(uint8_t flags) noexcept { boxFlags_ = flags; }
  bool IsMultiSelect() const noexcept { return (boxFlags_ & kMultiSelect) != 0; }
  uint8_t GetMoreFlags() const noexcept { return moreFlags_; }
  void SetMoreFlags(uint8_t flags) noexcept { moreFlags_ = flags; }
  int32_t GetColumnCount() const noexcept { return columnCount_; }
  void SetColumnCount(int32_t count) noexcept { columnCount_ = count; }
  int32_t GetColumnWidth() const noexcept { return columnWidth_; }
  void SetColumnWidth(int32_t width) noexcept { columnWidth_ = width; }
  const YVariant& GetDragValue() const noexcept { return dragValue_; }
  void SetDragValue(const YVariant& value) { dragValue_ = value; }

  // The current row, through the link (which owners may bind to a variable of their own).
  int32_t GetSelectedIndex() const noexcept { return selection_.Get(); }
  YValueLink<int32_t>& GetSelectionLink() noexcept { return selection_; }
  int32_t GetAnchor() const noexcept { return anchor_; }
  int32_t GetPendingScroll() const noexcept { return pendingScroll_; }
  int32_t GetDragStart() const noexcept { return dragStart_; }
  bool IsPressed() const noexcept { return pressed_; }

  // The link's index must be a row. The link is received by the value-link rule; on a change the
  // anchor follows, the list repaints and scrolls to the row and, with notify, posts the change event.
  void Select(const YValueLink<int32_t>& link, bool notify);
  void Select(int32_t index, bool notify) { Select(YValueLink<int32_t>::Assign(index), notify); }
  // Makes index current; with multi-selection it becomes the only selected row.
  void SetSelected(int32_t index, bool notify);
  // Multi-selection only: one row's selected flag.
  void SetItemSelected(int32_t index, bool selected, bool notify);
  void SelectAll(bool selected, bool notify);
  // True without rows or when every row is selected.
  bool AreAllSelected() const;
  // A changed check state posts the check event with the row.
  void SetItemCheck(int32_t index, int32_t state, bool notify);
  // Multi-selection only: every selected enabled row.
  void SetSelectedItemsCheck(int32_t state, bool notify);
  // 0 becomes 1, anything else 0; a selected row of a multi-selection takes the selected rows along.
  void ToggleItemCheck(int32_t index, bool notify);
  // The row's state bits; 4 (enabled only) outside the rows.
  uint32_t GetItemState(int32_t index) const;
  void InvalidateItem(int32_t index);
  // The first row whose id equals text (accents folded, ASCII case ignored); -1 for an empty text,
  // no rows, or rows without ids.
  int32_t FindItemById(const YString& text) const;

  // The row height from the rows' measures at the content width (less the check area), or from the
  // request and the font; at least metric 8 scaled; the check box from metric 9.
  void UpdateItemHeight();
  // After the rows changed: the current row made valid, the row height, the columns, the scroll bar,
  // keep-one-selected and a remembered scroll.
  void UpdateItems();
  // Scrolls the row into view; remembered until the row height is known.
  void ScrollToItem(int32_t index);
  // Rows of their own heights: row i is heights[i] pixels high (at least 1), a grid row as high as
  // its tallest cell, and rows past the table take the item height. An empty table (the default)
  // gives every row the item height.
  void SetItemHeights(std::vector<int32_t> heights);
  const std::vector<int32_t>& GetItemHeights() const noexcept { return itemHeights_; }

  // ---- geometry ----
  // The row under point (control coordinates); -1 for none.
  virtual int32_t ItemAtPoint(YPoint point);
  // The cell of index (control coordinates), or (0, 0, -1, -1) outside the rows.
  virtual YRect GetItemRect(int32_t index);
  // A grid row's top below the first row's (unscrolled) and its height: the item height for rows of
  // one height, else from the height table.
  int64_t GetGridRowTop(int64_t gridRow);
  int64_t GetGridRowHeight(int64_t gridRow);
  // The check box of index's cell, as painting, hits and the cursor use it; empty for an empty cell.
  YRect GetCheckBoxRect(int32_t index);
  // True while the style paints the current row under kMarkCurrent.
  bool IsPaintingCurrentRow() const noexcept { return paintingCurrent_; }

  // ---- painting ----
  // caption left-aligned into rectangle narrowed by 2 pixels each side, at full opacity.
  virtual void PaintItemText(YDrawer& drawer, const YCaptionRef& caption, const YRect& rectangle, uint8_t paintState,
                             int32_t index);
  // The row's own painting, else its colours or the style's row background, its check box and text.
  virtual void PaintItem(YDrawer& drawer, const YRect& rectangle, int32_t index);

  // ---- input ----
  // A click or key move applied to a row: the hooks, then the single or multiple selection rules.
  virtual void ActivateItem(YInputEvent& event, int32_t index);
  // Hooks for subclasses; true ends the handling. The base answers false.
  virtual bool OnItemClick(int32_t index);
  virtual bool OnItemDoubleClick(int32_t index);
  virtual bool OnItemRightClick(int32_t index);
  virtual bool OnDeleteKey();

  // ---- description ----
  // The "listbox" creator's reader: the properties, then the "item" children appended as plain rows
  // to an owned store, then "selected" (no event), then "checkboxes" by its lowest bit.
  void ReadDescription(YXMLItem& element);

  // ---- YControl ----
  // The list control's keys, then "multiselect", "selectonmove", "itemmovable", "columncount",
  // "columnwidth", "computecolumncount", "selected" (a row: made current without event).
  void ReadProperties(YXMLItem& element) override;
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void UpdateAppearance() override;
  // The visible rows, then the style's focus mark over them.
  void PaintContent(YDrawer& drawer) override;
  void Actualise() override { UpdateItems(); }
  void GetHelp(YXMLItem& item) override;
  int32_t HandleEvent(YInputEvent& event) override;
  void DragDropFinished(YControl* target, const YString& data, YPoint point, bool accepted) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // "selected" (the current row's id) and one "item" per checked or selected row with an id.
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

  // A row's check changed (posted); a row drag moved a row (at once); a row drag ended (posted).
  YEvent<YListCheckArgs> CheckChanged;
  YEvent<YListMoveArgs> ItemMoved;
  YEvent<YListMoveArgs> MoveFinished;

 private:
  // The visible rows, each clipped to its cell (PaintContent lays the style's focus mark over them).
  void PaintRows(YDrawer& drawer);
  // The control type, and the bar's moves repainting the rows.
  void ConnectScrollBar();
  void OnScrolled(const YControlArgs& args);
  void PostChange();
  void PostMoveFinished();
  // The content rectangle: what the layouts leave of the inner area.
  const YRect& Content() const noexcept { return GetChildArea(); }
  // The content's width, or the largest integer when it is 1 or less.
  int32_t AvailableWidth() const noexcept;
  bool ShowsCheckBox(const YListItem& row) const;
  void ComputeColumnCount(int32_t count);
  void MoveSelectedBlock(int32_t distance);
  // The keys' common end: what the key-up rule gives.
  int32_t KeyUpRule(YInputEvent& event);
  int32_t HandleKeyDown(YInputEvent& event);
  void EndRowDrag();
  void ClearRowMarks();
  void SetCurrent(int32_t index) { selection_.Receive(YValueLink<int32_t>::Assign(index)); }
  // The grid rows' tops from the height table (one more than the grid rows: the last is the total),
  // rebuilt when the table, the rows, the columns or the item height changed.
  const std::vector<int64_t>& GridTops();
  // The grid row holding content offset y (unscrolled); the grid row count past the last.
  int64_t GridRowAt(int64_t y);
  // How many whole grid rows a page holds from gridRow on, downwards or upwards.
  int32_t PageRowsFrom(int64_t gridRow, bool down);

  YListItemSource* source_ = nullptr;
  YValueLink<int32_t> selection_{0, true};
  int32_t anchor_ = 0;
  bool pressed_ = false;
  bool pressWasDouble_ = false;
  int32_t dragStart_ = -1;
  int32_t dragCurrent_ = -1;
  int32_t pendingScroll_ = -1;
  uint8_t boxFlags_ = kOwnsSource | kKeepOneSelected;
  uint8_t moreFlags_ = 0;
  bool paintingCurrent_ = false;
  YVariant dragValue_;
  int32_t columnCount_ = 1;
  int32_t columnWidth_ = 10;
  std::vector<int32_t> itemHeights_;
  std::vector<int64_t> gridTops_;
  // What gridTops_ was built for.
  int32_t gridTopsCount_ = -1;
  int32_t gridTopsColumns_ = 0;
  int32_t gridTopsItemHeight_ = 0;
  bool gridTopsStale_ = true;
};
