// The tree control's row geometry, its painting, its mouse and keys and its cursor.
#include <algorithm>
#include <climits>

#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/lists/YTreeControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"

namespace {

// Coordinates are computed in 64 bits throughout this code and narrowed only here, so a deep level
// or a far row sticks at the int32_t limits instead of overflowing.
int32_t Pixel(int64_t value) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

enum TreeKey : int32_t {
  kTreeKeyEnter = 13,
  kTreeKeySpace = 32,
  kTreeKeyPageUp = 33,
  kTreeKeyPageDown = 34,
  kTreeKeyEnd = 35,
  kTreeKeyHome = 36,
  kTreeKeyUp = 38,
  kTreeKeyDown = 40,
};

// Ctrl, Alt and Shift: a wheel turned with any of them is not the tree's.
constexpr uint8_t kTreeWheelModifiers = 0x70;

// The range test relies on Page Up, Page Down, End and Home having the consecutive codes 33 to 36.
bool IsTreeKey(int32_t key) noexcept {
  return key == kTreeKeyEnter || key == kTreeKeySpace || (key >= kTreeKeyPageUp && key <= kTreeKeyHome) ||
         key == kTreeKeyUp || key == kTreeKeyDown;
}

}  // namespace

// ---- geometry ----

int32_t YTreeControl::GetLevelX(const YTreeNode& node) const noexcept {
  // The level line stands in the indent column just left of the check box column, which is why one
  // level is taken off. With content left 0, leftMargin_ 4, indent_ 16, lineOffset_ 8, a row depth
  // of 2 and the root hidden, the line is at 4 + 16 + 8 = 28 and GetCheckBoxX() gives 36.
  const int64_t levels = int64_t{RowDepth(node)} + (ShowsRoot() ? 1 : 0) - 1;
  return Pixel(int64_t{Content().left} + leftMargin_ + levels * indent_ + lineOffset_);
}

int32_t YTreeControl::GetCheckBoxX(const YTreeNode& node) const noexcept {
  // A shown root moves each row one indent to the right, which leaves a column for the root's own
  // line and expander.
  const int64_t levels = int64_t{RowDepth(node)} + (ShowsRoot() ? 1 : 0);
  return Pixel(int64_t{Content().left} + leftMargin_ + levels * indent_);
}

YRect YTreeControl::GetRowRect(int32_t row) const {
  if (GetRowNode(row) == nullptr) return YRect{};
  const int64_t height = GetItemHeight();
  // Scrolling is in pixels, not rows. With content top 10, height 20 and scroll position 30, row 2
  // starts at 10 + 40 - 30 = 20 and ends at 39, because right and bottom are inclusive.
  const int64_t top = int64_t{Content().top} + int64_t{row} * height - GetScrollBar().GetScrollPosition();
  return {Pixel(int64_t{Content().left} + 2), Pixel(top), Pixel(int64_t{Content().right} - 2), Pixel(top + height - 1)};
}

int32_t YTreeControl::RowAtPoint(YPoint point) const {
  const int64_t height = GetItemHeight();
  // Rows of no height cover no point, and dividing by the height would fail.
  if (height < 1 || !Content().Contains(point)) return -1;
  // The inverse of GetRowRect(): with content top 10, height 20 and scroll position 30, a point at
  // y 25 gives 25 - 10 + 30 = 45, which is row 2. A result of -1 means no row, and callers hand it
  // straight to GetRowNode() and test for null.
  const int64_t y = int64_t{point.y} - Content().top + GetScrollBar().GetScrollPosition();
  if (y < 0) return -1;
  const int64_t row = y / height;
  return row < GetRowCount() ? static_cast<int32_t>(row) : -1;
}

YRect YTreeControl::GetCheckBoxRect(int32_t row) const {
  const YTreeNode* node = GetRowNode(row);
  if (node == nullptr || !ShowsCheckBox(*node)) return YRect{};
  const YRect band = GetRowRect(row);
  const int64_t size = GetCheckBoxSize();
  const int64_t left = GetCheckBoxX(*node);
  // Both halves are rounded down separately: a box of 13 in a row of 20 starts 10 - 6 = 4 pixels
  // below the row's top and ends at pixel 16.
  const int64_t top = int64_t{band.top} + GetItemHeight() / 2 - size / 2;
  return {Pixel(left), Pixel(top), Pixel(left + size - 1), Pixel(top + size - 1)};
}

YRect YTreeControl::GetExpanderRect(int32_t row) const {
  const YTreeNode* node = GetRowNode(row);
  // A node without children gets an empty rectangle, and PaintRow() draws its lines without a gap
  // for a box.
  if (node == nullptr || !node->HasChildren()) return YRect{};
  const YRect band = GetRowRect(row);
  const int64_t mid = (int64_t{band.top} + band.bottom) / 2;
  // A square of the expander size around the level line (lx - 4 to lx + 4 for 9 pixels).
  const int64_t left = int64_t{GetLevelX(*node)} - expanderSize_ / 2;
  const int64_t top = mid - expanderSize_ / 2;
  return {Pixel(left), Pixel(top), Pixel(left + expanderSize_ - 1), Pixel(top + expanderSize_ - 1)};
}

YRect YTreeControl::GetCaptionRect(int32_t row) const {
  const YTreeNode* node = GetRowNode(row);
  if (node == nullptr) return YRect{};
  YRect rect = GetRowRect(row);
  int64_t left = GetCheckBoxX(*node);
  // A caption without a check box starts in the check box column itself. With a box of 13 and a
  // margin of 5 it starts 13 - 1 + 5 = 17 pixels further right.
  if (ShowsCheckBox(*node)) left += int64_t{GetCheckBoxSize()} - 1 + GetCheckBoxMargin();
  rect.left = Pixel(left);
  return rect;
}

uint8_t YTreeControl::GetRowState(const YTreeNode& node) const noexcept {
  uint8_t state = node.GetFlags();
  // The current mark is worked out on each request from current_ and is not written to the node,
  // so moving the selection leaves no old mark to clear. A disabled node does not get it even when
  // it is current.
  if (&node == current_ && node.IsEnabled()) state |= YTreeNode::kCurrent;
  return state;
}

bool YTreeControl::InCheckZone(const YTreeNode& node, int32_t x) const noexcept {
  // Only x is tested, so the full height of the row counts as the box; the caller has already
  // found the row.
  const int64_t left = GetCheckBoxX(node);
  return x >= left && x < left + GetCheckBoxSize();
}

bool YTreeControl::InExpanderZone(const YTreeNode& node, int32_t x) const noexcept {
  // The node's whole indent column, not only the box: easier to hit.
  const int64_t left = int64_t{GetLevelX(node)} - lineOffset_;
  // The zone ends where GetCheckBoxX() begins, one indent_ further right, so a press cannot fall
  // into both zones.
  return x >= left && x < left + indent_;
}

// ---- painting ----

void YTreeControl::PaintContent(YDrawer& drawer) {
  const int64_t height = GetItemHeight();
  // Rows of no height have nothing to show, and the first row could not be found.
  if (root_ == nullptr || height < 1) return;
  const YRect saved = drawer.GetClipRect();
  const YRect visible = Intersect(saved, Content());
  if (visible.IsEmpty()) return;
  const int64_t scroll = GetScrollBar().GetScrollPosition();
  const int32_t count = GetRowCount();
  // Starts at the first row that can be seen: scroll position 45 with height 20 gives row 2, whose
  // top lies 5 pixels above the content. The maximum keeps a negative scroll position from giving
  // a negative row.
  for (int64_t i = std::max<int64_t>(scroll / height, 0); i < count; ++i) {
    const int64_t top = int64_t{Content().top} + i * height - scroll;
    if (top > visible.bottom) break;
    // The clip band spans the full visible width, while the rectangle passed to PaintRow() is
    // inset by 2 pixels on each side.
    const YRect band{visible.left, Pixel(top), visible.right, Pixel(top + height - 1)};
    const YRect shown = Intersect(band, visible);
    if (shown.IsEmpty()) continue;
    drawer.SetClipRect(shown);
    PaintRow(drawer, GetRowRect(static_cast<int32_t>(i)), Content(), static_cast<int32_t>(i));
  }
  // Each row narrowed the clip to its own band, so the caller's clip has to be put back before
  // returning.
  drawer.SetClipRect(saved);
}

void YTreeControl::PaintRow(YDrawer& drawer, const YRect& rowRect, const YRect&, int32_t row) {
  YTreeNode* node = GetRowNode(row);
  if (node == nullptr) return;
  YStyle& style = GetLayoutStyle();
  uint8_t savedState = 0;
  // The drawer's control state is changed for this row and restored at the end. An exit added
  // between the two would leave this row's state on the drawer for whatever is painted next.
  drawer.GetControlState(savedState);
  uint8_t paintState = GetPaintState();
  if (!node->IsEnabled()) paintState = static_cast<uint8_t>(paintState & ~1u);
  drawer.SetControlState(paintState);
  const uint8_t state = GetRowState(*node);
  style.PaintListItem(*this, drawer, rowRect, state, node == current_);

  const int32_t c = GetCheckBoxX(*node);
  if (treeLines_ != 0) {
    int32_t lx = GetLevelX(*node);
    const int32_t mid = Pixel((int64_t{rowRect.top} + rowRect.bottom) / 2);
    // A node with a next sibling carries its line to the row's bottom, where that sibling's line
    // takes over; the last sibling's line ends at the middle, forming a corner.
    const int32_t lineEnd = node->GetNextSibling() != nullptr ? rowRect.bottom : mid;
    // The first node of the top level has nothing above it to connect to: its line starts at mid.
    const bool topLevel = node->GetParent() == nullptr || (!ShowsRoot() && node->GetParent() == root_);
    const int32_t lineStart = topLevel && node->GetPreviousSibling() == nullptr ? mid : rowRect.top;
    const int32_t end = Pixel(int64_t{c} - connectorGap_);
    if (!node->HasChildren()) {
      style.PaintTreeLine(*this, drawer, {lx, lineStart}, {lx, lineEnd});
      // With a narrow indent or a wide connectorGap_ the end can fall left of the level line, and
      // then no horizontal piece is drawn.
      if (end >= lx) style.PaintTreeLine(*this, drawer, {lx, mid}, {end, mid});
    } else {
      // The lines stop at the box, so that a style's box needs no background of its own to hide
      // them: it stays right on a selected row and on any texture.
      const YRect box = GetExpanderRect(row);
      if (box.top > lineStart) style.PaintTreeLine(*this, drawer, {lx, lineStart}, {lx, box.top - 1});
      if (lineEnd > box.bottom) style.PaintTreeLine(*this, drawer, {lx, box.bottom + 1}, {lx, lineEnd});
      if (end > box.right) style.PaintTreeLine(*this, drawer, {box.right + 1, mid}, {end, mid});
      style.PaintTreeExpander(*this, drawer, box, {lx, mid}, node->IsOpen());
    }
    // The ancestors' lines that pass this row on to their next siblings.
    for (const YTreeNode* a = node->GetParent(); a != nullptr && (ShowsRoot() || a != root_); a = a->GetParent()) {
      // Each step up moves one indent left, starting from the node's own line: with lx 56 and
      // indent_ 16 the parent's line is at 40 and the grandparent's at 24. The step is taken even
      // for an ancestor that draws nothing, otherwise the lines further up would be misplaced. A
      // hidden root ends the walk because it has no column.
      lx = Pixel(int64_t{lx} - indent_);
      if (a->GetNextSibling() != nullptr) style.PaintTreeLine(*this, drawer, {lx, rowRect.top}, {lx, rowRect.bottom});
    }
  }

  const YCaptionRef caption = GetNodeCaption(*node);
  if (!caption.IsNull()) caption.Get().Paint(caption, drawer, GetCaptionRect(row), nullptr, 255);
  if (ShowsCheckBox(*node)) style.PaintControlCheckBoxIcon(*this, drawer, state, GetCheckBoxRect(row));
  drawer.SetControlState(savedState);
}

YCaptionRef YTreeControl::GetNodeCaption(YTreeNode& node) { return node.GetCaption(); }

// ---- input ----

int32_t YTreeControl::HandleEvent(YInputEvent& event) {
  if (root_ == nullptr) return YControl::HandleEvent(event);
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftDoubleClick: {
      const YPoint origin = GetWindowOrigin();
      // Events arrive relative to the window's origin, whereas Content() and the row geometry are
      // in the control's own coordinates.
      const YPoint point{event.x - origin.x, event.y - origin.y};
      if (!Content().Contains(point)) return YControl::HandleEvent(event);
      return HandleClick(event, point);
    }
    case YInputEvent::kWheel:
      if ((event.modifiers & kTreeWheelModifiers) != 0) return YControl::HandleEvent(event);
      return GetScrollBar().HandleEvent(event);
    case YInputEvent::kKeyDown:
      // HandleKeyDown() dereferences current_ without a test, so this check is its precondition.
      if (current_ == nullptr) return YControl::HandleEvent(event);
      return HandleKeyDown(event);
    case YInputEvent::kKeyUp:
      return IsTreeKey(event.keyCode) ? 1 : YControl::HandleEvent(event);
    default:
      return YControl::HandleEvent(event);
  }
}

int32_t YTreeControl::HandleClick(YInputEvent& event, YPoint point) {
  const int32_t row = RowAtPoint(point);
  YTreeNode* node = GetRowNode(row);
  // A press on the empty area below the last row counts as handled and leaves the selection as it
  // is.
  if (node == nullptr) return 1;
  // The check box and expander zones come before selection, so toggling there does not select the
  // row. Both presses and double clicks arrive here, so two quick clicks on a box toggle it twice.
  if (ShowsCheckBox(*node) && InCheckZone(*node, point.x)) {
    ToggleCheck(node);
    return 1;
  }
  if (node->HasChildren() && InExpanderZone(*node, point.x)) {
    ToggleOpen(node);
    return 1;
  }
  if ((treeFlags_ & kOpenOnClick) != 0) {
    // Closing comes first, because it also affects the clicked node and its ancestors, which are
    // then opened again. The row number was found before the rebuild, so SelectRow() has to use it
    // before Actualise().
    if ((treeFlags_ & kCloseOthers) != 0) SetOpenAll(root_, false, false);
    node->SetOpen(true);
    OpenAncestors(*node);
    SelectRow(row, true);
    Actualise();
    // The node's row after the rebuild: closing other branches may have moved it.
    ScrollRowIntoView(FindRow(node));
    return 1;
  }
  SelectRow(row, true);
  if (event.kind == YInputEvent::kLeftDoubleClick) ToggleOpen(node);
  return 1;
}

int32_t YTreeControl::HandleKeyDown(YInputEvent& event) {
  const int32_t count = GetRowCount();
  const int32_t current = FindRow(current_);
  const int32_t height = GetItemHeight();
  // Rows of no height: a page is one row.
  const int32_t pageRows = height >= 1 ? GetScrollBar().GetPage() / height : 1;
  // Limits the target to existing rows and reports the key as handled even when the tree has no
  // rows. From row 3 of 8, a page of 10 asks for row 13 and selects row 7.
  const auto to = [&](int64_t wanted) {
    if (count > 0) SelectRow(static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, count - 1)), true);
    return 1;
  };
  switch (event.keyCode) {
    case kTreeKeyEnter:
      ToggleOpen(current_);
      return 1;
    case kTreeKeySpace:
      if (ShowsCheckBox(*current_))
        ToggleCheck(current_);
      else
        ToggleOpen(current_);
      return 1;
    case kTreeKeyPageUp:
      return to(int64_t{current} - pageRows);
    case kTreeKeyPageDown:
      return to(int64_t{current} + pageRows);
    case kTreeKeyEnd:
      return to(int64_t{count} - 1);
    case kTreeKeyHome:
      return to(0);
    case kTreeKeyUp:
      // On the first row, or when the current node has no row, Up is consumed without selecting
      // anything.
      return current > 0 ? to(int64_t{current} - 1) : 1;
    case kTreeKeyDown:
      // A current node that is not among the rows has index -1, and Down then enters the list at
      // its first row.
      if (current < 0) return to(0);
      return current < count - 1 ? to(int64_t{current} + 1) : 1;
    default:
      return YControl::HandleEvent(event);
  }
}

int32_t YTreeControl::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  if (const YTreeNode* node = GetRowNode(RowAtPoint(point))) {
    // These are the same tests as in HandleClick(), so the cursor differs exactly where a press
    // toggles something. Keep the two in step.
    if ((ShowsCheckBox(*node) && InCheckZone(*node, point.x)) || (node->HasChildren() && InExpanderZone(*node, point.x))) {
      cursor = nullptr;
      return 4;
    }
  }
  return YControl::GetCursorKind(point, cursor);
}
