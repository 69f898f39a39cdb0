// YListBox: a list of rows laid out in columns, with one selected row. So far it knows its geometry
// (how many items, row height, columns and their width, the scroll offset) and its selection; the
// rows' contents, painting and input come with the full control.
//
//   YListBox list;
//   list.SetItemCount(6);
//   list.SetRowHeight(18);
//   list.GetItemRect(2);                           // (0, 36, width - 1, 53)
//   list.selectionChanged.AddCallback(&menu, &YPopupMenu::OnSelectionChanged);
//   list.SetSelectedIndex(2);                      // calls the callbacks at once
#pragma once

#include <cstdint>

#include "core/threads/YEvent.h"
#include "gui/controls/YControl.h"

// Argument of the list's selection event.
struct YListSelectionArgs {
  void* queue;    // reserved for the event: null for an immediate call
  int32_t index;  // the new selection, -1 for none
};

class YListBox : public YControl {
 public:
  explicit YListBox(YControlOperations& operations = YHeadlessOperations::Shared()) noexcept
      : YControl(operations) {}

  // Items; a count below 0 counts as 0. A selection beyond the new count is dropped (to -1) silently.
  void SetItemCount(int32_t count) noexcept;
  int32_t GetItemCount() const noexcept { return itemCount_; }
  // Row height in pixels (at least 1).
  void SetRowHeight(int32_t height) noexcept { rowHeight_ = height < 1 ? 1 : height; }
  int32_t GetRowHeight() const noexcept { return rowHeight_; }
  // Columns (at least 1) and the width of each (at least 1); items fill a row before the next.
  void SetColumns(int32_t columns, int32_t columnWidth) noexcept;
  // How far the content is scrolled: content point (x, y) shows at list point (x - dx, y - dy).
  void SetScrollOffset(YPoint offset) noexcept { scroll_ = offset; }

  // Row index's rectangle in the list's coordinates, scrolled; (0, 0, -1, -1) outside the items.
  YRect GetItemRect(int32_t index) const noexcept;

  int32_t GetSelectedIndex() const noexcept { return selected_; }
  // Selects index (-1 for none); a change calls the selection event's callbacks at once. An index
  // outside -1 .. count - 1 is ignored.
  void SetSelectedIndex(int32_t index);

  YEvent<YListSelectionArgs> selectionChanged;

 private:
  int32_t itemCount_ = 0;
  int32_t rowHeight_ = 16;
  int32_t columns_ = 1;
  int32_t columnWidth_ = 100;
  YPoint scroll_;
  int32_t selected_ = -1;
};
