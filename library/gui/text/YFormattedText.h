// YFormattedText: a formatted-text document, the parsed form of the toolkit's small mark-up for rich
// captions, help texts, menu rows and questions. The tree: the document is the root block; blocks
// (the root and table cells) stack paragraphs, rows and the block elements (lines, rectangles,
// indicators) one below the other; a paragraph is a list of text runs sharing a font, colour, alpha
// and the inverse box ("ci"), an inline image being a run of its own; a row lays its cells side by
// side.
//
//   YFormattedText document(false);
//   document.SetMarkup(YString("Input <b>gain</b>"));        // one paragraph: "Input " and bold "gain"
//   const YFormattedTextPaintContext context{&document, &drawer, 0, textColour};
//   document.Layout(context, width, height);
//   document.Paint(context, rectangle, 0);
//
// The mark-up is read by the XML event parser; tags need neither close nor nest, each acts on the
// parse state when it comes: fonts ("b", "i", "s", "l1" to "l4", "normal"), colours ("cd", "cred",
// "cgreen", "cblue", "c color=..."), "alpha value=...", "ci", paragraphs ("p", "left", "center",
// "right", "justify", "header1", "header2"), tables ("tr", "td", "li"), the elements ("img",
// "hline", "rectangle", "indicator") and "spacer". "tagset name=..." defines a tag of its own that
// replays the tags recorded up to "</tagset>". Unknown tags and attributes are ignored.
//
// Hostile text is bounded: replays nest at most kMaxReplayDepth deep and rows kMaxRowDepth deep
// (deeper ones are ignored), so parsing, layout and painting never run out of stack; and one text
// replays at most kMaxReplayedTags recorded tags in all (later ones are ignored), as a set that
// names itself twice would otherwise replay 2^depth times. A copy is
// deep (the tree cloned, the image table and the single-line setting kept, the parse state empty).
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/YRect.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLReader.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "gui/text/YFormattedTextItem.h"

// The standard tag sets help texts are parsed with, written in front of each help text.
inline constexpr char kFormattedTextHelpTagSets[] =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";

// A vertical stack of owned items in document order.
class YFormattedTextBlock : public YFormattedTextItem {
 public:
  YFormattedTextBlock() = default;
  // A deep copy of the item fields and every child.
  YFormattedTextBlock(const YFormattedTextBlock& other);
  YFormattedTextBlock& operator=(const YFormattedTextBlock&) = delete;

  // A plain block with a clone of every child.
  std::unique_ptr<YFormattedTextItem> Clone() const override;
  int32_t Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) override;
  int32_t GetMinimumWidth(const YFormattedTextPaintContext& context) override;
  int32_t GetMinimumHeight(const YFormattedTextPaintContext& context) override;
  void Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;
  bool Wraps() const override;

  // Draws n outlines at borderAlpha and the background the invert, fillalpha and fill settings ask
  // for; returns the paint flags for the content.
  uint32_t PaintBackground(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags,
                           int32_t n, uint8_t borderAlpha) const;
  // The same for any item's invert and fill settings (paragraphs have them too).
  static uint32_t PaintBackgroundOf(const YFormattedTextItem& item, const YFormattedTextPaintContext& context,
                                    const YRect& rectangle, uint32_t flags, int32_t n, uint8_t borderAlpha);
  // "invert", "fillalpha" and "fill".
  void ReadFillAttributes(const YXMLAttributeList& attributes);
  static void ReadFillAttributesOf(YFormattedTextItem& item, const YXMLAttributeList& attributes);

  // Takes child over. Throws std::bad_alloc (child then deleted).
  void AddChild(std::unique_ptr<YFormattedTextItem> child);
  int32_t GetChildCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  YFormattedTextItem& GetChild(int32_t index) const noexcept { return *children_[static_cast<size_t>(index)]; }
  void ClearChildren() noexcept { children_.clear(); }

 protected:
  // The children stacked from rectangle's top with flags, each as high as its last layout.
  void PaintChildren(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags);

 private:
  std::vector<std::unique_ptr<YFormattedTextItem>> children_;
};

// A piece of a paragraph in one set of attributes, or an inline image.
struct YFormattedTextRun {
  YFormattedTextRun() = default;
  YFormattedTextRun(const YFormattedTextRun& other);
  YFormattedTextRun& operator=(const YFormattedTextRun& other);
  YFormattedTextRun(YFormattedTextRun&&) noexcept = default;
  YFormattedTextRun& operator=(YFormattedTextRun&&) noexcept = default;

  std::unique_ptr<YFormattedTextImage> element;  // with the text " "
  YString text;
  // Style font number (0 normal, 1 bold, 2 italic, 3 small, 4 to 7 large1 to large4); -1: the
  // context's font.
  int32_t font = -1;
  // Style colour number (0 text, 1 shape, 2 red, 3 green, 4 blue); -1: the context's colour.
  int32_t colourKind = -1;
  YColor colour = 0;  // an explicit colour; alpha 0: none
  uint8_t alpha = 255;
  uint8_t ci = 0;  // 1: drawn boxed and inverse
};

// Runs laid out as one text, wrapped at blanks unless single-line.
class YFormattedTextParagraph final : public YFormattedTextItem {
 public:
  // Flag bits: the YTextFlag alignment (bits 0 and 1) and kTextSingleLine (bit 4).
  static constexpr uint8_t kAlignmentMask = 0x03;

  // One empty run.
  explicit YFormattedTextParagraph(uint8_t flags = 0);
  // One run of text in the default attributes.
  explicit YFormattedTextParagraph(const YString& text);

  std::unique_ptr<YFormattedTextItem> Clone() const override;
  int32_t Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) override;
  int32_t GetMinimumWidth(const YFormattedTextPaintContext& context) override;
  int32_t GetMinimumHeight(const YFormattedTextPaintContext& context) override;
  void Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;
  bool Wraps() const override { return (flags_ & 0x10) == 0; }

  // "singleline", then the fill attributes.
  void ReadAttributes(const YXMLAttributeList& attributes);

  // The texts of all runs, one after the other.
  YString GetText() const;
  // Never empty.
  const std::vector<YFormattedTextRun>& GetRuns() const noexcept { return runs_; }
  std::vector<YFormattedTextRun>& GetRuns() noexcept { return runs_; }
  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }

 private:
  // The line height of the first run's font: the height of a paragraph without text.
  int32_t EmptyHeight(const YFormattedTextPaintContext& context) const;

  std::vector<YFormattedTextRun> runs_;
  uint8_t flags_ = 0;
};

// A table cell: a block with padding, border and a width setting, its column width set by its row.
class YFormattedTextCell final : public YFormattedTextBlock {
 public:
  YFormattedTextCell() { widthSize = {YFormattedTextSize::kPercent, 0, 0}; }
  YFormattedTextCell(const YFormattedTextCell&) = default;

  std::unique_ptr<YFormattedTextItem> Clone() const override;
  int32_t Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) override;
  int32_t GetMinimumWidth(const YFormattedTextPaintContext& context) override;
  int32_t GetMinimumHeight(const YFormattedTextPaintContext& context) override;
  void Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;

  // "width", "valign", "padding", "border", "autosize", "borderalpha", then the fill attributes.
  void ReadAttributes(const YXMLAttributeList& attributes);
  // Whether the row deals it a share of the width.
  bool TakesPercentage() const noexcept { return widthSize.kind == YFormattedTextSize::kPercent && autosize == 0; }
  // The scaled padding and border on each side.
  int32_t Frame(YDrawer& drawer) const;

  int32_t columnWidth = 0;
  YFormattedTextSize widthSize;  // percent 0: a share of what the other cells leave
  int16_t padding = 2;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  int32_t valign = 0;  // 0 top, 1 centre, 2 bottom
  uint8_t autosize = 0;
  // The height an autosize cell measured at its natural width in the row's last width pass; its
  // column is at least that wide, so the row takes it instead of measuring the cell a second time
  // (which would double the work at every nested autosize row).
  int32_t autosizeHeight = 0;
};

// A table row: its children are cells, laid side by side.
class YFormattedTextRow final : public YFormattedTextBlock {
 public:
  YFormattedTextRow() = default;
  YFormattedTextRow(const YFormattedTextRow&) = default;

  std::unique_ptr<YFormattedTextItem> Clone() const override;
  int32_t Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) override;
  int32_t GetMinimumWidth(const YFormattedTextPaintContext& context) override;
  int32_t GetMinimumHeight(const YFormattedTextPaintContext& context) override;
  void Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;

  // "height", "padding", "cellspaces", "border", "borderalpha".
  void ReadAttributes(const YXMLAttributeList& attributes);
  // Sets the column widths of the cells that take no percentage and deals the percentage left to
  // the sharing cells; returns the total of the fixed widths.
  int32_t ComputeFixedWidths(const YFormattedTextPaintContext& context);

  YFormattedTextCell& GetCell(int32_t index) const noexcept { return static_cast<YFormattedTextCell&>(GetChild(index)); }

  YFormattedTextSize heightSize;
  int16_t padding = 0;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  int16_t cellSpaces = 0;

 private:
  // Gives each percentage cell its share of available.
  void SetPercentageWidths(int64_t available);
};

// One recorded tag of a tag set.
struct YFormattedTextTagEvent {
  YString name;
  YXMLAttributeList attributes;
  uint8_t end = 0;
};

struct YFormattedTextTagSet {
  YString name;
  std::vector<YFormattedTextTagEvent> events;
};

class YFormattedText final : public YFormattedTextBlock, public YXMLHandler {
 public:
  static constexpr int32_t kImageSlots = 64;
  // Deeper tag-set replays and rows are ignored.
  static constexpr int32_t kMaxReplayDepth = 64;
  static constexpr int32_t kMaxReplayedTags = 1 << 16;
  static constexpr int32_t kMaxRowDepth = 64;

  explicit YFormattedText(bool singleLine) noexcept : singleLine_(singleLine ? 1 : 0) {}
  YFormattedText(const YFormattedText& other);
  YFormattedText& operator=(const YFormattedText&) = delete;
  ~YFormattedText() override = default;

  bool IsSingleLine() const noexcept { return singleLine_ != 0; }
  void SetSingleLine(bool singleLine) noexcept { singleLine_ = singleLine ? 1 : 0; }

  // BeginParse, then the XML reader over markup with the document as its handler. Mark-up the
  // reader cannot read throws its YException (code 256), and an "li" end tag without an open row
  // "Index out of range."; the items read before stay.
  void SetMarkup(const YString& markup);
  // Empties the tree, the open rows and the tag sets and resets the stacks to their bottom entries;
  // the image table stays.
  void BeginParse();

  bool OnElement(YString name, YXMLAttributeList& attributes, bool end) override;
  bool OnText(YString text) override;

  // A plain block holding a clone of the tree.
  std::unique_ptr<YFormattedTextItem> Clone() const override { return YFormattedTextBlock::Clone(); }

  // The slot holding id, or null. The id of empty slots (-1) names no image.
  static constexpr uint32_t kEmptyImageId = 0xFFFFFFFFu;
  const YFormattedTextImageSlot* FindImage(uint32_t id) const noexcept;
  // Puts the images (not owned) into id's slot or the first free one of its probe sequence; false
  // when the table is full.
  bool StoreImage(uint32_t id, const YBitmap* bitmap, const YAlphaMask* mask) noexcept;

  const std::vector<YFormattedTextTagSet>& GetTagSets() const noexcept { return tagSets_; }
  // The stack tops after a parse, for checking what is left in force.
  int32_t GetFontTop() const noexcept { return fonts_.back(); }
  int32_t GetColourKindTop() const noexcept { return colourKinds_.back(); }
  YColor GetColourTop() const noexcept { return colours_.back(); }
  uint8_t GetAlphaTop() const noexcept { return alphas_.back(); }
  int32_t GetStackDepth() const noexcept {
    return static_cast<int32_t>(fonts_.size() + colourKinds_.size() + colours_.size() + alphas_.size());
  }

 private:
  static uint32_t FirstImageSlot(uint32_t id) noexcept {
    return (id ^ (id >> 24) ^ (id >> 16) ^ (id >> 8)) & (kImageSlots - 1);
  }

  // The built-in tags; false for a name none of them has.
  bool OnBuiltInTag(const YString& name, const YXMLAttributeList& attributes, bool end);
  void ReplayTagSets(const YString& name, bool end);
  void StartParagraph();
  void UpdateRunAttributes();
  void TakeStackTops(YFormattedTextRun& run) const;
  void AddInlineElement(std::unique_ptr<YFormattedTextImage> image);
  void AddBlockElement(std::unique_ptr<YFormattedTextItem> element, bool endsParagraph);
  void OnParagraphTag(const YXMLAttributeList& attributes, bool end);
  void OnHeaderTag(int32_t font, const YXMLAttributeList& attributes, bool end);
  void OnFontTag(int32_t font, bool end);
  void OnColorTag(int32_t kind, bool end);
  void OnAlphaTag(const YXMLAttributeList& attributes, bool end);
  void OnAlignmentTag(uint8_t alignment, const YXMLAttributeList& attributes, bool end);
  void OnRowTag(const YXMLAttributeList& attributes, bool end);
  void OnCellTag(const YXMLAttributeList& attributes, bool end);
  void OnListItemTag(const YXMLAttributeList& attributes, bool end);
  // After a change of the stacks or the ci counter.
  void StacksChanged();
  // Pops the innermost row; the current block becomes the last cell of the next one, or the root.
  void CloseRow();

  std::array<YFormattedTextImageSlot, kImageSlots> images_{};
  std::vector<int32_t> fonts_{-1};
  std::vector<int32_t> colourKinds_{-1};
  std::vector<YColor> colours_{0};
  std::vector<uint8_t> alphas_{255};
  int32_t ciCounter_ = 0;
  YFormattedTextBlock* currentBlock_ = this;
  YFormattedTextParagraph* currentParagraph_ = nullptr;
  std::vector<YFormattedTextRow*> rows_;
  uint8_t alignment_ = 0;
  uint8_t singleLine_ = 0;
  std::vector<YFormattedTextTagSet> tagSets_;
  int32_t currentTagSet_ = -1;  // index into tagSets_, -1: none
  int32_t replayDepth_ = 0;
  int32_t replaysLeft_ = kMaxReplayedTags;
};
