/*
 * Supplies the defaults a row falls back on, the array that holds rows and the plain captioned
 * row. When painting, the list box takes the bits from GetRowState, offers the row its own Paint,
 * and only if that declines asks for colours and caption. The store's ownership flag, fixed at
 * construction, decides whether its destructor and delete methods free the rows.
 */
#include "gui/controls/lists/YListItem.h"

#include <algorithm>
#include <utility>

#include "core/settings/YXMLItem.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/drawers/base/YMeasuringDrawer.h"

// ---- YListItem ----

uint32_t YListItem::GetRowState() const {
  // The mask keeps a larger check value out of the other flags: 5 would otherwise set the enabled
  // bit. A checked, enabled row with a check box gives 1 + 4 + 0x20 = 0x25.
  uint32_t bits = static_cast<uint32_t>(GetCheck()) & kCheckMask;
  if (IsEnabled()) bits |= kEnabled;
  if (IsSelected()) bits |= kSelected;
  // Just these two bits are taken from the stored ones; check, enabled and selected come from the
  // accessors alone.
  return bits | (GetStateBits() & (kFurtherFlag | kHasCheckBox));
}

void YListItem::SetHasCheckBox(bool on) {
  const uint32_t bits = GetStateBits();
  SetStateBits(on ? bits | kHasCheckBox : bits & ~kHasCheckBox);
}

int32_t YListItem::Measure(YListBox& list, int32_t width, uint32_t state) {
  const YCaptionRef caption = GetCaption(list, state);
  if (caption.IsNull()) return 0;
  YMeasuringDrawer measuring(list);
  if (width >= 1) return caption.Get().GetHeightForWidth(caption, measuring.Get(), width, nullptr);
  int32_t w = 0, h = 0;
  caption.Get().GetSize(caption, measuring.Get(), w, h);
  return h;
}

YCaptionRef YListItem::GetCaption(YListBox&, uint32_t) { return YCaptionRef(); }

bool YListItem::GetColors(YListBox&, uint32_t, const YRect&, YColor& fill, YColor& frame) {
  fill = 0;
  frame = 0;
  return false;
}

bool YListItem::Paint(YListBox&, YDrawer&, const YRect&, uint8_t, int32_t) { return false; }
bool YListItem::OnClick(YListBox&) { return false; }
bool YListItem::OnDoubleClick(YListBox&) { return false; }
bool YListItem::OnRightClick(YListBox&) { return false; }

// ---- YListItemStore ----

YListItemStore::~YListItemStore() {
  if (owns_)
    for (YListItem* row : rows_) delete row;
}

void YListItemStore::Add(YListItem* row) { rows_.push_back(row); }

// Finds the row by address, not by content. Even an owning store gives the row up here, so the
// caller must see to its deletion.
void YListItemStore::Remove(const YListItem& row) noexcept {
  const auto found = std::find(rows_.begin(), rows_.end(), &row);
  if (found != rows_.end()) rows_.erase(found);
}

void YListItemStore::DeleteAt(int32_t index) noexcept {
  if (index < 0 || index >= GetCount()) return;
  YListItem* row = rows_[static_cast<size_t>(index)];
  // Erased before the delete, so the store holds no dangling pointer while the row's destructor
  // runs.
  rows_.erase(rows_.begin() + index);
  if (owns_) delete row;
}

void YListItemStore::DeleteAll() noexcept {
  if (owns_)
    for (YListItem* row : rows_) delete row;
  rows_.clear();
  rows_.shrink_to_fit();
}

int32_t YListItemStore::IndexOf(const YListItem& row) const {
  const auto found = std::find(rows_.begin(), rows_.end(), &row);
  return found != rows_.end() ? static_cast<int32_t>(found - rows_.begin()) : -1;
}

bool YListItemStore::MoveItem(int32_t from, int32_t to) {
  const int32_t last = GetCount() - 1;
  // An empty store must leave here, since std::clamp needs an upper bound that is not below the
  // lower one.
  if (last < 0) return true;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  if (from == to) return true;
  YListItem* row = rows_[static_cast<size_t>(from)];
  rows_.erase(rows_.begin() + from);
  // The target counts positions after the removal, so the row ends up exactly at to: moving 0 to 2
  // in A B C D gives B C A D. The erase left a free slot, so the insertion does not reallocate.
  rows_.insert(rows_.begin() + to, row);
  return true;
}

// ---- YPlainListItem ----

YPlainListItem::YPlainListItem() {
  SetHasCheckBox(true);
  // Edit makes the caption: new, and this row's alone (a shared one would be copied first).
  YCaption& caption = caption_.Edit();
  // Combined with the present alignment so that its other bits stay.
  caption.SetAlignment(caption.GetAlignment() | kTextAlignSingleLine);
  caption.SetBoxAlignment(kRowCaptionBox);
}

YPlainListItem::YPlainListItem(YCaptionRef caption, const YString& id) : caption_(std::move(caption)), id_(id) {
  SetHasCheckBox(true);
}

YPlainListItem::~YPlainListItem() {
  // Setting null deletes an owned object and merely forgets a borrowed one.
  SetUserValue(nullptr, YObjectKind::Borrowed);
  SetSecondUserValue(nullptr, YObjectKind::Borrowed);
}

YCaptionRef YPlainListItem::GetCaption(YListBox&, uint32_t) { return caption_; }

void YPlainListItem::SetUserValue(YTaggedObject* value, YObjectKind kind) noexcept {
  // Passing the same object again only changes its kind, so Owned to Borrowed hands it back
  // without deleting it. The test needs the old kind and must stay ahead of the assignments.
  if (userKind_ == YObjectKind::Owned && userValue_ != value) delete userValue_;
  userValue_ = value;
  userKind_ = kind;
}

// The two slots know nothing of each other: one object must not be owned by both, or it would be
// deleted twice.
void YPlainListItem::SetSecondUserValue(YTaggedObject* value, YObjectKind kind) noexcept {
  if (secondKind_ == YObjectKind::Owned && secondValue_ != value) delete secondValue_;
  secondValue_ = value;
  secondKind_ = kind;
}

void YPlainListItem::ReadProperties(YXMLItem& element) {
  static const YHashedName kCheckKey(YString::FromStaticText("check"));
  static const YHashedName kHasCheckBoxKey(YString::FromStaticText("hascheckbox"));
  static const YHashedName kEnabledKey(YString::FromStaticText("enabled"));
  static const YHashedName kSelectedKey(YString::FromStaticText("selected"));
  static const YHashedName kIdKey(YString::FromStaticText("id"));
  caption_.ReadProperties(element);
  // The id the list box's saved state names the row by.
  if (element.HasAttribute(kIdKey)) id_ = element.GetAttribute().ToString();
  // SetCheck keeps the low byte of the number, and GetRowState later passes on just its lowest two
  // bits.
  if (element.HasAttribute(kCheckKey)) SetCheck(element.GetAttribute().ToInt32());
  if (element.HasAttribute(kHasCheckBoxKey)) SetHasCheckBox(element.GetAttribute().ToBool());
  if (element.HasAttribute(kEnabledKey)) SetEnabled(element.GetAttribute().ToBool());
  if (element.HasAttribute(kSelectedKey)) SetSelected(element.GetAttribute().ToBool());
}
