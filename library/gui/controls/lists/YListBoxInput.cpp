// The list box's mouse and keys: choosing rows, Shift and Ctrl selection, check boxes, select on
// move, row drags, the wheel, the navigation keys; and its help.
#include <algorithm>

#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YScrollBar.h"

namespace {

enum ListBoxKey : int32_t {
  kListKeyEnter = 13,
  kListKeyEscape = 27,
  kListKeyPageUp = 33,
  kListKeyPageDown = 34,
  kListKeyEnd = 35,
  kListKeyHome = 36,
  kListKeyLeft = 37,
  kListKeyUp = 38,
  kListKeyRight = 39,
  kListKeyDown = 40,
  kListKeyDelete = 46,
  kListKeyA = 65,
};

constexpr uint8_t kListModifierCtrl = 0x10;
constexpr uint8_t kListModifierAlt = 0x20;
constexpr uint8_t kListModifierShift = 0x40;

bool IsNavigationKey(int32_t key) noexcept { return key >= kListKeyPageUp && key <= kListKeyDown; }

}  // namespace

bool YListBox::OnItemClick(int32_t) { return false; }
bool YListBox::OnItemDoubleClick(int32_t) { return false; }
bool YListBox::OnItemRightClick(int32_t) { return false; }
bool YListBox::OnDeleteKey() { return false; }

void YListBox::PostMoveFinished() {
  MoveFinished.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0, dragStart_, dragCurrent_});
}

void YListBox::EndRowDrag() {
  if (dragStart_ < 0) return;
  PostMoveFinished();
  dragStart_ = -1;
  PostChange();
}

void YListBox::DragDropFinished(YControl*, const YString&, YPoint, bool accepted) {
  pressed_ = false;
  if (accepted) {
    dragStart_ = -1;
    return;
  }
  EndRowDrag();
}

void YListBox::MoveSelectedBlock(int32_t distance) {
  const int32_t n = GetCount();
  const int32_t last = n - 1;
  if (distance >= 0) {
    int32_t limit = last;
    for (int32_t i = n - 1; i >= 0; --i) {
      if (!source_->GetItem(i).IsSelected()) continue;
      const int32_t target = std::clamp(static_cast<int32_t>(std::min<int64_t>(int64_t{i} + distance, limit)), 0, last);
      source_->MoveItem(i, target);
      limit = target - 1;
    }
  } else {
    int32_t limit = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (!source_->GetItem(i).IsSelected()) continue;
      const int32_t target = std::clamp(static_cast<int32_t>(std::max<int64_t>(int64_t{i} + distance, limit)), 0, last);
      source_->MoveItem(i, target);
      limit = target + 1;
    }
  }
}

int32_t YListBox::KeyUpRule(YInputEvent& event) {
  const int32_t key = event.keyCode;
  if (IsNavigationKey(key) || key == kListKeyDelete) return 1;
  if (key == kListKeyEscape && IsMultiSelect()) return 1;
  if (key == kListKeyEnter) {
    const YListItem* current = GetItem(GetSelectedIndex());
    if (IsMultiSelect() || (current != nullptr && ShowsCheckBox(*current)) || !Activated.IsCertainlyUnheard()) return 1;
  }
  return YControl::HandleEvent(event);
}

int32_t YListBox::HandleEvent(YInputEvent& event) {
  if (source_ == nullptr || source_->GetCount() == 0) return YControl::HandleEvent(event);
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  const bool selectOnMove = (boxFlags_ & kSelectOnMove) != 0;
  switch (event.kind) {
    case YInputEvent::kMove:
      if (!selectOnMove) break;
      [[fallthrough]];
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftDoubleClick: {
      pressWasDouble_ = event.kind == YInputEvent::kLeftDoubleClick;
      dragStart_ = dragCurrent_ = -1;
      if (!Content().Contains(point)) return 1;
      pressed_ = true;
      const int32_t index = ItemAtPoint(point);
      if (index < 0) return 1;
      const YListItem& row = source_->GetItem(index);
      if (event.kind == YInputEvent::kLeftPress && ShowsCheckBox(row) && GetCheckBoxRect(index).Contains(point)) {
        ToggleItemCheck(index, true);
        return 1;
      }
      if ((boxFlags_ & kSkipDisabled) != 0 && !row.IsEnabled()) return 1;
      ActivateItem(event, index);
      return 1;
    }
    case YInputEvent::kRightPress:
    case YInputEvent::kRightRelease: {
      const int32_t index = ItemAtPoint(point);
      if (index >= 0) ActivateItem(event, index);
      return 1;
    }
    case YInputEvent::kLeftRelease: {
      pressed_ = false;
      pressWasDouble_ = false;
      EndRowDrag();
      if (!Content().Contains(point)) return YControl::HandleEvent(event);
      const int32_t index = ItemAtPoint(point);
      if (index >= 0 && index == GetSelectedIndex()) ActivateItem(event, index);
      return 1;
    }
    case YInputEvent::kWheel:
      if ((event.modifiers & (kListModifierCtrl | kListModifierAlt | kListModifierShift)) != 0)
        return YControl::HandleEvent(event);
      if (selectOnMove) return 1;
      return GetScrollBar().HandleEvent(event);
    case YInputEvent::kKeyDown:
      return HandleKeyDown(event);
    case YInputEvent::kKeyUp:
      return KeyUpRule(event);
    case YInputEvent::kActivation:
      pressed_ = false;
      EndRowDrag();
      return YControl::HandleEvent(event);
    default:
      return YControl::HandleEvent(event);
  }

  // A move without select-on-move: a row drag.
  if (!pressed_) return 1;
  const int32_t index = ItemAtPoint(point);
  if ((boxFlags_ & kDragSource) != 0 && index >= 0) StartDragDrop(dragValue_.ToString());
  if (pressWasDouble_ || (boxFlags_ & kItemsMovable) == 0) return 1;
  const int32_t current = GetSelectedIndex();
  if (index < 0 || index == current) return 1;
  if (dragStart_ < 0) dragStart_ = current;
  if (!IsMultiSelect())
    source_->MoveItem(current, index);
  else
    MoveSelectedBlock(index - current);
  SetCurrent(index);
  anchor_ = dragCurrent_ = index;
  ScrollToItem(index);
  InvalidateSelf();
  ItemMoved.ExecuteImmediately({nullptr, this, 0, dragStart_, dragCurrent_});
  return 1;
}

int32_t YListBox::HandleKeyDown(YInputEvent& event) {
  const int32_t n = GetCount();
  const int32_t current = GetSelectedIndex();
  const int32_t columns = std::max(columnCount_, 1);
  const int64_t gridRow = current >= 0 ? current / columns : 0;
  const auto to = [&](int64_t wanted) {
    ActivateItem(event, static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(n - 1, wanted))));
    return 1;
  };
  switch (event.keyCode) {
    case kListKeyEnter:
      if (IsMultiSelect()) {
        if (const YListItem* row = GetItem(current)) SetItemSelected(current, !row->IsSelected(), true);
        return 1;
      }
      if (const YListItem* row = GetItem(current); row != nullptr && ShowsCheckBox(*row)) {
        ToggleItemCheck(current, true);
        return 1;
      }
      if (Activated.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0})) return 1;
      return KeyUpRule(event);
    case kListKeyEscape:
      if (!IsMultiSelect()) return KeyUpRule(event);
      SelectAll(false, false);
      return 1;
    case kListKeyPageUp:
      return to(int64_t{current} - int64_t{PageRowsFrom(gridRow, false)} * columns);
    case kListKeyPageDown:
      return to(int64_t{current} + int64_t{PageRowsFrom(gridRow, true)} * columns);
    case kListKeyEnd:
      return to(n - 1);
    case kListKeyHome:
      return to(0);
    case kListKeyLeft:
      return columns >= 2 ? to(int64_t{current} - 1) : 1;
    case kListKeyUp:
      return to(int64_t{current} - columns);
    case kListKeyRight:
      return columns >= 2 ? to(int64_t{current} + 1) : 1;
    case kListKeyDown:
      return to(int64_t{current} + columns);
    case kListKeyDelete:
      return OnDeleteKey() ? 1 : YControl::HandleEvent(event);
    case kListKeyA:
      if (IsMultiSelect() && (event.modifiers & kListModifierCtrl) != 0) {
        SelectAll(true, true);
        return 1;
      }
      return KeyUpRule(event);
    default:
      return KeyUpRule(event);
  }
}

void YListBox::ActivateItem(YInputEvent& event, int32_t index) {
  YListItem* row = GetItem(index);
  if (event.kind == YInputEvent::kLeftRelease || row == nullptr) return;
  bool hooked = false;
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      hooked = row->OnClick(*this) || OnItemClick(index);
      break;
    case YInputEvent::kLeftDoubleClick:
      hooked = row->OnDoubleClick(*this) || OnItemDoubleClick(index);
      break;
    case YInputEvent::kRightPress:
      hooked = row->OnRightClick(*this) || OnItemRightClick(index);
      break;
    default:
      break;
  }
  if (hooked) {
    InvalidateSelf();
    return;
  }
  if (!IsMultiSelect()) {
    Select(index, true);
    return;
  }
  const int32_t current = GetSelectedIndex();
  if ((event.modifiers & kListModifierShift) != 0) {
    for (int32_t i = 0, n = GetCount(); i < n; ++i) source_->GetItem(i).SetSelected(false);
    for (int32_t i = std::min(anchor_, index), last = std::max(anchor_, index); i <= last; ++i)
      SetItemSelected(i, true, false);
    InvalidateItem(index);
    InvalidateItem(current);
    SetCurrent(index);
    PostChange();
    return;
  }
  if ((event.modifiers & kListModifierCtrl) != 0) {
    SetItemSelected(index, !row->IsSelected(), false);
    InvalidateItem(index);
    Select(index, false);
    PostChange();
    return;
  }
  if (index != current) {
    const bool ownWindow = IsWindow() && !HasFlag(YControlFlag::EmbeddedInHost);
    if (!(ownWindow && row->IsSelected())) SelectAll(false, false);
    SetItemSelected(index, true, false);
  } else if (!row->IsSelected()) {
    SelectAll(false, false);
    SetItemSelected(index, true, false);
  } else if (AreAllSelected()) {
    SelectAll(false, false);
  }
  InvalidateItem(index);
  Select(index, false);
  PostChange();
}

void YListBox::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString("controlname")),
                    YVariant(YString(IsMultiSelect() ? "Multi-selection listbox" : "Listbox")));
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
       "checked/unchecked.");
  if ((boxFlags_ & kItemsMovable) != 0)
    line("<control>Left mouse button drag</control> changes the order of items by moving the selected item(s).");
  line("<control>Mouse-wheel</control> scrolls the view.");
  line("<control>Arrow keys</control>, <control>Page Up</control> and <control> Page Down</control> move the "
       "selection.");
  line("<control>Space</control> checks or unchecks the selected item(s).");
  line("<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
  if (IsMultiSelect()) {
    line("<control>Click with Ctrl</control> inverts the items selection state.");
    line("<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
  }
}
