// The list box's geometry (cells, the row under a point, the check box, the minimum size, the
// cursor) and its painting.
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"

namespace {

// Saturates instead of wrapping: 3,000,000,000 becomes INT32_MAX, where a plain cast would give
// -1,294,967,296 and throw a cell far below the view to a place above it.
int32_t CellCoordinate(int64_t value) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The caption's box alignment in a row: at the left.
constexpr uint8_t kRowTextPlacement = 1;

}  // namespace

void YListBox::SetItemHeights(std::vector<int32_t> heights) {
  // A height below 1 is raised to 1, so a row built from these heights never shares its top with
  // the next one; the search in GridRowAt counts on that. An empty vector puts the list back to
  // uniform rows.
  for (int32_t& height : heights) height = std::max(height, 1);
  itemHeights_ = std::move(heights);
  gridTopsStale_ = true;
}

// Running sums of the row heights, a row being as high as its tallest item, with one more entry
// for the end of the last row. Heights 10, 30, 20, 20, 15 in 2 columns make (5 + 2 - 1) / 2 = 3
// rows of 30, 20 and 15, so the tops are 0, 30, 50, 65. The reference is to a member that the next
// rebuild rewrites.
const std::vector<int64_t>& YListBox::GridTops() {
  const int32_t count = GetCount();
  const int32_t columns = std::max(columnCount_, 1);
  // The item height is part of the key because items beyond the end of itemHeights_ take it as
  // their height. New individual heights show in none of the three values, hence the separate
  // stale flag.
  if (!gridTopsStale_ && gridTopsCount_ == count && gridTopsColumns_ == columns && gridTopsItemHeight_ == GetItemHeight())
    return gridTops_;
  const int64_t rows = (int64_t{count} + columns - 1) / columns;
  gridTops_.assign(static_cast<size_t>(rows) + 1, 0);
  const int64_t fallback = std::max(GetItemHeight(), 0);
  for (int64_t r = 0; r < rows; ++r) {
    int64_t tallest = 0;
    // The last row may be partly filled, so the end is capped at the item count.
    for (int64_t i = r * columns; i < std::min<int64_t>((r + 1) * columns, count); ++i)
      tallest = std::max<int64_t>(tallest, i < static_cast<int64_t>(itemHeights_.size()) ? itemHeights_[static_cast<size_t>(i)] : fallback);
    gridTops_[static_cast<size_t>(r) + 1] = gridTops_[static_cast<size_t>(r)] + tallest;
  }
  gridTopsCount_ = count;
  gridTopsColumns_ = columns;
  gridTopsItemHeight_ = GetItemHeight();
  gridTopsStale_ = false;
  return gridTops_;
}

int64_t YListBox::GetGridRowTop(int64_t gridRow) {
  if (itemHeights_.empty()) return gridRow * GetItemHeight();
  const std::vector<int64_t>& tops = GridTops();
  const int64_t last = static_cast<int64_t>(tops.size()) - 1;
  // Past the rows the grid goes on in rows of the item height, as the rows' own cells would.
  if (gridRow > last) return tops.back() + (gridRow - last) * GetItemHeight();
  return gridRow < 0 ? gridRow * GetItemHeight() : tops[static_cast<size_t>(gridRow)];
}

int64_t YListBox::GetGridRowHeight(int64_t gridRow) {
  if (itemHeights_.empty()) return GetItemHeight();
  const std::vector<int64_t>& tops = GridTops();
  // The last entry of the tops is an end and not a row, so only rows with a following entry have a
  // height of their own.
  if (gridRow < 0 || gridRow + 1 >= static_cast<int64_t>(tops.size())) return GetItemHeight();
  return tops[static_cast<size_t>(gridRow) + 1] - tops[static_cast<size_t>(gridRow)];
}

// The result has no upper bound: below the rows it is the row count or more, and callers must
// check it. With tops 0, 30, 50, 65, a y of 30 gives row 1 and a y of 65 gives 3, one past the
// last row.
int64_t YListBox::GridRowAt(int64_t y) {
  if (itemHeights_.empty()) {
    const int64_t height = GetItemHeight();
    return height > 0 ? y / height : 0;
  }
  if (y < 0) return -1;
  const std::vector<int64_t>& tops = GridTops();
  // The last top not below y: tops rise strictly, every row being at least a pixel high.
  return static_cast<int64_t>(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin()) - 1;
}

// Counts the whole rows that fit in a page, gridRow included, going down or up from it. Rows of
// 30, 20 and 15 with a page of 55 give 2 from row 0 downwards, since the third would bring the sum
// to 65. The answer is 0 when the first row alone is higher than the page, so callers must allow
// for no progress.
int32_t YListBox::PageRowsFrom(int64_t gridRow, bool down) {
  const int64_t page = GetScrollBar().GetPage();
  if (itemHeights_.empty()) {
    const int32_t height = GetItemHeight();
    // Rows of no height: a page is one row.
    return height >= 1 ? static_cast<int32_t>(std::max<int64_t>(page / height, 0)) : 1;
  }
  const int64_t rows = static_cast<int64_t>(GridTops().size()) - 1;
  int64_t used = 0, fitted = 0;
  for (int64_t r = gridRow; r >= 0 && r < rows; r += down ? 1 : -1) {
    used += GetGridRowHeight(r);
    if (used > page) break;
    ++fitted;
  }
  return static_cast<int32_t>(fitted);
}

// Items fill the grid row by row: with 2 columns, index 5 is column 1 of grid row 2. Right and
// bottom are the last pixels inside the cell, hence the - 1: a column 100 wide starting at 110
// ends at 209.
YRect YListBox::GetItemRect(int32_t index) {
  if (index < 0 || index >= GetCount()) return YRect{};
  const int64_t columns = std::max(columnCount_, 1);
  const int64_t column = index % columns;
  const int64_t gridRow = index / columns;
  const int64_t height = GetGridRowHeight(gridRow);
  const YRect& content = Content();
  // 64-bit cells: a long list of tall rows leaves the 32-bit range, which is clamped, not wrapped.
  const int64_t left = content.left + column * columnWidth_;
  const int64_t top = content.top + GetGridRowTop(gridRow) - GetScrollBar().GetScrollPosition();
  return {CellCoordinate(left), CellCoordinate(top), CellCoordinate(content.left + (column + 1) * columnWidth_ - 1),
          CellCoordinate(top + height - 1)};
}

int32_t YListBox::ItemAtPoint(YPoint point) {
  const int32_t count = GetCount();
  const int32_t width = columnWidth_;
  const int32_t height = GetItemHeight();
  // The width is a divisor below. An item height of 0 matters only for uniform rows, as individual
  // heights are at least 1.
  if (count == 0 || width <= 0 || (height <= 0 && itemHeights_.empty())) return -1;
  const int64_t columns = std::max(columnCount_, 1);
  const YRect& content = Content();
  // A point beside the columns counts for the nearest one, so a click right of the last column
  // still hits its row.
  const int64_t column = std::clamp<int64_t>((int64_t{point.x} - content.left) / width, 0, columns - 1);
  const int64_t y = int64_t{point.y} + GetScrollBar().GetScrollPosition() - content.top;
  const int64_t gridRow = GridRowAt(y);
  if (gridRow < 0) return -1;
  const int64_t index = column + columns * gridRow;
  // Catches the unfilled cells of the last row too: with 5 items in 2 columns, row 2, column 1
  // gives index 5, which is no item.
  if (index < 0 || index >= count) return -1;
  return static_cast<int32_t>(index);
}

YRect YListBox::GetCheckBoxRect(int32_t index) {
  const YRect cell = GetItemRect(index);
  if (cell.IsEmpty()) return YRect{};
  const int64_t size = GetCheckBoxSize();
  const int64_t left = int64_t{cell.left} + GetCheckBoxMargin();
  // Centres the box in the cell: a cell from 40 to 59 and a size of 13 give 40 + 10 - 6 = 44, so
  // the box covers 44 to 56.
  const int64_t top = int64_t{cell.top} + (int64_t{cell.bottom} - cell.top + 1) / 2 - size / 2;
  return {CellCoordinate(left), CellCoordinate(top), CellCoordinate(left + size - 1), CellCoordinate(top + size - 1)};
}

void YListBox::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  // Must come before the height is worked out, which would otherwise use an old item height or the
  // initial 0.
  UpdateItemHeight();
  const int64_t width = (2 * int64_t{GetCheckBoxMargin()} + GetCheckBoxSize()) * std::max(columnCount_, 1);
  const int64_t height = int64_t{GetMinimumVisibleRows()} * GetItemHeight();
  minimum = {CellCoordinate(width), CellCoordinate(height)};
  preferred = minimum;
}

int32_t YListBox::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  const int32_t index = ItemAtPoint(point);
  if (const YListItem* row = GetItem(index)) {
    if (ShowsCheckBox(*row) && GetCheckBoxRect(index).Contains(point)) {
      cursor = nullptr;
      return row->IsEnabled() ? 4 : 5;
    }
  }
  return YControl::GetCursorKind(point, cursor);
}

void YListBox::PaintContent(YDrawer& drawer) {
  PaintRows(drawer);
  // Over the rows: a selected row may reach the list's edges.
  GetLayoutStyle().PaintFocusMark(*this, drawer);
}

void YListBox::PaintRows(YDrawer& drawer) {
  if (source_ == nullptr) return;
  // Refresh may change the number of rows, so it has to precede the count taken below.
  source_->Refresh();
  // Rows of no height have nothing to show, and the first row could not be found.
  if (GetItemHeight() < 1 && itemHeights_.empty()) return;
  const YRect saved = drawer.GetClipRect();
  const YRect visible = Intersect(saved, Content());
  bool clipped = false;
  const int32_t count = source_->GetCount();
  const int64_t columns = std::max(columnCount_, 1);
  // Skips the rows scrolled out above: at position 50 with uniform rows of 20 in 2 columns,
  // painting starts at item 50 / 20 * 2 = 4.
  const int64_t first = GridRowAt(GetScrollBar().GetScrollPosition()) * columns;
  for (int64_t i = std::max<int64_t>(first, 0); i < count; ++i) {
    const YRect cell = GetItemRect(static_cast<int32_t>(i));
    // Tops never decrease with the index, so the first cell below the content ends the loop. A
    // cell merely outside the clip is skipped instead, because a later one may still be visible.
    if (cell.top > Content().bottom) break;
    const YRect shown = Intersect(cell, visible);
    if (shown.IsEmpty()) continue;
    drawer.SetClipRect(shown);
    clipped = true;
    PaintItem(drawer, cell, static_cast<int32_t>(i));
  }
  if (clipped) drawer.SetClipRect(saved);
}

void YListBox::PaintItem(YDrawer& drawer, const YRect& rectangle, int32_t index) {
  YListItem* row = GetItem(index);
  if (row == nullptr) return;
  YStyle& style = GetLayoutStyle();
  const bool current = index == GetSelectedIndex();
  uint32_t state = row->GetRowState();
  // With single selection the selected row is known by its index, so the bit is added here; with
  // multiple selection the row's own flag decides alone.
  if (current && !IsMultiSelect()) state |= YListItem::kSelected;
  uint8_t paintState = GetPaintState();
  if (!row->IsEnabled()) paintState = static_cast<uint8_t>(paintState & ~1u);
  // A row that paints itself leaves before the drawer's control state is changed, so there is
  // nothing to restore on this path.
  if (row->Paint(*this, drawer, rectangle, paintState, index)) return;

  uint8_t savedState = 0;
  drawer.GetControlState(savedState);
  drawer.SetControlState(paintState);
  // Holds only while this row is painted: it is set before the row is asked for its colours and
  // caption, and cleared at the end.
  if ((moreFlags_ & kMarkCurrent) != 0) paintingCurrent_ = current;
  YColor fill = 0, frame = 0;
  if (row->GetColors(*this, state, rectangle, fill, frame)) {
    // The top byte is the alpha, and a fully transparent colour is skipped. A row that returns
    // true with both colours at 0 therefore gets no background.
    if ((fill >> 24) != 0) drawer.FillRectangle(rectangle, fill, kDrawAlphaBlend);
    if ((frame >> 24) != 0) drawer.Rectangle(rectangle, frame, kDrawAlphaBlend);
  } else {
    style.PaintListItem(*this, drawer, rectangle, state, current);
  }
  int32_t textLeft = rectangle.left;
  if (ShowsCheckBox(*row)) {
    const YRect box = GetCheckBoxRect(index);
    style.PaintControlCheckBoxIcon(*this, drawer, state, box);
    textLeft = CellCoordinate(int64_t{box.right} + GetCheckBoxMargin());
  }
  PaintItemText(drawer, row->GetCaption(*this, state), {textLeft, rectangle.top, rectangle.right, rectangle.bottom},
                paintState, index);
  if ((moreFlags_ & kMarkCurrent) != 0) paintingCurrent_ = false;
  drawer.SetControlState(savedState);
}

void YListBox::PaintItemText(YDrawer& drawer, const YCaptionRef& caption, const YRect& rectangle, uint8_t paintState,
                             int32_t) {
  if (caption.IsNull()) return;
  const YRect text{CellCoordinate(int64_t{rectangle.left} + 2), rectangle.top,
                   CellCoordinate(int64_t{rectangle.right} - 2), rectangle.bottom};
  // Saved and set again although PaintItem has done so, which keeps this method correct for a
  // caller that has not.
  uint8_t savedState = 0;
  drawer.GetControlState(savedState);
  drawer.SetControlState(paintState);
  caption.Get().Paint(caption, drawer, text, &kRowTextPlacement, 255);
  drawer.SetControlState(savedState);
}
