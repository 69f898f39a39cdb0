#include "gui/controls/menus/YMenuItem.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/containers/YMergeSort.h"
#include "core/containers/YStringArray.h"
#include "core/settings/YXMLEntityTable.h"
#include "core/text/YFormat.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/captions/YStandardIcons.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/text/YFormattedText.h"

namespace {

// A row is the icon cell, as wide for every row so that rows with and without icons align their
// titles, then its body. A menu whose rows have no icon at all drops the cell from each of them.
constexpr const char* kRowStart = "<tr padding=0 cellspaces=0 height=100%>";
constexpr const char* kIconCellStart =
    "<td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3><center>";
constexpr const char* kIconCellEnd = "</center></td>";
constexpr const char* kRowEnd = "</td></tr>";
// The title and, only when there is one, the description as a second paragraph.
constexpr const char* kTitledBody = "<td valign=center autosize=1><left><b>{0}</b><p><alpha value=128>{1}";
constexpr const char* kTitleOnlyBody = "<td valign=center autosize=1><left><b>{0}</b>";
constexpr const char* kTextBody = "<td valign=center><left>{0}";

YString RowMarkup(const YString& iconCell, bool withIconCell, const YString& body) {
  YString markup(kRowStart);
  if (withIconCell) markup += YString(kIconCellStart) + iconCell + YString(kIconCellEnd);
  return markup + body + YString(kRowEnd);
}

bool NamesStandardIcon(int32_t icon) noexcept {
  if (icon < 0 || icon >= kStandardIconCount) return false;
  const char* name = GetStandardIconName(icon);
  return name != nullptr && *name != '\0';
}

// An icon number that names no standard icon gives an empty cell, as -1 does: an image element
// without a name would only be refused by the mark-up parser.
YString IconCell(int32_t icon) {
  if (!NamesStandardIcon(icon)) return YString();
  const char* name = GetStandardIconName(icon);
  YFormat cell("<img icon={0} align=center valign=center>");
  cell.AddString(YString(name));
  return cell.GetResult();
}

YCaptionRef DocumentCaption(std::unique_ptr<YFormattedText> document) {
  YCaptionRef caption;
  YCaption& edited = caption.Edit();
  edited.SetRichText(std::move(document));
  edited.SetBorders(0, 0);
  return caption;
}

YCaptionRef RowCaption(const YString& markup) {
  auto document = std::make_unique<YFormattedText>(false);
  document->SetMarkup(markup);
  return DocumentCaption(std::move(document));
}

YCaptionRef TextRowCaption(int32_t icon, bool withIconCell, const YString& text, bool bold);

}  // namespace

YMenuItem::YMenuItem() { SetHasCheckBox(true); }

YMenuItem::YMenuItem(const YString& text, const YString& description, int32_t icon, int64_t value) : value_(value) {
  SetHasCheckBox(true);
  YFormat body(description.IsEmpty() ? kTitleOnlyBody : kTitledBody);
  body.AddString(EscapeXMLText(text));
  if (!description.IsEmpty()) body.AddString(description);
  SetRowParts(IconCell(icon), body.GetResult());
}

void YMenuItem::SetRowParts(const YString& iconCell, const YString& body) {
  YCaptionRef caption = RowCaption(RowMarkup(iconCell, true, body));
  iconCell_ = iconCell;
  rowBody_ = body;
  title_ = YString();
  textRow_ = false;
  hasIcon_ = !iconCell.IsEmpty();
  iconCellShown_ = true;
  caption_ = std::move(caption);
  builtCaption_ = &caption_.Get();
}

void YMenuItem::SetIconCellShown(bool shown) {
  // Only a caption the row built itself, and nobody edited since, is rebuilt.
  if (shown == iconCellShown_ || (!textRow_ && rowBody_.IsEmpty()) || caption_.IsNull() ||
      &caption_.Get() != builtCaption_)
    return;
  caption_ = textRow_ ? TextRowCaption(iconNumber_, shown, title_, bold_) : RowCaption(RowMarkup(iconCell_, shown, rowBody_));
  iconCellShown_ = shown;
  builtCaption_ = &caption_.Get();
}

YMenuItem::YMenuItem(YPopupMenu& menu, const YString& text, const YString& description, int32_t icon, int64_t value)
    : YMenuItem(text, description, icon, value) {
  // The last step: when it throws, the new-expression frees the row and the menu never held it.
  menu.AppendItem(this);
}

YMenuItem::~YMenuItem() { SetSubmenu(nullptr, false); }

namespace {

YString TextRowBody(const YString& text, bool bold) {
  YString title = EscapeXMLText(text);
  // The bold run ends with the row's cell: no closing tag is needed.
  if (bold) title = YString("<b>") + title;
  YFormat body(kTextBody);
  body.AddString(title);
  return body.GetResult();
}

}  // namespace

namespace {

// Single-text rows differ only in their title, and a menu may hold hundreds of them: the row's
// mark-up is read once per icon, bold and cell setting, and each row takes a copy of that document
// with its own title in place of the placeholder.
constexpr const char* kTitlePlaceholder = "X";

// Whether the reader would hand text back as it is: no blank but single spaces between words
// (it folds and trims blanks), nothing the entities stand for, and far inside any reading limit.
bool ReadsBackUnchanged(const YString& text) noexcept {
  const int32_t length = text.Length();
  if (length == 0 || length > 1024) return false;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = text.At(i);
    if (c < 32 || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || (c >= 0xD800 && c <= 0xDFFF))
      return false;
    if (c == 32 && (i == 0 || i == length - 1 || text.At(i - 1) == 32)) return false;
  }
  return true;
}

struct TextRowPrototype {
  std::unique_ptr<YFormattedText> document;
  std::vector<int32_t> path;  // child indexes from the document down to the title's paragraph
  int32_t run = -1;           // the run holding the placeholder; -1: the row is read as mark-up
};

// The run whose whole text is the placeholder, below item; path is left pointing at its paragraph.
bool FindPlaceholder(const YFormattedTextItem& item, std::vector<int32_t>& path, int32_t& run) {
  if (const auto* paragraph = dynamic_cast<const YFormattedTextParagraph*>(&item)) {
    const std::vector<YFormattedTextRun>& runs = paragraph->GetRuns();
    for (size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].element == nullptr && runs[i].text == YString(kTitlePlaceholder)) {
        run = static_cast<int32_t>(i);
        return true;
      }
    }
    return false;
  }
  if (const auto* block = dynamic_cast<const YFormattedTextBlock*>(&item)) {
    for (int32_t i = 0; i < block->GetChildCount(); ++i) {
      path.push_back(i);
      if (FindPlaceholder(block->GetChild(i), path, run)) return true;
      path.pop_back();
    }
  }
  return false;
}

const TextRowPrototype& PrototypeFor(int32_t icon, bool bold, bool withIconCell);

// The row's caption: a copy of its prototype when the title reads back unchanged, else its mark-up read.
YCaptionRef TextRowCaption(int32_t icon, bool withIconCell, const YString& text, bool bold) {
  if (ReadsBackUnchanged(text)) {
    const TextRowPrototype& prototype = PrototypeFor(icon, bold, withIconCell);
    if (prototype.run >= 0) {
      auto document = std::make_unique<YFormattedText>(*prototype.document);
      YFormattedTextItem* item = document.get();
      for (const int32_t index : prototype.path) item = &static_cast<YFormattedTextBlock*>(item)->GetChild(index);
      static_cast<YFormattedTextParagraph*>(item)->GetRuns()[static_cast<size_t>(prototype.run)].text = text;
      return DocumentCaption(std::move(document));
    }
  }
  return RowCaption(RowMarkup(IconCell(icon), withIconCell, TextRowBody(text, bold)));
}

}  // namespace

YString MakeMenuItemRowMarkup(const YString& text, int32_t icon, bool bold) {
  return RowMarkup(IconCell(icon), true, TextRowBody(text, bold));
}

YCaptionRef MakeControlCaption(std::unique_ptr<YFormattedText> document) {
  YCaptionRef caption;
  caption.Edit().SetRichText(std::move(document));
  return caption;
}

namespace {

const TextRowPrototype& PrototypeFor(int32_t icon, bool bold, bool withIconCell) {
  // One slot per icon (and none), bold and cell setting; GUI thread only, as the rows.
  static std::vector<TextRowPrototype> prototypes(static_cast<size_t>(kStandardIconCount + 1) * 4);
  const int32_t iconSlot = icon >= 0 && icon < kStandardIconCount ? icon + 1 : 0;
  TextRowPrototype& prototype = prototypes[static_cast<size_t>(iconSlot * 4 + (bold ? 2 : 0) + (withIconCell ? 1 : 0))];
  if (prototype.document == nullptr) {
    auto document = std::make_unique<YFormattedText>(false);
    document->SetMarkup(RowMarkup(IconCell(icon), withIconCell, TextRowBody(YString(kTitlePlaceholder), bold)));
    std::vector<int32_t> path;
    int32_t run = -1;
    if (FindPlaceholder(*document, path, run)) {
      prototype.path = std::move(path);
      prototype.run = run;
    }
    prototype.document = std::move(document);
  }
  return prototype;
}

}  // namespace

void YMenuItem::InitFromText(const YString& text, int32_t icon, int64_t value, bool bold) {
  YCaptionRef caption = TextRowCaption(icon, true, text, bold);
  // The row's parts are its title, icon and weight: no mark-up is kept.
  iconCell_ = rowBody_ = YString();
  hasIcon_ = NamesStandardIcon(icon);
  iconCellShown_ = true;
  caption_ = std::move(caption);
  builtCaption_ = &caption_.Get();
  title_ = text;
  iconNumber_ = icon;
  bold_ = bold;
  textRow_ = true;
  value_ = value;
}

void YMenuItem::InitFromCaption(YCaptionRef caption, int64_t value) {
  caption_ = std::move(caption);
  iconCell_ = rowBody_ = title_ = YString();
  textRow_ = false;
  hasIcon_ = false;
  iconCellShown_ = true;
  builtCaption_ = nullptr;
  value_ = value;
}

void YMenuItem::SetSubmenu(YPopupMenu* submenu, bool owns) noexcept {
  YPopupMenu* previous = submenu_;
  const bool ownedBefore = ownsSubmenu_;
  submenu_ = submenu;
  ownsSubmenu_ = submenu != nullptr && owns;
  if (ownedBefore && previous != submenu) delete previous;
}

int32_t YMenuItem::Measure(YListBox& list, int32_t, uint32_t) {
  if (caption_.IsNull()) return 0;
  YMeasuringDrawer measuring(list);
  int32_t width = 0, height = 0;
  caption_.Get().GetSize(caption_, measuring.Get(), width, height);
  return height;
}

YCaptionRef YMenuItem::GetCaption(YListBox&, uint32_t) { return caption_; }

YTextMenuItem::YTextMenuItem(const YString& text, int64_t value) : text_(text) {
  InitFromCaption(YCaptionRef(text, kTextAlignVCenter | kTextAlignSingleLine), value);
}

void YMenuItemStore::Clear() noexcept {
  if (owns_)
    for (YMenuItem* row : rows_) delete row;
  rows_.clear();
}

YMenuItemStore::~YMenuItemStore() {
  if (owns_)
    for (YMenuItem* row : rows_) delete row;
}

int32_t YMenuItemStore::IndexOf(const YListItem& row) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (static_cast<const YListItem*>(rows_[i]) == &row) return static_cast<int32_t>(i);
  return -1;
}

bool YMenuItemStore::MoveItem(int32_t from, int32_t to) {
  const int32_t last = GetCount() - 1;
  if (last < 0) return true;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  if (from == to) return true;
  YMenuItem* row = rows_[static_cast<size_t>(from)];
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, row);
  return true;
}

namespace {

// The text of the first paragraph of a formatted block, depth first, that shows more than blanks:
// in a two-cell row the icon cell holds only a blank (or nothing), so this is the title.
YString FirstShownText(const YFormattedTextItem& item) {
  if (const auto* paragraph = dynamic_cast<const YFormattedTextParagraph*>(&item)) {
    YString text = paragraph->GetText();
    for (int32_t i = 0; i < text.Length(); ++i)
      if (text.At(i) > 32) return text;
    return YString();
  }
  if (const auto* block = dynamic_cast<const YFormattedTextBlock*>(&item)) {
    for (int32_t i = 0; i < block->GetChildCount(); ++i) {
      YString text = FirstShownText(block->GetChild(i));
      if (!text.IsEmpty()) return text;
    }
  }
  return YString();
}

// The row's own text, else its caption's plain text, else the title of its formatted document.
YString RowText(const YMenuItem& item) {
  YString text = item.GetText();
  if (!text.IsEmpty()) return text;
  const YCaptionRef& caption = item.GetOwnCaption();
  text = caption.GetText();
  if (!text.IsEmpty() || caption.IsNull() || caption.Get().GetRichText() == nullptr) return text;
  return FirstShownText(*caption.Get().GetRichText());
}

}  // namespace

int32_t YMenuItem::CompareWithItem(const YMenuItem& other) const noexcept {
  try {
    return CompareStringsFolded(RowText(*this), RowText(other));
  } catch (...) {
    // A text that cannot be had (no memory) leaves the pair in its order; a sort must not stop
    // half-way with rows in flight.
    return 0;
  }
}

void SortListItems(YMenuItem** items, int32_t count) noexcept {
  MergeSortArray(items, count, [](const YMenuItem* right, const YMenuItem* left) { return left->CompareWithItem(*right) > 0; });
}

