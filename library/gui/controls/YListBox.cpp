/*
 * Computes item rectangles from the column, row and scroll settings, and keeps the selection at -1
 * or within the item count.
 */
#include "gui/controls/YListBox.h"

#include <algorithm>

void YListBox::SetItemCount(int32_t count) noexcept {
  itemCount_ = std::max(count, 0);
  if (selected_ >= itemCount_) selected_ = -1;
}

void YListBox::SetColumns(int32_t columns, int32_t columnWidth) noexcept {
  columns_ = std::max(columns, 1);
  columnWidth_ = std::max(columnWidth, 1);
}

YRect YListBox::GetItemRect(int32_t index) const noexcept {
  if (index < 0 || index >= itemCount_) return YRect{};
  // 64-bit positions: a long list of tall rows may leave the 32-bit range, which is clamped.
  const int64_t left = int64_t{index % columns_} * columnWidth_ - scroll_.x;
  // With 3 columns of width 100 and rows of 18, unscrolled, item 7 is in column 1 of row 2, at
  // left 100 and top 36.
  const int64_t top = int64_t{index / columns_} * rowHeight_ - scroll_.y;
  const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {clamp(left), clamp(top), clamp(left + columnWidth_ - 1), clamp(top + rowHeight_ - 1)};
}

void YListBox::SetSelectedIndex(int32_t index) {
  if (index < -1 || index >= itemCount_ || index == selected_) return;
  // Stored before the event runs, so callbacks that ask for the selection get the new one.
  selected_ = index;
  selectionChanged.ExecuteImmediately({nullptr, index});
}
