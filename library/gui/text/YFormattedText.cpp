/*
 * Turns markup into a tree of paragraphs, rows, cells and block elements. SetMarkup resets the
 * parse state, then the XML reader feeds OnElement and OnText. Style tags move stacks whose tops
 * are copied into text runs, while structure tags move currentBlock_ and currentParagraph_, plain
 * pointers into the tree the document owns. No block open means that text is dropped, and then no
 * paragraph is open either; the handlers rely on that pair. Tags that are not built in are looked
 * up among the recorded tag sets and replayed through OnElement.
 */
#include "gui/text/YFormattedText.h"

#include <algorithm>

#include "core/font/YTextLayout.h"
#include "core/system/YException.h"
#include "core/text/YKeywordSets.h"

namespace {

// The last attribute of that name, or null.
const YXMLAttribute* LastAttribute(const YXMLAttributeList& attributes, const char* name) {
  // The walk goes on past a match, so of duplicates the later one wins, as in the attribute loops
  // below where each match overwrites the one before.
  const YXMLAttribute* found = nullptr;
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext())
    if (IsFormattedTextName(*a, name)) found = a;
  return found;
}

// The bottom entry is the default BeginParse put there. Keeping it lets an end tag without a start
// do nothing, and keeps back() valid in TakeStackTops.
template <typename T>
void PopKeepingBottom(std::vector<T>& stack) {
  if (stack.size() > 1) stack.pop_back();
}

// The tag table, in the order its names are tried.
enum class YTag : uint8_t {
  kFont, kColour, kCi, kC, kAlpha, kAlignment, kParagraph, kHeader, kRow, kCell, kImage, kLine, kRectangle,
  kIndicator, kListItem, kSpacer
};
// The argument is the font number for fonts and headers, the colour kind for colours and the
// alignment for alignment tags. The other tags carry 0, which nobody reads.
struct YTagEntry {
  const char* name;
  YTag tag;
  int32_t argument;
};
// The lookup takes the first entry that matches. header1 and l1 share font 4, header2 and l2 share
// font 5: a header is that font plus paragraph breaks.
constexpr YTagEntry kTags[] = {
    {"b", YTag::kFont, 1},           {"i", YTag::kFont, 2},         {"s", YTag::kFont, 3},
    {"l1", YTag::kFont, 4},          {"l2", YTag::kFont, 5},        {"l3", YTag::kFont, 6},
    {"l4", YTag::kFont, 7},          {"normal", YTag::kFont, 0},    {"cd", YTag::kColour, 0},
    {"cred", YTag::kColour, 2},      {"cgreen", YTag::kColour, 3},  {"cblue", YTag::kColour, 4},
    {"ci", YTag::kCi, 0},            {"c", YTag::kC, 0},            {"alpha", YTag::kAlpha, 0},
    {"left", YTag::kAlignment, 0},   {"center", YTag::kAlignment, 1}, {"right", YTag::kAlignment, 2},
    {"justify", YTag::kAlignment, 3}, {"p", YTag::kParagraph, 0},   {"header1", YTag::kHeader, 4},
    {"header2", YTag::kHeader, 5},   {"tr", YTag::kRow, 0},         {"td", YTag::kCell, 0},
    {"img", YTag::kImage, 0},        {"hline", YTag::kLine, 0},     {"rectangle", YTag::kRectangle, 0},
    {"indicator", YTag::kIndicator, 0}, {"li", YTag::kListItem, 0}, {"spacer", YTag::kSpacer, 0},
};

}  // namespace

// ---- block ----

YFormattedTextBlock::YFormattedTextBlock(const YFormattedTextBlock& other) : YFormattedTextItem(other) {
  // Children are owned singly, so a copy clones each one through its virtual Clone, which keeps
  // its real type and the order.
  children_.reserve(other.children_.size());
  for (const auto& child : other.children_) children_.push_back(child->Clone());
}

std::unique_ptr<YFormattedTextItem> YFormattedTextBlock::Clone() const {
  return std::make_unique<YFormattedTextBlock>(*this);
}

void YFormattedTextBlock::AddChild(std::unique_ptr<YFormattedTextItem> child) { children_.push_back(std::move(child)); }

void YFormattedTextBlock::ReadFillAttributes(const YXMLAttributeList& attributes) {
  ReadFillAttributesOf(*this, attributes);
}

// Works on any item, not just blocks, so that paragraphs, which have no children to read for,
// share it with cells.
void YFormattedTextBlock::ReadFillAttributesOf(YFormattedTextItem& item, const YXMLAttributeList& attributes) {
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "invert")) {
      item.invert = ReadFormattedDecimal(a->GetValue()) != 0 ? 1 : 0;
    } else if (IsFormattedTextName(*a, "fillalpha")) {
      item.fillAlpha = ReadFormattedHexByte(a->GetValue());
    } else if (IsFormattedTextName(*a, "fill")) {
      item.fill = ReadFormattedColor(a->GetValue());
    }
  }
}

// ---- run and paragraph ----

YFormattedTextRun::YFormattedTextRun(const YFormattedTextRun& other)
    : element(other.element != nullptr ? std::make_unique<YFormattedTextImage>(*other.element) : nullptr),
      text(other.text),
      font(other.font),
      colourKind(other.colourKind),
      colour(other.colour),
      alpha(other.alpha),
      ci(other.ci) {}

// The temporary makes the deep copy of the element first, then is moved in, so a copy that throws
// leaves this run as it was. It needs the move assignment: without one this line would call itself
// for ever.
YFormattedTextRun& YFormattedTextRun::operator=(const YFormattedTextRun& other) {
  if (this != &other) *this = YFormattedTextRun(other);
  return *this;
}

// A paragraph starts with one empty run, not none: StartParagraph, OnText and UpdateRunAttributes
// call front() or back() on the runs without a check.
YFormattedTextParagraph::YFormattedTextParagraph(uint8_t flags) : runs_(1), flags_(flags) {}

YFormattedTextParagraph::YFormattedTextParagraph(const YString& text) : runs_(1) { runs_.front().text = text; }

std::unique_ptr<YFormattedTextItem> YFormattedTextParagraph::Clone() const {
  return std::make_unique<YFormattedTextParagraph>(*this);
}

// An inline image counts as the one space its run holds, so positions in this text agree with the
// runs laid end to end.
YString YFormattedTextParagraph::GetText() const {
  YString text;
  for (const YFormattedTextRun& run : runs_) text.Append(run.text);
  return text;
}

void YFormattedTextParagraph::ReadAttributes(const YXMLAttributeList& attributes) {
  // The flags already hold the alignment and the document's own single line setting. The attribute
  // overrides that one bit, either way, and its absence leaves the bit alone.
  if (const YXMLAttribute* single = LastAttribute(attributes, "singleline")) {
    flags_ = ReadFormattedDecimal(single->GetValue()) != 0 ? static_cast<uint8_t>(flags_ | kTextSingleLine)
                                                           : static_cast<uint8_t>(flags_ & ~kTextSingleLine);
  }
  YFormattedTextBlock::ReadFillAttributesOf(*this, attributes);
}

// ---- cells and rows ----

std::unique_ptr<YFormattedTextItem> YFormattedTextCell::Clone() const {
  return std::make_unique<YFormattedTextCell>(*this);
}

void YFormattedTextCell::ReadAttributes(const YXMLAttributeList& attributes) {
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "width")) {
      YFormattedTextSize::Parse(widthSize, a->GetValue().ToString());
    } else if (IsFormattedTextName(*a, "valign")) {
      valign = ReadFormattedKeyword(gVerticalObjectLayoutKeywords, a->GetValue(), 1);
    } else if (IsFormattedTextName(*a, "padding")) {
      padding = static_cast<int16_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "border")) {
      border = static_cast<int16_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "autosize")) {
      autosize = static_cast<uint8_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "borderalpha")) {
      borderAlpha = ReadFormattedHexByte(a->GetValue());
    }
  }
  // Fill attributes take a second pass over the same list, as their reader is shared with
  // paragraphs.
  ReadFillAttributes(attributes);
}

std::unique_ptr<YFormattedTextItem> YFormattedTextRow::Clone() const {
  return std::make_unique<YFormattedTextRow>(*this);
}

void YFormattedTextRow::ReadAttributes(const YXMLAttributeList& attributes) {
  // A row reads no fill attributes here; these are read by its cells and paragraphs.
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "height")) {
      YFormattedTextSize::Parse(heightSize, a->GetValue().ToString());
    } else if (IsFormattedTextName(*a, "padding")) {
      padding = static_cast<int16_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "cellspaces")) {
      cellSpaces = static_cast<int16_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "border")) {
      border = static_cast<int16_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "borderalpha")) {
      borderAlpha = ReadFormattedHexByte(a->GetValue());
    }
  }
}

// ---- document ----

YFormattedText::YFormattedText(const YFormattedText& other)
    : YFormattedTextBlock(other), YXMLHandler(), images_(other.images_), singleLine_(other.singleLine_) {}

// BeginParse must come first, since the handlers use the stacks and the current block unchecked.
// The parser's result is dropped, so what was built before a parse ended early stays in the tree.
void YFormattedText::SetMarkup(const YString& markup) {
  BeginParse();
  YXMLSource source(markup);
  static_cast<void>(ParseXML(*this, source));
}

void YFormattedText::BeginParse() {
  // A second text replaces the first: the tree and the open rows go, the images stay.
  rows_.clear();
  ClearChildren();
  // The stack bottoms are the style outside every tag. Tags push font and colour numbers from 0
  // up, so -1 can only mean that none is in force.
  fonts_.assign(1, -1);
  colourKinds_.assign(1, -1);
  colours_.assign(1, 0);
  alphas_.assign(1, 255);
  ciCounter_ = 0;
  currentBlock_ = this;
  currentParagraph_ = nullptr;
  // -1 means that no tag set is being recorded; otherwise this is the index into tagSets_.
  currentTagSet_ = -1;
  alignment_ = 0;
  tagSets_.clear();
  replayDepth_ = 0;
  // This budget covers the whole parse, not one replay, and is not refilled until the next
  // BeginParse.
  replaysLeft_ = kMaxReplayedTags;
}

// A tag takes one of three ways: it opens or closes a tag set, it is recorded into the open set
// without any effect on the tree, or it is carried out. Built-in names are tried before sets, so a
// set named "b" is never replayed.
bool YFormattedText::OnElement(YString name, YXMLAttributeList& attributes, bool end) {
  if (IsFormattedTextName(name, "tagset")) {
    if (end) {
      currentTagSet_ = -1;
    } else {
      const YXMLAttribute* setName = LastAttribute(attributes, "name");
      // Sets of the same name are not merged or replaced: each gets its own entry, and a replay
      // runs them all in order of definition.
      tagSets_.push_back({setName != nullptr ? setName->GetValue().ToString() : YString(), {}});
      currentTagSet_ = static_cast<int32_t>(tagSets_.size()) - 1;
    }
    return false;
  }
  if (currentTagSet_ >= 0) {
    tagSets_[static_cast<size_t>(currentTagSet_)].events.push_back({name, attributes, static_cast<uint8_t>(end ? 1 : 0)});
    return false;
  }
  if (!OnBuiltInTag(name, attributes, end)) ReplayTagSets(name, end);
  return false;
}

void YFormattedText::ReplayTagSets(const YString& name, bool end) {
  // A set naming itself, directly or through others, would replay without end.
  if (replayDepth_ >= kMaxReplayDepth) return;
  ++replayDepth_;
  // The guard lowers the depth on each way out, including the early returns on a spent budget and
  // an exception from a replayed tag.
  struct DepthGuard {
    int32_t& depth;
    ~DepthGuard() { --depth; }
  } guard{replayDepth_};
  // Replayed events never define sets ("tagset" tags are not recorded), so the list holds still;
  // indices all the same, as the events are read while the document changes.
  for (size_t s = 0; s < tagSets_.size(); ++s) {
    // Equal lengths plus a range compare over that length make a whole-name match without regard
    // to case.
    if (tagSets_[s].name.Length() != name.Length() ||
        tagSets_[s].name.CompareRangeNoCase(0, name, 0, name.Length()) != 0)
      continue;
    const std::vector<YFormattedTextTagEvent>& events = tagSets_[s].events;
    // The start tag replays the set as recorded. The end tag walks back and sends an end for each
    // recorded start: a set of b then cred gives b, cred on entry and end cred, end b on exit, so
    // the stacks unwind in nesting order.
    if (!end) {
      for (size_t e = 0; e < events.size(); ++e) {
        // The depth limit alone does not bound the work: sets that each name the next one twice
        // double it per level, 1024 replays after ten. Nested replays draw on the same count, so
        // it does.
        if (replaysLeft_ == 0) return;
        --replaysLeft_;
        // OnElement takes the list by mutable reference; the copy keeps the recorded attributes
        // intact for the next replay.
        YXMLAttributeList copy(events[e].attributes);
        OnElement(events[e].name, copy, events[e].end != 0);
      }
    } else {
      for (size_t e = events.size(); e-- > 0;) {
        if (events[e].end != 0) continue;
        if (replaysLeft_ == 0) return;
        --replaysLeft_;
        YXMLAttributeList copy(events[e].attributes);
        OnElement(events[e].name, copy, true);
      }
    }
  }
}

// True means that the name is known, even where the tag had no effect, such as an image with no
// open block. Only false sends the name on to the tag sets.
bool YFormattedText::OnBuiltInTag(const YString& name, const YXMLAttributeList& attributes, bool end) {
  const YTagEntry* entry = nullptr;
  for (const YTagEntry& e : kTags) {
    if (IsFormattedTextName(name, e.name)) {
      entry = &e;
      break;
    }
  }
  if (entry == nullptr) return false;
  switch (entry->tag) {
    case YTag::kFont:
      OnFontTag(entry->argument, end);
      break;
    case YTag::kColour:
      OnColorTag(entry->argument, end);
      break;
    case YTag::kCi:
      // A counter does for nesting what a stack does for fonts: after two starts and one end it is
      // 1, and runs are still marked.
      ciCounter_ += end ? -1 : 1;
      StacksChanged();
      break;
    case YTag::kC:
      // The end tag has no attributes and removes nothing: an explicit colour stays.
      if (end) break;
      for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
        if (!IsFormattedTextName(*a, "color")) continue;
        // Kind and colour are pushed as a pair. Pushing one alone would shift the two stacks
        // against each other, and runs would take a kind with another tag's colour.
        colourKinds_.push_back(0);
        colours_.push_back(ReadFormattedColor(a->GetValue()));
        StacksChanged();
      }
      break;
    case YTag::kAlpha:
      OnAlphaTag(attributes, end);
      break;
    case YTag::kAlignment:
      OnAlignmentTag(static_cast<uint8_t>(entry->argument), attributes, end);
      break;
    case YTag::kParagraph:
      OnParagraphTag(attributes, end);
      break;
    case YTag::kHeader:
      OnHeaderTag(entry->argument, attributes, end);
      break;
    case YTag::kRow:
      OnRowTag(attributes, end);
      break;
    case YTag::kCell:
      OnCellTag(attributes, end);
      break;
    case YTag::kListItem:
      OnListItemTag(attributes, end);
      break;
    case YTag::kImage:
      if (!end && currentBlock_ != nullptr) {
        auto image = std::make_unique<YFormattedTextImage>();
        YFormattedTextImage& added = *image;
        AddInlineElement(std::move(image));
        added.ReadAttributes(attributes);
      }
      break;
    case YTag::kLine:
      if (!end && currentBlock_ != nullptr) {
        auto line = std::make_unique<YFormattedTextHLine>();
        line->ReadAttributes(attributes);
        // A line ends the paragraph, so text after it opens a new one below. The rectangle and the
        // indicator pass false, and text after them goes on in the paragraph already open.
        AddBlockElement(std::move(line), true);
      }
      break;
    case YTag::kRectangle:
      if (!end && currentBlock_ != nullptr) {
        auto box = std::make_unique<YFormattedTextRectangle>();
        box->ReadAttributes(attributes);
        AddBlockElement(std::move(box), false);
      }
      break;
    case YTag::kIndicator:
      if (!end && currentBlock_ != nullptr) {
        auto indicator = std::make_unique<YFormattedTextIndicator>();
        indicator->ReadAttributes(attributes);
        AddBlockElement(std::move(indicator), false);
      }
      break;
    case YTag::kSpacer:
      OnText(YString(" "));
      break;
  }
  return true;
}

// Leading blanks go only while the paragraph holds nothing but its first empty run. Blanks after a
// style change in mid-text, or after an inline image, are kept, because by then there is a second
// run.
bool YFormattedText::OnText(YString text) {
  if (currentBlock_ == nullptr) return false;
  if (currentParagraph_ == nullptr) StartParagraph();
  std::vector<YFormattedTextRun>& runs = currentParagraph_->GetRuns();
  if (runs.size() == 1 && runs.front().text.IsEmpty()) text.TrimLeft();
  runs.back().text.Append(text);
  return false;
}

// Copies style only and leaves text and element alone, so it can restyle an empty run. The tops do
// not combine: i inside b gives font 2, not a mix of 1 and 2.
void YFormattedText::TakeStackTops(YFormattedTextRun& run) const {
  run.font = fonts_.back();
  run.colourKind = colourKinds_.back();
  run.colour = colours_.back();
  run.alpha = alphas_.back();
  run.ci = ciCounter_ > 0 ? 1 : 0;
}

// Needs an open block. The plain pointer is taken before the move; the block owns the paragraph
// from then on.
void YFormattedText::StartParagraph() {
  const uint8_t flags = static_cast<uint8_t>(alignment_ | (singleLine_ != 0 ? kTextSingleLine : 0u));
  auto paragraph = std::make_unique<YFormattedTextParagraph>(flags);
  TakeStackTops(paragraph->GetRuns().front());
  YFormattedTextParagraph* added = paragraph.get();
  currentBlock_->AddChild(std::move(paragraph));
  currentParagraph_ = added;
}

// A change in the middle of text starts a new run; before any text it only restyles the empty one.
void YFormattedText::UpdateRunAttributes() {
  if (currentParagraph_ == nullptr) StartParagraph();
  std::vector<YFormattedTextRun>& runs = currentParagraph_->GetRuns();
  // In "a", b, "x", end b, "c" each change follows text, which gives three runs. With b and i
  // directly after each other the empty run is reused, and no empty runs pile up between tags.
  if (!runs.back().text.IsEmpty()) runs.emplace_back();
  TakeStackTops(runs.back());
}

void YFormattedText::StacksChanged() {
  // With no block open, as between two cells, the stacks still change; the next StartParagraph
  // picks up their tops.
  if (currentBlock_ != nullptr) UpdateRunAttributes();
}

void YFormattedText::AddInlineElement(std::unique_ptr<YFormattedTextImage> image) {
  // The first call ensures an empty run for the image, the second starts another after it. That
  // works because the image's run holds a space and so counts as filled; otherwise following text
  // would be appended to the image's own run.
  UpdateRunAttributes();
  YFormattedTextRun& run = currentParagraph_->GetRuns().back();
  run.text = YString(" ");
  run.element = std::move(image);
  UpdateRunAttributes();
}

void YFormattedText::AddBlockElement(std::unique_ptr<YFormattedTextItem> element, bool endsParagraph) {
  currentBlock_->AddChild(std::move(element));
  if (endsParagraph) currentParagraph_ = nullptr;
}

void YFormattedText::OnFontTag(int32_t font, bool end) {
  if (end) {
    PopKeepingBottom(fonts_);
  } else {
    fonts_.push_back(font);
  }
  StacksChanged();
}

void YFormattedText::OnColorTag(int32_t kind, bool end) {
  if (end) {
    PopKeepingBottom(colourKinds_);
    PopKeepingBottom(colours_);
  } else {
    colourKinds_.push_back(kind);
    // The 0 only keeps this stack as long as that of the kinds, so that the end tag can pop both.
    colours_.push_back(0);
  }
  StacksChanged();
}

void YFormattedText::OnAlphaTag(const YXMLAttributeList& attributes, bool end) {
  if (end) {
    PopKeepingBottom(alphas_);
  } else {
    const YXMLAttribute* value = LastAttribute(attributes, "value");
    // The value is decimal and only its low byte is kept: 128 stays 128, 300 becomes 44. Without a
    // value 255 is pushed all the same, so that the end tag has an entry of its own to pop.
    alphas_.push_back(value != nullptr ? static_cast<uint8_t>(value->GetValue().ToInt32() & 0xFF) : uint8_t{255});
  }
  StacksChanged();
}

void YFormattedText::OnParagraphTag(const YXMLAttributeList& attributes, bool end) {
  if (end) {
    currentParagraph_ = nullptr;
    return;
  }
  if (currentBlock_ == nullptr) return;
  // A start always opens a new paragraph, even when the current one is still empty. OnHeaderTag
  // makes its blank lines this way.
  StartParagraph();
  currentParagraph_->ReadAttributes(attributes);
}

void YFormattedText::OnAlignmentTag(uint8_t alignment, const YXMLAttributeList& attributes, bool end) {
  // Must be set before the paragraph opens, as StartParagraph reads it. The end tag does not
  // restore it: later paragraphs keep this alignment until another alignment tag.
  if (!end) alignment_ = alignment;
  OnParagraphTag(attributes, end);
}

// A blank line above and below the header's own paragraph.
void YFormattedText::OnHeaderTag(int32_t font, const YXMLAttributeList& attributes, bool end) {
  if (end) {
    // The font goes back before the new paragraphs open, so both take the surrounding style. The
    // first stays empty as the blank line, the second receives the text that follows.
    PopKeepingBottom(fonts_);
    StacksChanged();
    OnParagraphTag(attributes, false);
    OnParagraphTag(attributes, false);
    return;
  }
  // With no paragraph open there is nothing to stand clear of, so no blank line is made and
  // StacksChanged opens the header's paragraph itself.
  if (currentParagraph_ != nullptr) {
    OnParagraphTag(attributes, false);
    OnParagraphTag(attributes, false);
  }
  fonts_.push_back(font);
  StacksChanged();
}

void YFormattedText::OnRowTag(const YXMLAttributeList& attributes, bool end) {
  if (end) {
    if (!rows_.empty()) CloseRow();
    return;
  }
  // A row needs an open block to live in: the document, or an open cell of the outer row. The
  // limit bounds how deep rows nest, and list items count towards it too.
  if (currentBlock_ == nullptr || static_cast<int32_t>(rows_.size()) >= kMaxRowDepth) return;
  auto row = std::make_unique<YFormattedTextRow>();
  row->ReadAttributes(attributes);
  YFormattedTextRow* added = row.get();
  currentBlock_->AddChild(std::move(row));
  rows_.push_back(added);
  // Text up to the first cell is dropped.
  currentBlock_ = nullptr;
  currentParagraph_ = nullptr;
}

// Callers check that a row is open. Filling goes back to where the row was opened: the last cell
// of the outer row, or the document itself after the outermost row.
void YFormattedText::CloseRow() {
  rows_.pop_back();
  currentBlock_ = this;
  if (!rows_.empty()) {
    YFormattedTextRow& outer = *rows_.back();
    currentBlock_ = outer.GetChildCount() > 0 ? &outer.GetCell(outer.GetChildCount() - 1) : nullptr;
  }
  currentParagraph_ = nullptr;
}

void YFormattedText::OnCellTag(const YXMLAttributeList& attributes, bool end) {
  // A cell goes to the innermost open row. A new start tag also ends the cell before it, since it
  // simply moves the current block.
  if (rows_.empty()) return;
  YFormattedTextRow& row = *rows_.back();
  if (end) {
    // Text up to the next cell or the row's end is dropped.
    if (row.GetChildCount() > 0) {
      currentBlock_ = nullptr;
      currentParagraph_ = nullptr;
    }
    return;
  }
  auto cell = std::make_unique<YFormattedTextCell>();
  cell->ReadAttributes(attributes);
  YFormattedTextCell* added = cell.get();
  row.AddChild(std::move(cell));
  currentBlock_ = added;
  currentParagraph_ = nullptr;
}

// A list item is a row of two cells, the bullet and the content. The content cell is open at once,
// so text needs no cell tag, and the row sits in rows_ like any other and is closed by CloseRow.
void YFormattedText::OnListItemTag(const YXMLAttributeList& attributes, bool end) {
  if (end) {
    // Unlike a row's end tag, which is ignored when no row is open, this one throws.
    if (rows_.empty()) throw YException(YString("Index out of range."), kErrorGeneral);
    CloseRow();
    return;
  }
  if (currentBlock_ == nullptr || static_cast<int32_t>(rows_.size()) >= kMaxRowDepth) return;
  const YXMLAttribute* sizeAttribute = LastAttribute(attributes, "size");
  const int32_t size = sizeAttribute != nullptr ? ReadFormattedDecimal(sizeAttribute->GetValue()) : 2;
  auto bullet = std::make_unique<YFormattedTextImage>();
  bullet->kind = YFormattedTextImage::kStandardIcon;
  bullet->align = YFormattedTextElement::kAlignStart;
  bullet->valign = YFormattedTextElement::kAlignCentre;
  // Size 1 gives 89, size 2 or no size gives 90, and any other number, 0 and 7 alike, gives 91.
  bullet->value = size == 1 ? 89u : size == 2 ? 90u : 91u;
  auto bulletCell = std::make_unique<YFormattedTextCell>();
  bulletCell->autosize = 1;
  bulletCell->valign = 1;
  bulletCell->AddChild(std::move(bullet));
  auto row = std::make_unique<YFormattedTextRow>();
  row->AddChild(std::move(bulletCell));
  auto contentCell = std::make_unique<YFormattedTextCell>();
  YFormattedTextCell* content = contentCell.get();
  row->AddChild(std::move(contentCell));
  YFormattedTextRow* added = row.get();
  currentBlock_->AddChild(std::move(row));
  rows_.push_back(added);
  currentBlock_ = content;
  currentParagraph_ = nullptr;
}

// The probe starts at the id's own slot and wraps by the mask, which needs kImageSlots to be a
// power of two. It does not stop at an empty slot, so a miss looks at the whole table.
const YFormattedTextImageSlot* YFormattedText::FindImage(uint32_t id) const noexcept {
  if (id == kEmptyImageId) return nullptr;
  const uint32_t first = FirstImageSlot(id);
  for (uint32_t i = 0; i < kImageSlots; ++i) {
    const YFormattedTextImageSlot& slot = images_[(first + i) & (kImageSlots - 1)];
    if (slot.id == static_cast<int32_t>(id)) return &slot;
  }
  return nullptr;
}

bool YFormattedText::StoreImage(uint32_t id, const YBitmap* bitmap, const YAlphaMask* mask) noexcept {
  // Empty slots are marked by -1, so the reserved id is refused here and in FindImage rather than
  // confused with a free slot.
  if (id == kEmptyImageId) return false;
  const uint32_t first = FirstImageSlot(id);
  for (uint32_t i = 0; i < kImageSlots; ++i) {
    YFormattedTextImageSlot& slot = images_[(first + i) & (kImageSlots - 1)];
    // The first slot that is free or already has this id is taken, so storing an id again replaces
    // its image. This relies on slots never being freed singly: a gap before an id would let it be
    // stored twice. False means a full table without this id.
    if (slot.id == -1 || slot.id == static_cast<int32_t>(id)) {
      slot = {static_cast<int32_t>(id), bitmap, mask};
      return true;
    }
  }
  return false;
}
