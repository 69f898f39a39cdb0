#include "gui/layout/YGridLayout.h"

#include <algorithm>

#include "gui/controls/YControl.h"

YGridLayout::YGridLayout(YControl& owner, int32_t columns) : YLayout(owner), columns_(std::max(columns, 1)) {
  options_ = static_cast<uint8_t>((options_ & 0xF0) | 8);
  secondOptions_ = 1;
  NewRow();
}

YPoint YGridLayout::FindControl(const YControl& control) const noexcept {
  for (size_t row = 0; row < rows_.size(); ++row)
    for (size_t column = 0; column < rows_[row].size(); ++column)
      if (rows_[row][column].control == &control) return {static_cast<int32_t>(row), static_cast<int32_t>(column)};
  return {-1, -1};
}

void YGridLayout::NewRow() { rows_.emplace_back(static_cast<size_t>(columns_)); }

void YGridLayout::AddControlNoSpace(YControl& control) {
  // The row is made first: a failed allocation leaves the control unplaced and the grid as it was.
  while (cursorRow_ >= GetRowCount()) NewRow();
  YLayout::AddControlNoSpace(control);
  rows_[cursorRow_][cursorColumn_] = YCell{&control, 1};
  Advance(1);
}

void YGridLayout::SetColumnSpan(YControl& control, int32_t span, bool advance) {
  const YPoint at = FindControl(control);
  if (at.x < 0) return;
  span = std::clamp(span, 1, columns_ - at.y);
  rows_[at.x][at.y].columnSpan = span;
  if (advance) Advance(span - 1);
}

void YGridLayout::RemoveControl(YControl& control) noexcept {
  for (auto& row : rows_)
    for (YCell& cell : row)
      if (cell.control == &control) cell = YCell{};
  YLayout::RemoveControl(control);
}

void YGridLayout::Advance(int32_t cells) noexcept {
  cursorColumn_ += cells;
  cursorRow_ += cursorColumn_ / columns_;
  cursorColumn_ %= columns_;
}
