/*
 * Shows a preset listing as rows that each pair a caption with a pointer to the preset's element.
 * Lookups, reordering and selection go by that pointer rather than by caption text, so it has to
 * be current whenever rows are read. Rows live in a store the constructor installs, and SetRows
 * also records the widest row, from which UpdateColumns derives the column count. Finished drags
 * and double-clicks are passed on to the window.
 */
#include "gui/presets/YPresetListBox.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YPresetFolderTree.h"
#include "gui/presets/YPresetsWindowControl.h"
#include "model/presets/YPresetListing.h"

YPresetListBox::YPresetListBox(YControl* parent, const YString& name, YPresetsWindowControl& window)
    : YListBox(parent, name), window_(window) {
  SetSource(new YListItemStore(true), true);
  // A row dragged out of the list is a preset for the folder tree.
  SetBoxFlags(static_cast<uint8_t>(GetBoxFlags() | kDragSource));
  SetDragValue(YVariant(YPresetFolderTree::PresetDragKind()));
}

YPresetListBox::~YPresetListBox() = default;

// The cast relies on the source the constructor set; putting in a source of another type would
// break every row function here.
YListItemStore& YPresetListBox::Rows() const noexcept { return *static_cast<YListItemStore*>(GetSource()); }

YCaptionRef YPresetListBox::MakeRowCaption(const YString& text, bool heart) {
  if (heart) return MakeIconCaption(text, kPresetFavouriteIcon, 1);
  return YCaptionRef(text, kTextAlignVCenter);
}

void YPresetListBox::SetRows(const YPresetListing& listing, bool named, const std::vector<YCaptionRef>* captions) {
  DeleteAllRows();
  YListItemStore& rows = Rows();
  for (size_t i = 0; i < listing.rows.size(); ++i) {
    const YPresetRow& row = listing.rows[i];
    // A captions list shorter than the listing is accepted: the remaining rows get captions made
    // here.
    YCaptionRef caption = captions != nullptr && i < captions->size()
                              ? (*captions)[i]
                              : MakeRowCaption(row.caption, named && row.favourite);
    auto item = std::make_unique<YPresetListItem>(std::move(caption), row.element);
    rows.Add(item.get());
    // Released only after Add has returned, so the item is still freed if Add throws.
    item.release();
  }
  SetColumnWidth(listing.columnWidth);
  // The listing's column width is the widest row + 10.
  widestRow_ = listing.columnWidth - 10;
}

void YPresetListBox::UpdateColumns() {
  // The list box's gap between columns.
  constexpr int64_t kColumnGap = 20;
  // Turns off the base's own column count, which would otherwise compete with the one set here.
  SetBoxFlags(static_cast<uint8_t>(GetBoxFlags() & ~kComputeColumnCount));
  const int32_t count = GetCount();
  const YRect& content = GetChildArea();
  const int64_t width = std::max<int64_t>(int64_t{content.right} - content.left + 1, 0);
  // With content from 0 to 619 the width is 620; a widest row of 100 gives 620 / 120 = 5 columns,
  // and 3 rows cut that to 3. The test for fewer than two rows also keeps the upper bound of clamp
  // from falling below 1.
  SetColumnCount(count < 2 ? 1 : static_cast<int32_t>(std::clamp<int64_t>(width / (widestRow_ + kColumnGap), 1, count)));
}

void YPresetListBox::UpdateAppearance() {
  // Gives the base layout a count to start from, based on the old width; the second call corrects
  // it if the layout changed the content area.
  UpdateColumns();
  YListBox::UpdateAppearance();
  // The content's width is known now.
  UpdateColumns();
  UpdateItems();
}

void YPresetListBox::DeleteAllRows() noexcept { Rows().DeleteAll(); }

bool YPresetListBox::OrderRowsAs(const YXMLItem& folder) {
  std::unordered_map<const YXMLItem*, int32_t> position;
  int32_t at = 0;
  for (const YXMLItem* child = folder.GetFirstSubitem(); child != nullptr; child = child->GetNext()) position[child] = at++;
  YListItemStore& rows = Rows();
  const int32_t count = rows.GetCount();
  // Every row is checked before anything moves, so a false result leaves the order as it was. A
  // row without a preset fails here too.
  for (int32_t i = 0; i < count; ++i)
    if (position.find(GetRowPreset(i)) == position.end()) return false;
  // Remembered as an element because the selected index would point at another preset after the
  // sort.
  YXMLItem* selected = GetSelectedPreset();
  YListItem** first = rows.GetRows();
  // Sorts the store's pointer array in place, so the items and their captions survive. For
  // children A, B, C the rows C, A become A, C. The lookups cannot insert, as every row's element
  // was found above.
  std::stable_sort(first, first + count, [&](const YListItem* a, const YListItem* b) {
    return position[static_cast<const YPresetListItem*>(a)->GetElement()] <
           position[static_cast<const YPresetListItem*>(b)->GetElement()];
  });
  if (selected != nullptr) Select(FindRow(selected), false);
  return true;
}

void YPresetListBox::DeleteRow(int32_t index) noexcept {
  if (index < 0 || index >= GetCount()) return;
  Rows().DeleteAt(index);
}

YXMLItem* YPresetListBox::GetRowPreset(int32_t index) const {
  // GetSelectedPreset depends on this check to return null when no row is selected.
  if (index < 0 || index >= GetCount()) return nullptr;
  return static_cast<YPresetListItem&>(Rows().GetItem(index)).GetElement();
}

int32_t YPresetListBox::FindRow(const YXMLItem* element) const {
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i)
    if (GetRowPreset(i) == element) return i;
  // GetRowPreset and DeleteRow both accept this out-of-range index, giving null and doing nothing.
  return n;
}

void YPresetListBox::DragDropFinished(YControl* target, const YString& data, YPoint point, bool accepted) {
  YListBox::DragDropFinished(target, data, point, accepted);
  window_.OnListDragFinished(accepted);
}

bool YPresetListBox::OnItemDoubleClick(int32_t index) {
  // LoadSelectedPreset takes no index, so the selection has to be on the clicked row first.
  if (index != GetSelectedIndex()) Select(index, false);
  window_.LoadSelectedPreset();
  return true;
}
