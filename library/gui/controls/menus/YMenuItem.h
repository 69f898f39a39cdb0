// YMenuItem: one row of a popup menu and of the other lists of formatted-text rows: a caption laid
// out as an icon cell and a text cell, the value the menu reports when the row is chosen, an optional
// sub-menu (owned or not), the list-row state and an event posted when the row is chosen.
//
//   auto* row = new YMenuItem(YString("Open"), YString("Loads a preset."), FindStandardIcon(YString("Open")), 7);
//   row->chosen.AddCallback(&editor, &YEditor::OnOpenChosen);   // posted: runs at the next flush
//   menu.AppendItem(row);                                        // the menu owns it from now on
//
// A new row is enabled, unselected and unchecked and has a check box (state 36). The icon cell is
// as wide as the widest standard icon whether the row has an icon or not, so the titles of a menu
// line up. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/YTaggedEntries.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YListItem.h"

class YFormattedText;
class YMenuItem;
class YPopupMenu;

// The mark-up of a single-text row: the icon cell (empty for kNoIcon and for a number that names no
// standard icon), then the text with its XML special characters as entities, after "<b>" when bold.
[[nodiscard]] YString MakeMenuItemRowMarkup(const YString& text, int32_t icon, bool bold);
// A new caption showing document, which it owns from now on (null: a caption without a document).
[[nodiscard]] YCaptionRef MakeControlCaption(std::unique_ptr<YFormattedText> document);

// Argument of a row's chosen event (24 bytes).
struct YMenuItemChosenArgs {
  void* queue;  // reserved for the event
  YMenuItem* item;
  int64_t reserved;
};

class YMenuItem : public YEventReceiver, public YListItem {
 public:
  static constexpr int32_t kNoIcon = -1;
  static constexpr int32_t kSlotCount = 8;

  // An empty row of value 0; InitFromText or InitFromCaption gives it its picture.
  YMenuItem();
  // The two-cell row: icon (kNoIcon or a standard icon number, 0 to 137), the title shown bold and
  // literally, the description as mark-up in a second paragraph at half opacity. Mark-up the parser
  // refuses throws its YException.
  YMenuItem(const YString& text, const YString& description, int32_t icon, int64_t value);
  // The same row appended to menu, which owns it once the constructor returns (built with new).
  YMenuItem(YPopupMenu& menu, const YString& text, const YString& description, int32_t icon, int64_t value);
  // The owned sub-menu goes first, then the slots, the chosen event (pending calls dropped), the caption.
  ~YMenuItem() override;

  // The single-text row: the icon cell and the title (bold when asked), value as given.
  void InitFromText(const YString& text, int32_t icon, int64_t value, bool bold);
  // Any caption of the caller's, shared.
  void InitFromCaption(YCaptionRef caption, int64_t value);

  int64_t GetValue() const noexcept { return value_; }
  void SetValue(int64_t value) noexcept { value_ = value; }
  YPopupMenu* GetSubmenu() const noexcept { return submenu_; }
  bool OwnsSubmenu() const noexcept { return ownsSubmenu_; }
  // Replaces the sub-menu; one owned before is deleted (unless it is submenu itself).
  void SetSubmenu(YPopupMenu* submenu, bool owns) noexcept;
  // Whether the row was made with an icon (a standard icon number that names one).
  bool HasIcon() const noexcept { return hasIcon_; }
  // A row made by the constructors or InitFromText keeps its icon cell, or drops it (a menu without
  // any icon does so for all its rows); a caption given by InitFromCaption or edited since is left
  // as it is.
  void SetIconCellShown(bool shown);
  const YCaptionRef& GetOwnCaption() const noexcept { return caption_; }
  YCaptionRef& EditCaption() noexcept {
    builtCaption_ = nullptr;  // the caller's from now on: SetIconCellShown leaves it alone
    return caption_;
  }
  YTaggedEntries<kSlotCount>& GetSlots() noexcept { return slots_; }

  // The order of this row against other when a list is sorted: negative, 0 or positive. The base
  // compares the row texts (GetText, else the caption's text, else its document's title) with
  // CompareRangeNoCase over their whole length; a row that cannot give its text compares equal.
  // Overrides must not throw.
  virtual int32_t CompareWithItem(const YMenuItem& other) const noexcept;

  // The caption's natural height for list, whatever width and state are offered.
  int32_t Measure(YListBox& list, int32_t width, uint32_t state) override;
  YCaptionRef GetCaption(YListBox& list, uint32_t state) override;

  // Declared in the order the row lets go of them backwards: slots, event, caption.
 private:
  YCaptionRef caption_;

 public:
  YEvent<YMenuItemChosenArgs> chosen;

 private:
  void SetRowParts(const YString& iconCell, const YString& body);

  int64_t value_ = 0;
  // The parts of a row the row built itself (empty for a caller's caption and for a single-text
  // row, which keeps its title below), so it can drop its icon cell later; builtCaption_ tells
  // whether the caption is still that one.
  YString iconCell_;
  YString rowBody_;
  const YCaption* builtCaption_ = nullptr;
  // A single-text row's title, icon and weight (InitFromText), from which its caption is copied.
  YString title_;
  int32_t iconNumber_ = kNoIcon;
  bool bold_ = false;
  bool textRow_ = false;
  bool hasIcon_ = false;
  bool iconCellShown_ = true;
  YPopupMenu* submenu_ = nullptr;
  bool ownsSubmenu_ = false;
  YTaggedEntries<kSlotCount> slots_;
};

// A row made from a plain text, which it keeps beside its plain caption (the combo edit's rows).
class YTextMenuItem : public YMenuItem {
 public:
  YTextMenuItem(const YString& text, int64_t value);
  YString GetText() const override { return text_; }

 private:
  YString text_;
};

// Sorts count row pointers stably by each row's CompareWithItem (the left row asked about the right
// one): equal rows keep their order. Nothing moves for fewer than two rows.
void SortListItems(YMenuItem** items, int32_t count) noexcept;

// The rows of a popup menu: an array of menu rows, owned or not.
class YMenuItemStore : public YListItemSource {
 public:
  explicit YMenuItemStore(bool ownsRows) noexcept : owns_(ownsRows) {}
  ~YMenuItemStore() override;

  // Appends row (owned from then on when the store owns its rows). Throws std::bad_alloc with the
  // row still the caller's.
  void Add(YMenuItem* row) { rows_.push_back(row); }
  bool OwnsRows() const noexcept { return owns_; }
  // Deletes the rows it owns and empties the store.
  void Clear() noexcept;
  YMenuItem& GetMenuItem(int32_t index) const { return *rows_[static_cast<size_t>(index)]; }

  int32_t GetCount() const override { return static_cast<int32_t>(rows_.size()); }
  YListItem& GetItem(int32_t index) const override { return GetMenuItem(index); }
  int32_t IndexOf(const YListItem& row) const override;
  bool MoveItem(int32_t from, int32_t to) override;

 private:
  std::vector<YMenuItem*> rows_;
  bool owns_;
};
