/*
 * Turns mark-up into paragraphs made of runs, then measures and paints those paragraphs. SetMarkup
 * feeds the text to the XML parser, whose events reach YRichTextParser: tags change its stacks of
 * attributes, and text is appended to the last run of the open paragraph. For measuring, and for
 * painting in mixed fonts, a paragraph wraps its runs in a YRichTextRunSource, so that the layout
 * code reads them as one text. The document adds up the heights of its blocks and takes the
 * largest of their widths.
 */
#include "gui/text/YRichText.h"

#include <algorithm>
#include <climits>

#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLReader.h"
#include "gui/drawers/YDrawer.h"

namespace {

// A negative run font means the context's font, and a context number of -1 is raised to 0. Without
// a drawer there is no font to ask for, so the result is null.
const YFont* RunFont(const YRichTextContext& context, int32_t font) {
  if (context.drawer == nullptr) return nullptr;
  return context.drawer->GetFont(font < 0 ? std::max(context.fontNumber, 0) : font);
}

// A paragraph's runs as one text for the layout, each character in its run's font.
class YRichTextRunSource final : public YTextSource {
 public:
  // Keeps pointers to the runs and the context, so both must outlive the source and the runs must
  // not change while it is read.
  YRichTextRunSource(const std::vector<YRichTextRun>& runs, const YRichTextContext& context) noexcept
      : runs_(&runs), context_(&context) {
    SetPosition(0);
  }

  bool AtEnd() override { return run_ >= runs_->size(); }
  bool IsCharacter() override { return true; }
  const YFont* NextChar(char16_t& code) override {
    if (AtEnd()) {
      code = 0;
      return nullptr;
    }
    const YRichTextRun& run = (*runs_)[run_];
    code = run.text.At(offset_);
    // Taken before the step below, because SkipEmpty replaces font_ with the next run's font as
    // soon as this character is the last of its run.
    const YFont* font = font_;
    if (++offset_ >= run.text.Length()) {
      offset_ = 0;
      ++run_;
      SkipEmpty();
    }
    return font;
  }
  void NextObject(int32_t& width, int32_t& height) override { width = height = 0; }
  // Counts characters across all runs. With runs "ab", "" and "cd", index 3 uses up the two
  // characters of "ab", skips the empty run and stops at offset 1 of "cd", on the "d". An index
  // past the end leaves the source at its end.
  void SetPosition(int32_t index) override {
    run_ = 0;
    offset_ = 0;
    SkipEmpty();
    while (index > 0 && !AtEnd()) {
      const int32_t left = (*runs_)[run_].text.Length() - offset_;
      if (index < left) {
        offset_ += index;
        break;
      }
      index -= left;
      offset_ = 0;
      ++run_;
      SkipEmpty();
    }
  }

 private:
  // Keeps the rule that run_ is either at the end or on a run with text, which lets NextChar read
  // a character without a check. The font is looked up here once per run instead of once per
  // character.
  void SkipEmpty() noexcept {
    while (run_ < runs_->size() && (*runs_)[run_].text.IsEmpty()) ++run_;
    font_ = run_ < runs_->size() ? RunFont(*context_, (*runs_)[run_].font) : nullptr;
  }

  const std::vector<YRichTextRun>* runs_;
  const YRichTextContext* context_;
  size_t run_ = 0;
  int32_t offset_ = 0;
  const YFont* font_ = nullptr;
};

// The lengths are compared first, so that "b" does not match a longer name that merely begins with
// it.
bool IsWord(const YString& name, const char* word) {
  const YString other(word);
  return name.Length() == other.Length() && name.CompareRangeNoCase(0, other, 0, other.Length()) == 0;
}

// The last attribute of that name, or null.
const YXMLAttribute* FindLast(const YXMLAttributeList& attributes, const char* word) {
  const YXMLAttribute* found = nullptr;
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext())
    if (IsWord(YString(a->GetName().GetName()), word)) found = a;
  return found;
}

// The reader's handler: the stacks of the attributes in force and the paragraph being filled. Each
// stack keeps its bottom entry, which no end tag removes.
class YRichTextParser final : public YXMLHandler {
 public:
  explicit YRichTextParser(YRichText& document) : document_(document) {}

  bool OnElement(YString name, YXMLAttributeList& pending, bool closing) override {
    // Tested before the recording branch, since the end tag has to be seen while a set is being
    // recorded.
    if (IsWord(name, "tagset")) {
      if (closing) {
        defining_ = nullptr;
      } else {
        const YXMLAttribute* setName = FindLast(pending, "name");
        tagSets_.push_back({setName != nullptr ? setName->GetValue().ToString() : YString(), {}});
        // Points into tagSets_. The vector grows only in the line above, and the pointer is set
        // again right after, so it never refers to moved storage.
        defining_ = &tagSets_.back();
      }
      return false;
    }
    // While a set is open its tags are stored and have no effect yet. Text is not recorded: OnText
    // adds it to the document as usual.
    if (defining_ != nullptr) {
      defining_->events.push_back({name, pending, closing});
      return false;
    }
    // Built-in tags come first, so a set that carries the name of one of them is never replayed.
    if (!Apply(name, pending, closing)) Replay(name, closing);
    return false;
  }

  bool OnText(YString text) override {
    if (paragraph_ == nullptr) StartParagraph();
    std::vector<YRichTextRun>& runs = paragraph_->GetRuns();
    // Blanks are trimmed only while the paragraph holds nothing but its first, empty run. In "a<b>
    // b" the second run is empty too, but there are two runs by then, so the blank between the
    // words stays.
    if (runs.size() == 1 && runs.front().text.IsEmpty()) text.TrimLeft();
    runs.back().text.Append(text);
    return false;
  }

 private:
  struct YTagEvent {
    YString name;
    YXMLAttributeList attributes;
    bool end;
  };
  struct YTagSet {
    YString name;
    std::vector<YTagEvent> events;
  };
  // A tag set naming itself, directly or through others, would replay without end: nesting stops
  // at this depth.
  static constexpr int32_t kMaxReplayDepth = 8;

  // A tag of a named set: a start tag replays the set's events in order, an end tag only its start
  // events, backwards, as end tags. The invoking tag's own attributes are not used.
  void Replay(const YString& name, bool closing) {
    if (replayDepth_ >= kMaxReplayDepth) return;
    ++replayDepth_;
    // Replayed events never define sets ("tagset" tags are not recorded), so the list holds still.
    for (const YTagSet& set : tagSets_) {
      if (set.name.Length() != name.Length() || set.name.CompareRangeNoCase(0, name, 0, name.Length()) != 0) continue;
      if (!closing) {
        for (const YTagEvent& e : set.events) {
          // A copy, because OnElement takes a list it may change, and the recorded one is needed
          // for the next replay.
          YXMLAttributeList attributes(e.attributes);
          OnElement(e.name, attributes, e.end);
        }
      } else {
        for (auto e = set.events.rbegin(); e != set.events.rend(); ++e) {
          if (e->end) continue;
          YXMLAttributeList attributes(e->attributes);
          OnElement(e->name, attributes, true);
        }
      }
    }
    --replayDepth_;
  }

  // The built-in tags; false for a name none of them has.
  bool Apply(const YString& name, YXMLAttributeList& pending, bool closing) {
    // The position in the table is the style font number, so the order must not change: "b" is 1
    // and "l1" is 4.
    static constexpr const char* kFontTags[] = {"normal", "b", "i", "s", "l1", "l2", "l3", "l4"};
    for (int32_t font = 0; font < 8; ++font) {
      if (!IsWord(name, kFontTags[font])) continue;
      if (closing)
        Pop(fonts_);
      else
        fonts_.push_back(font);
      UpdateRunAttributes();
      return true;
    }
    // The position is the style colour number. No tag stands for 1, and its null entry is tested
    // before IsWord gets to see it.
    static constexpr const char* kColourTags[] = {"cd", nullptr, "cred", "cgreen", "cblue"};
    for (int32_t kind = 0; kind < 5; ++kind) {
      if (kColourTags[kind] == nullptr || !IsWord(name, kColourTags[kind])) continue;
      if (closing) {
        Pop(colourKinds_);
        Pop(colours_);
      } else {
        colourKinds_.push_back(kind);
        // Colour 0 has alpha 0 and so means no explicit colour, which hides one set further out.
        // Both colour stacks are pushed and popped together, as TakeAttributes reads their tops as
        // a pair.
        colours_.push_back(0);
      }
      UpdateRunAttributes();
      return true;
    }
    if (IsWord(name, "ci")) {
      inverse_ += closing ? -1 : 1;
      UpdateRunAttributes();
    } else if (IsWord(name, "c")) {
      if (closing) return true;  // an explicit colour stays to the end
      for (const YXMLAttribute* a = pending.GetFirst(); a != nullptr; a = a->GetNext()) {
        if (!IsWord(YString(a->GetName().GetName()), "color")) continue;
        colourKinds_.push_back(0);
        colours_.push_back(ParseColorHex(a->GetValue().ToString()));
      }
      UpdateRunAttributes();
    } else if (IsWord(name, "alpha")) {
      if (closing) {
        Pop(alphas_);
      } else {
        const YXMLAttribute* value = FindLast(pending, "value");
        // Kept to the low 8 bits, so "300" gives 44. A tag without a value counts as opaque.
        alphas_.push_back(value != nullptr ? static_cast<uint8_t>(value->GetValue().ToInt32() & 0xFF) : uint8_t{255});
      }
      UpdateRunAttributes();
    } else if (IsWord(name, "p")) {
      OnParagraphTag(pending, closing);
    } else if (IsWord(name, "header1") || IsWord(name, "header2")) {
      // The headers use the same fonts as "l1" (4) and "l2" (5).
      OnHeaderTag(IsWord(name, "header1") ? 4 : 5, pending, closing);
    } else if (IsWord(name, "spacer")) {
      OnText(YString(" "));
    } else {
      static constexpr const char* kAlignmentTags[] = {"left", "center", "right", "justify"};
      for (uint8_t alignment = 0; alignment < 4; ++alignment) {
        if (!IsWord(name, kAlignmentTags[alignment])) continue;
        // The end tag does not restore the former alignment, so paragraphs started later keep this
        // one until another alignment tag comes.
        if (!closing) alignment_ = alignment;
        OnParagraphTag(pending, closing);
        return true;
      }
      // Tells OnElement to look for a tag set of that name.
      return false;
    }
    return true;
  }

  template <typename T>
  static void Pop(std::vector<T>& stack) {
    // The bottom entry stays even when end tags outnumber start tags, because TakeAttributes calls
    // back() without checking for an empty stack.
    if (stack.size() > 1) stack.pop_back();
  }

  void TakeAttributes(YRichTextRun& run) const {
    run.font = fonts_.back();
    run.colourKind = colourKinds_.back();
    run.colour = colours_.back();
    run.alpha = alphas_.back();
    run.inverse = inverse_ > 0 ? 1 : 0;
  }

  // The first run takes the attributes in force, so a "b" left open carries on into the next
  // paragraph. The document owns the paragraph through a unique_ptr, so paragraph_ stays valid
  // when the block list grows.
  void StartParagraph() {
    const uint8_t flags = static_cast<uint8_t>(alignment_ | (document_.IsSingleLine() ? kTextSingleLine : 0u));
    auto paragraph = std::make_unique<YRichTextParagraph>(flags);
    TakeAttributes(paragraph->GetRuns().front());
    paragraph_ = paragraph.get();
    document_.AddBlock(std::move(paragraph));
  }

  // A change in the middle of text starts a new run; before any text it only restyles the empty one.
  void UpdateRunAttributes() {
    if (paragraph_ == nullptr) StartParagraph();
    std::vector<YRichTextRun>& runs = paragraph_->GetRuns();
    if (!runs.back().text.IsEmpty()) runs.emplace_back();
    TakeAttributes(runs.back());
  }

  void OnParagraphTag(const YXMLAttributeList& attributes, bool closing) {
    if (closing) {
      // The paragraph stays in the document. The next text or style tag starts a new one.
      paragraph_ = nullptr;
      return;
    }
    StartParagraph();
    if (const YXMLAttribute* single = FindLast(attributes, "singleline")) {
      const uint8_t flags = paragraph_->GetFlags();
      paragraph_->SetFlags(single->GetValue().ToInt32() != 0 ? static_cast<uint8_t>(flags | kTextSingleLine)
                                                               : static_cast<uint8_t>(flags & ~kTextSingleLine));
    }
  }

  // A blank line above and below the header's own paragraph.
  void OnHeaderTag(int32_t font, const YXMLAttributeList& attributes, bool closing) {
    if (closing) {
      Pop(fonts_);
      UpdateRunAttributes();
      OnParagraphTag(attributes, false);
      OnParagraphTag(attributes, false);
      return;
    }
    // The first call makes the blank line, the second the header's own paragraph. With no
    // paragraph open there is no blank line above, and UpdateRunAttributes starts the header's
    // paragraph.
    if (paragraph_ != nullptr) {
      OnParagraphTag(attributes, false);
      OnParagraphTag(attributes, false);
    }
    fonts_.push_back(font);
    UpdateRunAttributes();
  }

  YRichText& document_;
  std::vector<int32_t> fonts_{-1};
  std::vector<int32_t> colourKinds_{-1};
  std::vector<YColor> colours_{0};
  std::vector<uint8_t> alphas_{255};
  int32_t inverse_ = 0;
  YRichTextParagraph* paragraph_ = nullptr;
  uint8_t alignment_ = 0;
  std::vector<YTagSet> tagSets_;
  YTagSet* defining_ = nullptr;
  int32_t replayDepth_ = 0;
};

}  // namespace

// ---- paragraph ----

YRichTextParagraph::YRichTextParagraph(uint8_t flags) : runs_(1), flags_(flags) {}

YRichTextParagraph::YRichTextParagraph(const YString& text) : runs_(1) { runs_.front().text = text; }

std::unique_ptr<YRichTextBlock> YRichTextParagraph::Clone() const {
  return std::make_unique<YRichTextParagraph>(*this);
}

YString YRichTextParagraph::GetText() const {
  YString text;
  for (const YRichTextRun& run : runs_) text.Append(run.text);
  return text;
}

// The document is asked at layout time, so making it single-line later also affects paragraphs
// that were already read.
uint32_t YRichTextParagraph::LayoutFlags(const YRichTextContext& context) const noexcept {
  const bool single = (flags_ & kTextSingleLine) != 0 || (context.document != nullptr && context.document->IsSingleLine());
  return (flags_ & kAlignmentMask) | (single ? uint32_t{kTextSingleLine} : 0u);
}

int32_t YRichTextParagraph::Layout(const YRichTextContext& context, int32_t width, int32_t height) {
  // Cut to the height given, with a negative one taken as 0: text 60 high in a height of 40 gives
  // 40.
  laidOutHeight_ = std::min(GetHeightForWidth(context, width, nullptr), std::max(height, 0));
  return laidOutHeight_;
}

int32_t YRichTextParagraph::GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest) {
  YRichTextRunSource source(runs_, context);
  return source.GetHeightForWidth(width, widest, LayoutFlags(context));
}

int32_t YRichTextParagraph::GetMinimumWidth(const YRichTextContext& context) {
  YRichTextRunSource source(runs_, context);
  return source.GetMinimumWidth(LayoutFlags(context));
}

int32_t YRichTextParagraph::GetNaturalHeight(const YRichTextContext& context) {
  // At the largest width no line is long enough to need wrapping.
  return GetHeightForWidth(context, INT32_MAX, nullptr);
}

void YRichTextParagraph::Paint(const YRichTextContext& context, const YRect& rectangle, YColor colour) {
  if (context.drawer == nullptr) return;
  // Text in one font goes through the drawer's own text operation (shadow included); mixed fonts
  // are painted glyph by glyph, each in its run's font.
  const YRichTextRun* only = nullptr;
  bool mixed = false;
  for (const YRichTextRun& run : runs_) {
    if (run.text.IsEmpty()) continue;
    // Compares the fonts, not their numbers: with context font 0, runs numbered -1 and 0 count as
    // one font.
    if (only != nullptr && RunFont(context, run.font) != RunFont(context, only->font)) mixed = true;
    if (only == nullptr) only = &run;
  }
  if (!mixed) {
    YRect area = rectangle;
    YDrawer::AlignedTextOut(*context.drawer, RunFont(context, only != nullptr ? only->font : -1), area, GetText(),
                            static_cast<uint8_t>(LayoutFlags(context)), colour, kDrawAlphaBlend);
    return;
  }
  if ((colour >> 24) == 0) return;
  YRichTextRunSource source(runs_, context);
  YTextLayout layout;
  layout.Start(rectangle, source, LayoutFlags(context));
  YTextLayout::Item item;
  while (layout.NextGlyph(item)) {
    if (item.mask == nullptr) continue;
    // The right and bottom edges are inclusive: a mask 8 wide at x 10 covers 10 to 17.
    const YRect at{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1};
    context.drawer->AlphaMask(at, item.mask, YPoint{0, 0}, colour, kDrawAlphaBlend);
  }
}

bool YRichTextParagraph::CanWrap() const { return true; }

// ---- document ----

YRichText::YRichText(const YRichText& other) : singleLine_(other.singleLine_) {
  blocks_.reserve(other.blocks_.size());
  for (const auto& block : other.blocks_) blocks_.push_back(block->Clone());
}

void YRichText::SetMarkup(const YString& markup) {
  Clear();
  // A new parser for each call, so tag sets and open attributes do not carry over from earlier
  // mark-up.
  YRichTextParser parser(*this);
  YXMLSource source(markup);
  static_cast<void>(ParseXML(parser, source));
}

void YRichText::AddBlock(std::unique_ptr<YRichTextBlock> block) { blocks_.push_back(std::move(block)); }

int32_t YRichText::Layout(const YRichTextContext& context, int32_t width, int32_t height) {
  // Summed in 64 bits and capped at the end, so many tall blocks cannot overflow. Each block is
  // offered the full height, so the total may exceed it.
  int64_t total = 0;
  for (const auto& block : blocks_) total += block->Layout(context, width, height);
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t YRichText::GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest) {
  int64_t total = 0;
  int32_t wide = 0;
  for (const auto& block : blocks_) {
    int32_t w = 0;
    total += block->GetHeightForWidth(context, width, &w);
    wide = std::max(wide, w);
  }
  if (widest != nullptr) *widest = wide;
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t YRichText::GetMinimumWidth(const YRichTextContext& context) {
  int32_t widest = 0;
  for (const auto& block : blocks_) widest = std::max(widest, block->GetMinimumWidth(context));
  return widest;
}

int32_t YRichText::GetNaturalHeight(const YRichTextContext& context) {
  int64_t total = 0;
  for (const auto& block : blocks_) total += block->GetNaturalHeight(context);
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

bool YRichText::CanWrap() const {
  return !singleLine_ && std::any_of(blocks_.begin(), blocks_.end(), [](const auto& block) { return block->CanWrap(); });
}

YColor YRichText::ResolveTextColor(const YRichTextContext& context, const YRect&, uint8_t, int32_t,
                                   int32_t) noexcept {
  return context.colour;
}
