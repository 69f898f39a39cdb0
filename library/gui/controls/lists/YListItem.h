// The rows of list boxes, popup menus, menu bars and tree controls, and the collections that hold
// them: YListItem is one row (its state through the accessors of YListItemState, its measure,
// caption, colours, own painting, id and click hooks), YListItemSource the row collection a list
// box reads, YListItemStore its array form and YPlainListItem the plain row of descriptions.
//
//   auto* rows = new YListItemStore(true);                 // owns its rows
//   auto* row = new YPlainListItem(YCaptionRef(YString("Bass"), kTextAlignVCenter));
//   rows->Add(row);
//   list->SetSource(rows, true);                           // the list box owns the store
//
// Row state bits (GetRowState): 0-1 the check state (0 unchecked, 1 checked, 2 a third state),
// 4 enabled, 8 selected, 0x10 a further flag, 0x20 has a check box. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "model/graph/YListItemState.h"

class YDrawer;
class YListBox;
class YXMLItem;

class YListItem : public YListItemState {
 public:
  static constexpr uint32_t kCheckMask = 0x03;
  static constexpr uint32_t kEnabled = 0x04;
  static constexpr uint32_t kSelected = 0x08;
  static constexpr uint32_t kFurtherFlag = 0x10;
  static constexpr uint32_t kHasCheckBox = 0x20;

  // The composed state bits; an entry answering from elsewhere overrides the accessors.
  uint32_t GetRowState() const;
  // Whether the row shows a check box when its list box has "itemchecks" (state bit 0x20).
  bool HasCheckBox() const { return (GetStateBits() & kHasCheckBox) != 0; }
  void SetHasCheckBox(bool on);
  // The check state is state byte 0, the selected flag state byte 1.
  int32_t GetCheck() const { return GetState(0); }
  void SetCheck(int32_t state) { SetState(0, static_cast<uint8_t>(state)); }
  void SetEnabled(bool on) { SetEnabledState(on ? 1 : 0); }
  bool IsSelected() const { return GetState(1) != 0; }
  void SetSelected(bool on) { SetState(1, on ? 1 : 0); }

  // With a width of 1 or more the height the row needs at that width, else its natural height;
  // the base measures its caption (0 without one).
  virtual int32_t Measure(YListBox& list, int32_t width, uint32_t state);
  // The caption the row shows; none in the base.
  virtual YCaptionRef GetCaption(YListBox& list, uint32_t state);
  // Optional row colours; true: the style paints no row background. The base: false, both transparent.
  virtual bool GetColors(YListBox& list, uint32_t state, const YRect& rectangle, YColor& fill, YColor& frame);
  // The row's own painting; true when it painted itself. The base paints nothing.
  virtual bool Paint(YListBox& list, YDrawer& drawer, const YRect& rectangle, uint8_t paintState, int32_t index);
  // Whether rows carry ids (asked of row 0 only), and the row's id.
  virtual bool HasIds() const { return false; }
  virtual YString GetId() const { return YString(); }
  // Click hooks; true ends the list box's handling of the click.
  virtual bool OnClick(YListBox& list);
  virtual bool OnDoubleClick(YListBox& list);
  virtual bool OnRightClick(YListBox& list);
};

// The row collection a list box reads.
class YListItemSource {
 public:
  YListItemSource() noexcept = default;
  YListItemSource(const YListItemSource&) = delete;
  YListItemSource& operator=(const YListItemSource&) = delete;
  virtual ~YListItemSource() = default;

  // Brings the collection up to date before it is counted.
  virtual void Refresh() {}
  virtual int32_t GetCount() const = 0;
  // No range check: index must lie in 0 .. count - 1.
  virtual YListItem& GetItem(int32_t index) const = 0;
  // -1 when the row is not in the collection.
  virtual int32_t IndexOf(const YListItem& row) const = 0;
  // Takes the row at from out and inserts it at to, both clamped to the rows; always true.
  virtual bool MoveItem(int32_t from, int32_t to) = 0;
};

// Rows in an array, owned or not; owned rows are deleted first to last.
class YListItemStore : public YListItemSource {
 public:
  explicit YListItemStore(bool ownsRows) noexcept : owns_(ownsRows) {}
  ~YListItemStore() override;

  // Appends row (owned from then on when the store owns its rows). Throws std::bad_alloc with the
  // row still the caller's.
  void Add(YListItem* row);
  // Takes row out without deleting it; nothing when it is not here.
  void Remove(const YListItem& row) noexcept;
  bool OwnsRows() const noexcept { return owns_; }
  // The rows in order, for rearranging them in place (GetCount of them).
  YListItem** GetRows() noexcept { return rows_.data(); }
  // Takes the row at index out, deleting it when owned; nothing outside the rows.
  void DeleteAt(int32_t index) noexcept;
  // Takes every row out, deleting the owned ones, and frees the storage.
  void DeleteAll() noexcept;

  int32_t GetCount() const override { return static_cast<int32_t>(rows_.size()); }
  YListItem& GetItem(int32_t index) const override { return *rows_[static_cast<size_t>(index)]; }
  int32_t IndexOf(const YListItem& row) const override;
  bool MoveItem(int32_t from, int32_t to) override;

 private:
  std::vector<YListItem*> rows_;
  bool owns_;
};

// The plain row: a caption, two user values, two numbers and an id; unchecked, enabled, not
// selected, with a check box.
class YPlainListItem : public YListItem {
 public:
  // The box alignment of a row's own caption: "left,center".
  static constexpr uint8_t kRowCaptionBox = 1;

  // A row of its own caption: new, laid out on one line, left and vertically centred (what the
  // list box's "item" reader and the preset lists fill in). Throws std::bad_alloc.
  YPlainListItem();
  // A row showing caption (shared with the caller; null: none).
  explicit YPlainListItem(YCaptionRef caption, const YString& id = YString());
  ~YPlainListItem() override;

  YCaptionRef GetCaption(YListBox& list, uint32_t state) override;
  bool HasIds() const override { return true; }
  YString GetId() const override { return id_; }
  void SetId(const YString& id) { id_ = id; }
  const YCaptionRef& GetOwnCaption() const noexcept { return caption_; }
  // An object of the owner's choice; an owned one (YObjectKind::Owned) is deleted with the row or
  // when replaced.
  void SetUserValue(YTaggedObject* value, YObjectKind kind) noexcept;
  YTaggedObject* GetUserValue() const noexcept { return userValue_; }
  // A second object, owned or not like the first.
  void SetSecondUserValue(YTaggedObject* value, YObjectKind kind) noexcept;
  YTaggedObject* GetSecondUserValue() const noexcept { return secondValue_; }
  // Two numbers of the list's own (index 0 or 1; 0 until set).
  int32_t GetUserNumber(int32_t index) const noexcept { return numbers_[index & 1]; }
  void SetUserNumber(int32_t index, int32_t number) noexcept { numbers_[index & 1] = number; }

  // The caption's attributes (its own copy first), then "check", "hascheckbox", "enabled",
  // "selected" and "id"; absent keys leave the row as it is.
  void ReadProperties(YXMLItem& element);

 private:
  YCaptionRef caption_;
  YObjectKind userKind_ = YObjectKind::Borrowed;
  YTaggedObject* userValue_ = nullptr;
  YObjectKind secondKind_ = YObjectKind::Borrowed;
  YTaggedObject* secondValue_ = nullptr;
  int32_t numbers_[2] = {0, 0};
  YString id_;
};
