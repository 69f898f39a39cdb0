/*
 * Shows the rows of a YListItemSource, owned or borrowed, as a scrolling grid of one or more
 * columns. UpdateItems is the centre of the layout: it refreshes the source, repairs the current
 * index, sets the row height and column count and then fits the scroll bar to them. The current
 * row lives in the selection link, while multi-selection and check marks live in the rows
 * themselves. Changes are announced through the deferred call queue. Saved state names rows by
 * their id, not their index, so it can be matched again after the rows change order.
 */
#include "gui/controls/lists/YListBox.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/style/YStyle.h"

namespace {

// The room a caption needs beside its neighbour when the column count is computed.
constexpr int32_t kColumnGap = 20;

// A missing attribute gives fallback. SaveState leaves out zero marks, so LoadState reads their
// absence as 0.
int32_t ListAttributeInt(const YXMLItem& item, const char* name, int32_t fallback) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString(name)));
  return attribute != nullptr ? attribute->GetValue().ToInt32() : fallback;
}

}  // namespace

YListBox::YListBox(YControlOperations& operations) : YListControl(operations) { ConnectScrollBar(); }

YListBox::YListBox(YControl* parent, const YString& name) : YListControl(parent, name) { ConnectScrollBar(); }

// Shared by both constructors, so a list repaints on scrolling however it was made.
void YListBox::ConnectScrollBar() {
  SetControlType(kControlType);
  GetScrollBar().Changed.AddCallback(this, &YListBox::OnScrolled);
}

YListBox::~YListBox() {
  // No callback may reach the rows while they go.
  DisconnectAll();
  // A borrowed source belongs to someone else and is only forgotten here.
  if ((boxFlags_ & kOwnsSource) != 0) delete source_;
  source_ = nullptr;
}

void YListBox::OnScrolled(const YControlArgs&) { InvalidateSelf(); }

void YListBox::PostChange() { ListChanged.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0}); }

// Handing in the current source again does not delete it; only the ownership bit changes. Neither
// selection nor layout is touched here, so UpdateItems has to run before they match the new rows.
void YListBox::SetSource(YListItemSource* source, bool owns) {
  if (source_ != source && (boxFlags_ & kOwnsSource) != 0) delete source_;
  source_ = source;
  boxFlags_ = owns ? static_cast<uint8_t>(boxFlags_ | kOwnsSource) : static_cast<uint8_t>(boxFlags_ & ~kOwnsSource);
}

// A list without a source counts 0 rows, which is why the row loops below need no null test of
// their own.
int32_t YListBox::GetCount() const { return source_ != nullptr ? source_->GetCount() : 0; }

YListItem* YListBox::GetItem(int32_t index) const {
  return index >= 0 && index < GetCount() ? &source_->GetItem(index) : nullptr;
}

bool YListBox::ShowsCheckBox(const YListItem& row) const { return HasItemChecks() && row.HasCheckBox(); }

// ---- selection ----

void YListBox::Select(const YValueLink<int32_t>& link, bool notify) {
  const int32_t index = link.Get();
  // The index is checked before the link is received, so a link holding an index outside the rows
  // never becomes the selection.
  if (source_ == nullptr || index < 0 || index >= GetCount()) return;
  // When Receive reports false, nothing further happens: no scrolling, no repaint and no event.
  if (!selection_.Receive(link)) return;
  anchor_ = selection_.Get();
  InvalidateSelf();
  ScrollToItem(anchor_);
  if (notify) PostChange();
}

// With multi-selection the current row moves, the marks of all rows are cleared and this one row
// is marked. The inner calls are told not to notify, so the whole change posts a single
// ListChanged.
void YListBox::SetSelected(int32_t index, bool notify) {
  if (!IsMultiSelect()) {
    Select(index, notify);
    return;
  }
  // Tested before any mark is cleared, so a bad index leaves the existing selection as it was.
  if (index < 0 || index >= GetCount()) return;
  Select(index, false);
  for (int32_t i = 0, n = GetCount(); i < n; ++i) source_->GetItem(i).SetSelected(false);
  InvalidateSelf();
  SetItemSelected(index, true, false);
  if (notify) PostChange();
}

// Does nothing in a single-selection list, where GetItem is not even asked, nor when the mark
// already has the wanted value; in neither case is an event posted.
void YListBox::SetItemSelected(int32_t index, bool selected, bool notify) {
  YListItem* row = IsMultiSelect() ? GetItem(index) : nullptr;
  if (row == nullptr || row->IsSelected() == selected) return;
  row->SetSelected(selected);
  InvalidateItem(index);
  if (notify) PostChange();
}

// Disabled rows are marked too, and one event is posted for the whole list, even if no mark
// changed.
void YListBox::SelectAll(bool selected, bool notify) {
  if (!IsMultiSelect()) return;
  for (int32_t i = 0, n = GetCount(); i < n; ++i) source_->GetItem(i).SetSelected(selected);
  if (notify) PostChange();
  InvalidateSelf();
}

// An empty list counts as all selected.
bool YListBox::AreAllSelected() const {
  for (int32_t i = 0, n = GetCount(); i < n; ++i)
    if (!source_->GetItem(i).IsSelected()) return false;
  return true;
}

void YListBox::SetItemCheck(int32_t index, int32_t state, bool notify) {
  YListItem* row = GetItem(index);
  if (row == nullptr || row->GetCheck() == state) return;
  row->SetCheck(state);
  InvalidateItem(index);
  // Unlike ListChanged, this event also carries the row concerned.
  if (notify) CheckChanged.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0, row});
}

// Selected but disabled rows keep their check. SetItemCheck notifies by row, so three rows that
// change post three events.
void YListBox::SetSelectedItemsCheck(int32_t state, bool notify) {
  if (!IsMultiSelect()) return;
  for (int32_t i = 0, n = GetCount(); i < n; ++i) {
    const YListItem& row = source_->GetItem(i);
    if (row.IsSelected() && row.IsEnabled()) SetItemCheck(i, state, notify);
  }
  InvalidateSelf();
}

void YListBox::ToggleItemCheck(int32_t index, bool notify) {
  YListItem* row = GetItem(index);
  if (row == nullptr) return;
  // Any state other than 0 turns into 0. The toggled row sets the state for the whole selection:
  // with selected rows checked 1, 0, 1, toggling the middle one makes all enabled ones 1 instead
  // of inverting each.
  const int32_t state = row->GetCheck() == 0 ? 1 : 0;
  if (IsMultiSelect() && row->IsSelected())
    SetSelectedItemsCheck(state, notify);
  else if (row->IsEnabled())
    SetItemCheck(index, state, notify);
}

uint32_t YListBox::GetItemState(int32_t index) const {
  const YListItem* row = GetItem(index);
  // An index without a row is treated as an enabled row with no other state.
  return row != nullptr ? row->GetRowState() : YListItem::kEnabled;
}

void YListBox::InvalidateItem(int32_t index) {
  YRect rect = GetItemRect(index);
  InvalidateRect(rect);
}

int32_t YListBox::FindItemById(const YString& text) const {
  const int32_t n = GetCount();
  // The first row answers for the whole list on whether rows have ids. An empty text finds
  // nothing, so rows with an empty id cannot be looked up.
  if (text.IsEmpty() || n == 0 || !source_->GetItem(0).HasIds()) return -1;
  // Case is ignored, and among rows with equal ids the first one wins.
  for (int32_t i = 0; i < n; ++i)
    if (source_->GetItem(i).GetId().CompareRangeNoCase(0, text, 0, INT32_MAX) == 0) return i;
  return -1;
}

// ---- layout of the rows ----

int32_t YListBox::AvailableWidth() const noexcept {
  // The right edge is inclusive: left 10 and right 109 give 100 pixels. The sum is made in 64 bits
  // so that extreme edges cannot overflow.
  const int64_t width = int64_t{Content().right} - Content().left + 1;
  // An area not laid out yet counts as unlimited, so captions are not measured as if wrapped into
  // a single pixel.
  return width <= 1 ? INT32_MAX : static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

// Finds one height for the rows. Without a requested height it is that of the tallest row at the
// available width; otherwise it is the larger of the font's line height and the request.
void YListBox::UpdateItemHeight() {
  YStyle& style = GetLayoutStyle();
  int32_t height = 0;
  if (GetRequestedItemHeight() <= 0) {
    if (source_ != nullptr) {
      source_->Refresh();
      const int32_t available = AvailableWidth();
      const int32_t checkArea = 2 * GetCheckBoxMargin() + GetCheckBoxSize();
      const int32_t current = GetSelectedIndex();
      for (int32_t i = 0, n = source_->GetCount(); i < n; ++i) {
        YListItem& row = source_->GetItem(i);
        // The check box takes its margins and size from the caption's room, so a long caption may
        // wrap into more lines and need a taller row.
        const int32_t width = ShowsCheckBox(row) ? available - checkArea : available;
        height = std::max(height, row.Measure(*this, width, i == current ? 1u : 0u));
      }
    }
  } else {
    const YFont* font = GetFont();
    const int32_t line = font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
    // The request is in style units unless the flag says device pixels. A request of 18 at a
    // vertical scale of 1.5 becomes 27, which wins over a line height of 20.
    const int32_t requested = (GetListFlags() & kDevicePixelHeight) != 0 ? GetRequestedItemHeight()
                                                                          : style.ScaleY(GetRequestedItemHeight());
    height = std::max(line, requested);
  }
  // The style's default item height is the lower limit in both cases.
  SetItemHeight(std::max(height, style.ScaleY(style.GetMetric(kMetricDefaultListBoxItemHeight))));
  SetCheckBoxSize(style.ScaleX(style.GetMetric(kMetricListBoxItemCheckBoxSize)));
}

void YListBox::ComputeColumnCount(int32_t count) {
  if (count < 2) {
    columnCount_ = 1;
    return;
  }
  YMeasuringDrawer measuring(*this);
  int32_t widest = 0;
  for (int32_t i = 0; i < count; ++i) {
    YListItem& row = source_->GetItem(i);
    const YCaptionRef caption = row.GetCaption(*this, GetItemState(i));
    if (caption.IsNull()) continue;
    int32_t w = 0, h = 0;
    caption.Get().GetSize(caption, measuring.Get(), w, h);
    widest = std::max(widest, w);
  }
  const int64_t width = std::max<int64_t>(int64_t{Content().right} - Content().left + 1, 0);
  // With 400 pixels and a widest caption of 80, 400 / (80 + 20) gives 4 columns. The clamp keeps
  // at least one column and no more columns than rows, so 3 rows would give 3.
  columnCount_ = static_cast<int32_t>(std::clamp<int64_t>(width / (int64_t{widest} + kColumnGap), 1, count));
}

// The steps depend on each other: the row height and column count must be known before the total
// height, and the total before the scroll range and position.
void YListBox::UpdateItems() {
  YScrollBar& bar = GetScrollBar();
  const bool hides = (bar.GetFlags() & YScrollBar::kHideWhenIdle) != 0;
  if (source_ == nullptr) {
    // Without a source the bar gets a placeholder range and ends up disabled.
    bar.StoreFields(0, 1, 0, 1);
    if (hides)
      bar.SetVisible(true);
    else
      bar.SetEnabled(true);
    bar.InvalidateSelf();
    bar.SetEnabled(false);
  } else {
    source_->Refresh();
    const int32_t count = source_->GetCount();
    if (GetSelectedIndex() < 0) SetCurrent(0);
    // Moves the current index down past disabled rows. If none below is enabled it reaches count,
    // and the next check brings it back to the last row.
    if ((boxFlags_ & kSkipDisabled) != 0)
      while (GetSelectedIndex() >= 0 && GetSelectedIndex() < count && !source_->GetItem(GetSelectedIndex()).IsEnabled())
        SetCurrent(GetSelectedIndex() + 1);
    if (GetSelectedIndex() >= count) SetCurrent(count - 1);
    // An empty list has just been given -1 by the line above; the current index settles at 0.
    if (GetSelectedIndex() < 0) SetCurrent(0);
    UpdateItemHeight();
    if ((boxFlags_ & kComputeColumnCount) != 0) ComputeColumnCount(count);
    const int32_t columns = std::max(columnCount_, 1);
    const int64_t contentWidth = int64_t{Content().right} - Content().left + 1;
    const int64_t contentHeight = int64_t{Content().bottom} - Content().top + 1;
    columnWidth_ = static_cast<int32_t>(std::clamp<int64_t>(contentWidth / columns, INT32_MIN, INT32_MAX));
    // Rounds up so that a partly filled last grid row counts: 10 rows in 3 columns make 4.
    const int64_t rows = (int64_t{count} + columns - 1) / columns;
    const int64_t total = std::min<int64_t>(GetGridRowTop(rows), INT32_MAX);
    int32_t position = bar.GetScrollPosition();
    // A negative bar position is replaced by the saved one if there is one; otherwise the clamp
    // below makes it 0. A valid position is saved for such a later restore.
    if (position < 0) {
      if (bar.GetSavedPosition() >= 0) position = bar.GetSavedPosition();
    } else {
      bar.SetSavedPosition(position);
    }
    // With a total of 500 and 200 visible pixels the page is 200 and the largest position 300, so
    // a position of 350 left from a longer list becomes 300. The page never falls below 1, even
    // for an empty list.
    const int64_t page = std::max<int64_t>(std::min(total, contentHeight), 1);
    position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, std::max<int64_t>(total - page, 0)));
    bar.StoreFields(0, static_cast<int32_t>(total - 1), position, static_cast<int32_t>(page));
    if (hides)
      bar.SetVisible(total > page);
    else
      bar.SetEnabled(total > page);
    bar.InvalidateSelf();
    // If no row is marked, the current one is, without an event, because this is a repair during
    // layout and not a user's choice.
    if (IsMultiSelect() && (boxFlags_ & kKeepOneSelected) != 0 && count > 0) {
      bool any = false;
      for (int32_t i = 0; i < count && !any; ++i) any = source_->GetItem(i).IsSelected();
      if (!any) SetItemSelected(GetSelectedIndex(), true, false);
    }
  }
  // A scroll asked for before the rows had a height is carried out now. The field is reset first
  // because ScrollToItem may set it again.
  if (pendingScroll_ >= 0) {
    const int32_t index = pendingScroll_;
    pendingScroll_ = -1;
    ScrollToItem(index);
  }
  InvalidateSelf();
}

void YListBox::ScrollToItem(int32_t index) {
  const int32_t count = GetCount();
  if (count == 0) return;
  // An index beyond the rows scrolls to the nearest end instead of being refused.
  index = std::clamp(index, 0, count - 1);
  // Without any row height there is no position to compute, so the index waits for UpdateItems. A
  // later request replaces an earlier one.
  if (GetItemHeight() <= 0 && itemHeights_.empty()) {
    pendingScroll_ = index;
    return;
  }
  YScrollBar& bar = GetScrollBar();
  // Scrolling goes by grid rows: index 7 in 3 columns lies in grid row 2.
  const int64_t gridRow = columnCount_ >= 2 ? index / columnCount_ : index;
  const int64_t height = GetGridRowHeight(gridRow);
  const int64_t top = GetGridRowTop(gridRow);
  const int64_t bottom = top + height - 1;
  const int64_t p = bar.GetScrollPosition();
  const int64_t g = bar.GetPage();
  if (!(p <= top && p + g >= bottom)) {
    // A row above the view, or one taller than the page, is aligned at its top: at position 80, a
    // row starting at 40 moves the list to 40. Other rows are brought in at the lower edge.
    const int64_t wanted = g < height || p > top ? top : bottom - g;
    bar.SetPosition(static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX)), true);
  }
  InvalidateSelf();
}

void YListBox::UpdateAppearance() {
  YControl::UpdateAppearance();
  dragStart_ = -1;
  UpdateItems();
}

// ---- description and state ----

void YListBox::ReadProperties(YXMLItem& element) {
  YListControl::ReadProperties(element);
  static const YHashedName kMultiKey(YString::FromStaticText("multiselect"));
  static const YHashedName kOnMoveKey(YString::FromStaticText("selectonmove"));
  static const YHashedName kMovableKey(YString::FromStaticText("itemmovable"));
  static const YHashedName kColumnsKey(YString::FromStaticText("columncount"));
  static const YHashedName kColumnWidthKey(YString::FromStaticText("columnwidth"));
  static const YHashedName kComputeKey(YString::FromStaticText("computecolumncount"));
  static const YHashedName kSelectedKey(YString::FromStaticText("selected"));
  const auto flag = [this](uint8_t bit, bool on) {
    boxFlags_ = on ? static_cast<uint8_t>(boxFlags_ | bit) : static_cast<uint8_t>(boxFlags_ & ~bit);
  };
  // GetAttribute reads the attribute that HasAttribute has just found, so each pair must stay
  // together. Attributes that are absent leave their setting unchanged.
  if (element.HasAttribute(kMultiKey)) flag(kMultiSelect, element.GetAttribute().ToBool());
  if (element.HasAttribute(kOnMoveKey)) flag(kSelectOnMove, element.GetAttribute().ToBool());
  if (element.HasAttribute(kMovableKey)) flag(kItemsMovable, element.GetAttribute().ToBool());
  if (element.HasAttribute(kColumnsKey)) columnCount_ = element.GetAttribute().ToInt32();
  if (element.HasAttribute(kColumnWidthKey)) columnWidth_ = element.GetAttribute().ToInt32();
  if (element.HasAttribute(kComputeKey)) flag(kComputeColumnCount, element.GetAttribute().ToBool());
  // Takes effect only if the rows are already there, since Select refuses an index without a row.
  // ReadDescription therefore applies the attribute again after adding its rows.
  if (element.HasAttribute(kSelectedKey)) Select(element.GetAttribute().ToInt32(), false);
}

void YListBox::ReadDescription(YXMLItem& element) {
  ReadProperties(element);
  // A list without a source gets a store of its own to hold the described rows.
  if (source_ == nullptr) SetSource(new YListItemStore(true), true);
  boxFlags_ |= kOwnsSource;
  // Described rows need a store that keeps them: a source of the owner's own is left alone.
  auto* store = dynamic_cast<YListItemStore*>(source_);
  if (store != nullptr && !store->OwnsRows()) store = nullptr;
  static const YString kItemName(YString::FromStaticText("item"));
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr && store != nullptr; child = child->GetNext()) {
    if (child->GetName().CompareRangeNoCase(0, kItemName, 0, INT32_MAX) != 0) continue;
    auto row = std::make_unique<YPlainListItem>();
    row->ReadProperties(*child);
    store->Add(row.get());
    // Released only after Add has returned, so the row is still freed if Add throws.
    row.release();
  }
  static const YHashedName kSelectedKey(YString::FromStaticText("selected"));
  static const YHashedName kCheckBoxesKey(YString::FromStaticText("checkboxes"));
  if (element.HasAttribute(kSelectedKey)) Select(element.GetAttribute().ToInt32(), false);
  // Only the lowest bit counts: 1 and 3 turn the check boxes on, 0 and 2 turn them off.
  if (element.HasAttribute(kCheckBoxesKey)) SetItemChecks((element.GetAttribute().ToInt32() & 1) != 0);
}

// Writes the current row's id and, where marks are in use, one "item" for each marked row. The
// result tells whether the base class or this list stored something.
bool YListBox::SaveState(YXMLItem& item) {
  const bool stored = YControl::SaveState(item);
  const int32_t n = GetCount();
  if (n == 0 || !source_->GetItem(0).HasIds()) return stored;
  bool wrote = false;
  if (YListItem* current = GetItem(GetSelectedIndex())) {
    const YString id = current->GetId();
    if (!id.IsEmpty()) {
      item.SetAttribute(YHashedName(YString("selected")), YVariant(id));
      wrote = true;
    }
  }
  if (IsMultiSelect() || HasItemChecks()) {
    for (int32_t i = 0; i < n; ++i) {
      const YListItem& row = source_->GetItem(i);
      const YString id = row.GetId();
      const int32_t check = HasItemChecks() ? row.GetCheck() : 0;
      const bool selected = IsMultiSelect() && row.IsSelected();
      // Rows without an id could not be found again, and unmarked rows need no entry because
      // LoadState starts from cleared marks.
      if (id.IsEmpty() || (check == 0 && !selected)) continue;
      YXMLItem& child = item.AppendSubitem(YString("item"));
      child.SetAttribute(YHashedName(YString("id")), YVariant(id));
      if (check != 0) child.SetAttribute(YHashedName(YString("check")), YVariant(check));
      if (selected) child.SetAttribute(YHashedName(YString("selected")), YVariant(int32_t{1}));
      wrote = true;
    }
  }
  return stored || wrote;
}

void YListBox::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  // Marks are cleared before the test for ids, so they are dropped even if nothing can be restored
  // afterwards.
  ClearRowMarks();
  const int32_t n = GetCount();
  if (n == 0 || !source_->GetItem(0).HasIds()) return;
  if (const YXMLAttribute* selected = item.FindAttribute(YHashedName(YString("selected")))) {
    const int32_t index = FindItemById(selected->GetValue().ToString());
    // An id that no longer exists leaves the current row where it is.
    if (index >= 0) Select(index, true);
  }
  if (!IsMultiSelect() && !HasItemChecks()) return;
  for (int32_t i = 0; i < n; ++i) {
    if (HasItemChecks()) SetItemCheck(i, 0, true);
    if (IsMultiSelect()) SetItemSelected(i, false, true);
  }
  static const YString kItemName(YString::FromStaticText("item"));
  for (YXMLItem* child = item.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    if (child->GetName().CompareRangeNoCase(0, kItemName, 0, INT32_MAX) != 0) continue;
    const YXMLAttribute* id = child->FindAttribute(YHashedName(YString("id")));
    // A child without an id looks up the empty text, which gives -1, and is skipped like one whose
    // row is gone.
    const int32_t index = FindItemById(id != nullptr ? id->GetValue().ToString() : YString());
    if (index < 0) continue;
    // A check saved for a row that no longer has a check box is ignored.
    if (HasItemChecks() && source_->GetItem(index).HasCheckBox())
      SetItemCheck(index, ListAttributeInt(*child, "check", 0), true);
    if (IsMultiSelect()) SetItemSelected(index, ListAttributeInt(*child, "selected", 0) != 0, true);
  }
}

// Writes straight to the rows, so it neither posts events nor repaints; that is left to the
// caller.
void YListBox::ClearRowMarks() {
  for (int32_t i = 0, n = GetCount(); i < n; ++i) {
    YListItem& row = source_->GetItem(i);
    row.SetCheck(0);
    row.SetSelected(false);
  }
}
