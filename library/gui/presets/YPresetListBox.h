// YPresetListBox: the preset list of the presets window. A list box over a row store of its own,
// one row per listed preset (its caption, with the heart for a favourite, and the preset element it
// shows), offering a dragged row as an object of kind "preset" so that the folder tree can take it.
//
//   auto* list = new YPresetListBox(splitter, YString("listbox"), window);
//   list->SetRows(listing, named);                 // replaces every row
//   YXMLItem* preset = list->GetSelectedPreset();  // null without a selected row
//
// The window owns the element pointers' freshness: it rebuilds the rows before reading them when
// the store's tree was replaced. GUI thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListItem.h"

class YPresetsWindowControl;
class YXMLItem;
struct YPresetListing;

// One row: the caption and the preset element (owned by the store's tree).
class YPresetListItem : public YPlainListItem {
 public:
  YPresetListItem(YCaptionRef caption, YXMLItem* element) : YPlainListItem(std::move(caption)), element_(element) {}
  YXMLItem* GetElement() const noexcept { return element_; }

 private:
  YXMLItem* element_;
};

class YPresetListBox : public YListBox {
 public:
  YPresetListBox(YControl* parent, const YString& name, YPresetsWindowControl& window);
  ~YPresetListBox() override;

  // The rows of a listing (the heart shown for favourites only with named presets); the old rows go.
  // captions, when given, holds one caption per row, in the rows' order, made by MakeRowCaption.
  void SetRows(const YPresetListing& listing, bool named, const std::vector<YCaptionRef>* captions = nullptr);
  void DeleteAllRows() noexcept;
  // The row at index goes (nothing outside the rows); the rows after it move up.
  void DeleteRow(int32_t index) noexcept;
  // The rows put in the order their presets now have among folder's children, keeping their
  // captions and the selected preset; false (nothing moved) when a row shows a preset of another
  // folder.
  bool OrderRowsAs(const YXMLItem& folder);
  // The row's preset, or null outside the rows.
  YXMLItem* GetRowPreset(int32_t index) const;
  YXMLItem* GetSelectedPreset() const { return GetRowPreset(GetSelectedIndex()); }
  // The first row showing element, or the number of rows when none does.
  int32_t FindRow(const YXMLItem* element) const;
  // A row's caption: the text, with the favourite icon before it for a heart.
  static YCaptionRef MakeRowCaption(const YString& text, bool heart);

  // The columns that fit the content's width, from the widest row the listing measured (the list
  // box's own column count rule, without measuring every row a second time).
  void UpdateColumns();
  void UpdateAppearance() override;

  // The list's end of a drag, then the window puts the tree's folder back and refreshes.
  void DragDropFinished(YControl* target, const YString& data, YPoint point, bool accepted) override;
  // A double-click on a row loads it.
  bool OnItemDoubleClick(int32_t index) override;

 private:
  YListItemStore& Rows() const noexcept;

  YPresetsWindowControl& window_;
  int32_t widestRow_ = 0;
};
