// YGridLayout: its owner's children in a table of a fixed number of columns and as many rows as
// they need. Controls fill the cells in the order added, row by row, through a cell cursor; a
// control may span several columns and rows, and with the advance flag the cursor skips the cells
// it covers, so a full-width control takes a row of its own.
//
//   auto* grid = new YGridLayout(*panel, 2);
//   grid->AddControlNoSpace(*knob);           // row 0, column 0
//   grid->SetSpan(*knob, 2, true);            // the whole row; the next control starts row 1
//
// Column widths come from the widest single-column children, flexible columns (those with a layout
// ratio) sharing the spare width; row heights from the tallest single-row children, and with
// vertical fill the rows with a layout ratio share the spare height. The grid takes the top of the
// area it is given and hands on what lies below its last row and row gap. The row gap is the
// style's layout spacing, the column gap its grid column spacing, each plus the layout's space.
//
// A child's spans live in its layout space (column span in the low half, row span in the high
// half); a child that leaves the grid gets layout space 0 back. The row heights and plastic-only
// marks one pass computes are what the next pass starts from. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/layout/YLayout.h"

class YGridLayout : public YLayout {
 public:
  // columnSpan is the span as placed: at most the columns left in the cell's row.
  struct YCell {
    YControl* control = nullptr;
    int32_t columnSpan = 1;
    int32_t rowSpan = 1;
  };
  struct YRow {
    int32_t height = 0;
    bool plasticOnly = false;  // every visible single-row cell of the row is plastic
  };

  // columns below 1 count as 1. The first row is started.
  YGridLayout(YControl& owner, int32_t columns);
  // Gives the children it still holds layout space 0.
  ~YGridLayout() override;

  int32_t GetColumnCount() const noexcept { return columns_; }
  int32_t GetRowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
  YCell GetCell(int32_t row, int32_t column) const noexcept;
  const YRow& GetRow(int32_t row) const noexcept { return rows_[static_cast<size_t>(row)]; }
  int32_t GetCursorRow() const noexcept { return cursorRow_; }
  int32_t GetCursorColumn() const noexcept { return cursorColumn_; }
  bool GetVerticalFill() const noexcept { return verticalFill_; }
  void SetVerticalFill(bool fill) noexcept { verticalFill_ = fill; }
  // The two option bytes of a new grid: 8 in the low four bits of the first, and 1.
  uint8_t GetOptions() const noexcept { return options_; }
  uint8_t GetSecondOptions() const noexcept { return secondOptions_; }
  // Where control is anchored, as {row, column}; {-1, -1} when no cell holds it.
  YPoint FindControl(const YControl& control) const noexcept;

  // A child's spans as the grid stores them in its layout space (each at least 1).
  static int32_t GetColumnSpan(const YControl& control) noexcept;
  static int32_t GetRowSpan(const YControl& control) noexcept;
  // The row span (below 1 counts as 1); the cells below stay free for other children.
  void SetRowSpan(YControl& control, int32_t rows) noexcept;

  // Appends a row of empty cells and moves the cursor to its first column.
  void NewRow();
  // "columns" (the cells are emptied; the children stay listed, placed by nobody) and "verticalfill".
  // More than 32767 columns, or more cells than a 32-bit index reaches, throw a YException and
  // change nothing.
  void ReadProperties(const YXMLItem& element) override;
  // "hspan" (the cursor skips the cells the span covers) and "vspan".
  void ReadChildProperties(YControl& child, const YXMLItem& element) override;
  // The control goes into the cell under the cursor, displacing its occupant, and the cursor moves
  // on by one (to the next row after the last column). Spans start at 1. The plain AddControl lists
  // a control without a cell: it is never placed.
  void AddControlNoSpace(YControl& control) override;
  // The control's column span (below 1 counts as 1); with moveCursor a span of n moves the cursor
  // on n - 1 cells. Nothing for a control the grid does not manage.
  void SetSpan(YControl& control, int32_t columns, bool moveCursor) override;
  // The name the control builders use for SetSpan.
  void SetColumnSpan(YControl& control, int32_t span, bool advance) { SetSpan(control, span, advance); }
  // Empties the control's first cell; the control's layout space becomes 0.
  void RemoveControl(YControl& control) noexcept override;
  // A control the grid holds more than once leaves every entry and cell.
  void OnControlDestroyed(YControl& control) noexcept override;

  YRect Arrange(YRect& rect, YControl& owner) override;
  // Counts like a strip along the top: its height and one row gap, and the rest at least as wide.
  void Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure& measure) override;
  uint8_t GetResizableFlags() const override;

 private:
  static constexpr int32_t kInlineCells = 64;

  YControl** Cells() noexcept { return heapCells_ ? heapCells_.get() : inlineCells_; }
  YControl* const* Cells() const noexcept { return heapCells_ ? heapCells_.get() : inlineCells_; }
  YControl* CellAt(int32_t row, int32_t column) const noexcept {
    return Cells()[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
  }
  // Room for count cells, the ones beyond the old count empty; with keep false all are emptied.
  void ResizeCells(size_t count, bool keep);
  // A row of empty cells; the grid stays as it was when that fails.
  void AppendRow();
  // Appends rows until the cursor's row exists, the cursor staying where it is.
  void EnsureCursorRow();
  void MoveCursorOn(int32_t cells);
  void SetSpans(YControl& control, int32_t columns, int32_t rows) noexcept;
  // min(column span, columns left): how many columns the cell anchored at column covers.
  int32_t SpanAt(const YControl& control, int32_t column) const noexcept;
  int32_t GetColumnGap() const;
  // Arrange's steps, in its order, over its column scratch (columns_ entries each).
  void MeasureSingleCellColumns(int32_t* width, int32_t* ratio, int32_t* covered) const;
  void WidenForSpanningCells(int32_t* width, int32_t* ratio) const;
  // Returns whether a row holds only plastic cells.
  bool MeasureRows();
  void ShareSpareHeight(const YRect& rect);
  void ShareSpareWidth(const YRect& rect, int32_t* width, const int32_t* ratio, const int32_t* covered) const;
  // Rows of plastic labels only take the height their single-row cells need at the column widths.
  void SizePlasticOnlyRows(const int32_t* widths, int32_t columns, int32_t rowCount);
  // Returns the pixel below the last row (its gap included).
  int32_t PlaceCells(const YRect& rect, const int32_t* width, const int32_t* covered, int32_t* ends);
  bool Holds(const YControl& control) const noexcept;

  int32_t columns_;
  int32_t cursorRow_ = 0;
  int32_t cursorColumn_ = 0;
  std::vector<YRow> rows_;
  YControl* inlineCells_[kInlineCells] = {};
  std::unique_ptr<YControl*[]> heapCells_;
  size_t cellCapacity_ = kInlineCells;
  size_t cellCount_ = 0;
  bool verticalFill_ = false;
  uint8_t options_ = 0;
  uint8_t secondOptions_ = 0;
};
