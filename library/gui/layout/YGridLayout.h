// YGridLayout: its owner's children in rows of a fixed number of columns. Controls fill the cells
// in the order added, row by row; a control may span several columns, and with the advance flag
// the cursor skips the cells it covers, so a full-width control takes a row of its own.
//
//   auto* grid = new YGridLayout(*panel, 2);
//   grid->AddControlNoSpace(*knob);           // row 0, column 0
//   grid->SetColumnSpan(*knob, 2, true);      // the whole row; the next control starts row 1
//
// GUI thread only.
#pragma once

#include <vector>

#include "gui/layout/YLayout.h"

class YGridLayout : public YLayout {
 public:
  struct YCell {
    YControl* control = nullptr;
    int32_t columnSpan = 1;
  };

  // columns below 1 count as 1. The first row is started.
  YGridLayout(YControl& owner, int32_t columns);

  int32_t GetColumnCount() const noexcept { return columns_; }
  int32_t GetRowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
  const YCell& GetCell(int32_t row, int32_t column) const noexcept { return rows_[row][column]; }
  int32_t GetCursorRow() const noexcept { return cursorRow_; }
  int32_t GetCursorColumn() const noexcept { return cursorColumn_; }
  // The low four bits hold the fill mode (8: "verticalfill" off).
  uint8_t GetOptions() const noexcept { return options_; }
  uint8_t GetSecondOptions() const noexcept { return secondOptions_; }
  // Where control sits, as {row, column}; {-1, -1} when the grid does not hold it.
  YPoint FindControl(const YControl& control) const noexcept;

  // Appends a row of empty cells.
  void NewRow();
  // The control goes into the cell under the cursor, which moves on by one (to the next row after
  // the last column).
  void AddControlNoSpace(YControl& control) override;
  // The control's column span becomes span (at least 1, at most the columns left in its row); with
  // advance the cursor skips the span - 1 further cells. Nothing for a control the grid does not hold.
  void SetColumnSpan(YControl& control, int32_t span, bool advance);
  void RemoveControl(YControl& control) noexcept override;

 private:
  void Advance(int32_t cells) noexcept;

  int32_t columns_;
  std::vector<std::vector<YCell>> rows_;
  int32_t cursorRow_ = 0;
  int32_t cursorColumn_ = 0;
  uint8_t options_ = 0;
  uint8_t secondOptions_ = 0;
};
