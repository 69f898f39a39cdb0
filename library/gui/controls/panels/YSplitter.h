// YSplitter: a grid of cells, columns x rows, each holding at most one of its child controls, with
// draggable dividers between neighbouring columns and rows ("splitter" in a description). Every
// column and row is a track with a size in pixels, a minimum and a flexible flag; each layout shares
// the width among the columns and the height among the rows (DistributeTracks) and places each cell
// control in its cell by the control's size policy. Dragging a divider moves space between the two
// tracks beside it; the track sizes go into the window state ("row0", "row1", ..., "columns0", ...).
//
//   auto* split = new YSplitter(window, YString("Split"), false);
//   split->SetGrid(2, 1);
//   split->SetCellControl(0, 0, new YListBox(split, YString("Folders")));   // the splitter's children
//   split->SetCellControl(1, 0, new YListBox(split, YString("Files")));
//
// A column divider is the style's "VSplitterSize" (metric 23, scaled horizontally) plus twice the
// divider margin wide, a row divider "HSplitterSize" (metric 22, scaled vertically) plus twice the
// margin high; only the metric's band in the middle is painted (YStyle::PaintSplitter). Cell controls
// are not owned: the control tree owns them, and one that is destroyed leaves its cell empty. A size
// of at most kSizeNotGiven counts as not given yet: the first control placed in the track gives it
// its layout ratio. Sizes read from a window state that are not finite non-negative numbers are
// ignored, and every pixel conversion saturates. GUI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YValueLink.h"

// The two kinds of tracks.
enum class YSplitterAxis : uint8_t { Column, Row };

// One column or row. New tracks have size 0 (not given), marked set, minimum 1, flexible.
struct YSplitterTrack {
  YValueLink<double> size{0.0, true};
  int32_t minimum = 1;
  bool flexible = true;
};

// One cell: the size it needs (ComputeTrackMinimums) and its control (not owned; null: empty).
struct YSplitterCell {
  YSize needed;
  YControl* control = nullptr;
};

class YSplitter : public YControl {
 public:
  // Style metrics, each 6 unless the style says otherwise.
  static constexpr int32_t kMetricHSplitterSize = 22;  // "HSplitterSize": a row divider's band
  static constexpr int32_t kMetricVSplitterSize = 23;  // "VSplitterSize": a column divider's band
  static constexpr int32_t kDefaultSplitterSize = 6;
  // Control types: "panel" with background, "nobackground" without, "control" from a description.
  static constexpr int32_t kBackgroundControlType = 3;
  static constexpr int32_t kNoBackgroundControlType = 1;
  static constexpr int32_t kControlControlType = 4;
  // The kinds PaintSplitter is given.
  static constexpr int32_t kDividerBetweenRows = 1;
  static constexpr int32_t kDividerBetweenColumns = 2;
  // Cursor kinds over and while dragging dividers: both, a column divider, a row divider.
  static constexpr int32_t kCursorSize = 10;
  static constexpr int32_t kCursorColumnDivider = 12;
  static constexpr int32_t kCursorRowDivider = 11;
  static constexpr double kSizeNotGiven = 1e-10;

  // No tab stop, cursor from the parent, hover painted; without background the parent's help.
  YSplitter(YControl* parent, const YString& name, bool background);
  ~YSplitter() override;

  // ---- grid ----
  // Counts below 0 count as 0. Cells that go lose their control reference, new cells are empty,
  // new tracks are as YSplitterTrack says, surplus tracks are dropped. Then Invalidate.
  void SetGrid(int32_t columns, int32_t rows);
  int32_t GetColumnCount() const noexcept { return static_cast<int32_t>(columns_.size()); }
  int32_t GetRowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
  // Stores control (null: empties the cell); a control that is not a child yet becomes the
  // splitter's child. The column's and the row's sizes, when not given, take the control's layout
  // ratios. Throws "Index out of range." for a cell outside the grid.
  void SetCellControl(int32_t column, int32_t row, YControl* control);
  // Throws "Index out of range." outside the grid.
  const YSplitterCell& GetCell(int32_t column, int32_t row) const;

  // ---- tracks ----
  // Throw "Index out of range." outside the axis's tracks.
  const YSplitterTrack& GetTrack(YSplitterAxis axis, int32_t index) const;
  // The size through the track's link, marked set; a size that is not a finite non-negative number
  // is refused with "Invalid track size.".
  void SetTrackSize(YSplitterAxis axis, int32_t index, double size);
  void SetTrackFlexible(YSplitterAxis axis, int32_t index, bool flexible);
  // Flexible tracks take what is free in equal parts on top of their sizes, instead of in
  // proportion to them.
  bool IsAdditiveDistribution() const noexcept { return additive_; }
  void SetAdditiveDistribution(bool additive) noexcept { additive_ = additive; }

  // The needed size of every cell (the control's minimum plus twice its layout border, 1 x 1 for an
  // empty cell), and every track's minimum from them (the largest in the track, plus 1).
  void ComputeTrackMinimums();
  // Shares length among tracks: each size raised to its minimum, a fixed track set to exactly its
  // minimum; the free length goes to the flexible tracks in proportion to their sizes (additive:
  // in equal parts), or, without flexible tracks, the whole length in equal parts with the later
  // tracks taking the rounding; a track left below its minimum is then raised at the cost of the
  // flexible tracks above theirs, when they have enough. A length below 1 changes nothing.
  static void DistributeTracks(std::span<YSplitterTrack> tracks, int32_t length, bool additive);

  // ---- dividers ----
  int32_t GetDividerMargin() const noexcept { return dividerMargin_; }
  // The hit zones' thickness: the style's band plus both margins.
  int32_t GetColumnDividerWidth() const;
  int32_t GetRowDividerHeight() const;
  // Where divider i (between track i and i + 1) starts, in the splitter's coordinates.
  int32_t GetColumnDividerStart(int32_t index) const;
  int32_t GetRowDividerStart(int32_t index) const;
  // The painted band of divider i, over the layout rectangle's whole height (width).
  YRect GetColumnDividerBand(int32_t index) const;
  YRect GetRowDividerBand(int32_t index) const;
  // The first column divider whose hit zone holds point.x and the first row divider whose zone
  // holds point.y (-1 for none, both -1 outside the layout rectangle); with rememberGrab the offset
  // of point into each divider found becomes its grab offset.
  void HitTestDividers(YPoint point, bool rememberGrab, int32_t& column, int32_t& row);
  int32_t GetDraggedColumnDivider() const noexcept { return draggedColumn_; }
  int32_t GetDraggedRowDivider() const noexcept { return draggedRow_; }
  YPoint GetGrabOffset() const noexcept { return grab_; }

  // ---- YControl ----
  // The control's attributes; "background" (control type "control" or "nobackground"); "columns"
  // and "rows" (default 1) to SetGrid, the existing children then filling the cells row by row.
  void ReadProperties(YXMLItem& element) override;
  // The track minimums and the dividers between them.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // Bit 1 (x) when a visible cell control has a horizontal layout ratio, bit 2 (y) a vertical one.
  uint8_t GetResizableAxes() override;
  // The base's update, then the tracks shared over the layout rectangle less the dividers and the
  // cell controls placed.
  void UpdateAppearance() override;
  // The dividers through the style, columns (kind 2) then rows (kind 1), the dragged ones last and
  // active.
  void PaintContent(YDrawer& drawer) override;
  bool IsInteractive() const override { return true; }
  // Left press on a divider grabs it (on a crossing both), moves while the button is held drag it,
  // the release lets go; each is consumed, a press beside the dividers too.
  int32_t HandleEvent(YInputEvent& event) override;
  // Posts Changed to the owners (deferred).
  void OnCollapsedChanged() override;
  // "size" over a crossing or while both are dragged, "arrowlr" for a column divider, "arrowud" for
  // a row divider, else the base's answer.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // "row{0}" and "columns{0}" (doubles) after the base's state; loading keeps a size whose attribute
  // is missing or not a finite non-negative number, and clamps nothing until the next layout.
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

 private:
  std::vector<YSplitterTrack>& Tracks(YSplitterAxis axis) noexcept { return axis == YSplitterAxis::Column ? columns_ : rows_; }
  const std::vector<YSplitterTrack>& Tracks(YSplitterAxis axis) const noexcept {
    return axis == YSplitterAxis::Column ? columns_ : rows_;
  }
  YSplitterTrack& TrackAt(YSplitterAxis axis, int32_t index);
  void GiveRatio(int32_t column, int32_t row, const YControl& control);
  void OnCellDestroyed(const YControlArgs& args);
  // Moves the dragged divider of tracks to put its start at pointer (layout-rectangle coordinates).
  static void DragDivider(std::vector<YSplitterTrack>& tracks, int32_t divider, int64_t pointer, int32_t thickness);

  std::vector<std::vector<YSplitterCell>> cells_;  // row-major: cells_[row][column]
  YTaggedEntries<8> tagged_;
  std::vector<YSplitterTrack> rows_;
  std::vector<YSplitterTrack> columns_;
  int32_t draggedColumn_ = -1;
  int32_t draggedRow_ = -1;
  YPoint grab_;
  int32_t dividerMargin_ = 2;
  bool additive_ = false;
};
