// YRichText: a formatted-text document, a list of blocks laid out one below the other, which a
// caption measures and paints in place of a plain text. Every block, and the document as a whole,
// answers for a context (the document, the drawer, the font number, the colour): its natural height,
// its height at a width with the widest line, its minimum width, a layout for a size, painting, and
// whether it can wrap.
//
//   YRichText document(false);
//   document.SetMarkup(YString("Input <b>gain</b>"));        // one paragraph: "Input " and bold "gain"
//   const YRichTextContext context{&document, &drawer, 0, 0};
//   const int32_t height = document.GetNaturalHeight(context);
//
// The mark-up is read by the XML event parser; tags need neither close nor nest, each acts on the
// parse state when it comes. Paragraphs ("p", the alignment tags "left", "center", "right",
// "justify", the headers "header1" and "header2") hold runs of text that share a font ("b", "i",
// "s", "l1" to "l4", "normal"), a colour ("cd", "cred", "cgreen", "cblue", "c color=..."), an
// alpha ("alpha value=...") and the inverse box ("ci"); "tagset name=..." defines a tag of its own
// that replays the tags between it and "</tagset>". Other tags are skipped (tables, images and the
// other elements are not part of this document yet). A copy is deep (blocks cloned, the single-line
// setting kept, the transient layout state reset). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"

class YDrawer;
class YRichText;

struct YRichTextContext {
  const YRichText* document = nullptr;
  YDrawer* drawer = nullptr;
  int32_t fontNumber = 0;  // the style font of the text (-1 is read as 0 by the callers)
  YColor colour = 0;
};

class YRichTextBlock {
 public:
  virtual ~YRichTextBlock() = default;
  virtual std::unique_ptr<YRichTextBlock> Clone() const = 0;

  // Laid out for width x height; returns the laid-out height (at most height).
  virtual int32_t Layout(const YRichTextContext& context, int32_t width, int32_t height) = 0;
  virtual int32_t GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest) = 0;
  virtual int32_t GetMinimumWidth(const YRichTextContext& context) = 0;
  virtual int32_t GetNaturalHeight(const YRichTextContext& context) = 0;
  virtual void Paint(const YRichTextContext& context, const YRect& rectangle, YColor colour) = 0;
  virtual bool CanWrap() const = 0;

  // The height of the last Layout (0 before one).
  int32_t GetLaidOutHeight() const noexcept { return laidOutHeight_; }

 protected:
  YRichTextBlock() = default;
  YRichTextBlock(const YRichTextBlock&) noexcept : laidOutHeight_(0) {}
  int32_t laidOutHeight_ = 0;
};

// A piece of a paragraph's text in one set of attributes.
struct YRichTextRun {
  YString text;
  // Style font number (0 normal, 1 bold, 2 italic, 3 small, 4 to 7 large1 to large4); -1: the
  // context's font.
  int32_t font = -1;
  // Style colour number (0 text, 2 red, 3 green, 4 blue); -1: the context's colour.
  int32_t colourKind = -1;
  YColor colour = 0;  // an explicit colour; alpha 0: none
  uint8_t alpha = 255;
  uint8_t inverse = 0;  // 1: drawn boxed and inverse
};

// A paragraph of runs, wrapped at spaces unless it or the document is single-line; each run in
// its own font.
class YRichTextParagraph final : public YRichTextBlock {
 public:
  // Flag bits: the YTextFlag alignment (bits 0 and 1) and kTextSingleLine.
  static constexpr uint8_t kAlignmentMask = 0x03;

  // One empty run.
  explicit YRichTextParagraph(uint8_t flags = 0);
  // One run of text in the default attributes.
  explicit YRichTextParagraph(const YString& text);

  std::unique_ptr<YRichTextBlock> Clone() const override;
  int32_t Layout(const YRichTextContext& context, int32_t width, int32_t height) override;
  int32_t GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest) override;
  int32_t GetMinimumWidth(const YRichTextContext& context) override;
  int32_t GetNaturalHeight(const YRichTextContext& context) override;
  void Paint(const YRichTextContext& context, const YRect& rectangle, YColor colour) override;
  bool CanWrap() const override;

  // The texts of all runs, one after the other.
  YString GetText() const;
  // Never empty.
  const std::vector<YRichTextRun>& GetRuns() const noexcept { return runs_; }
  std::vector<YRichTextRun>& GetRuns() noexcept { return runs_; }
  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }

 private:
  // The layout flags: its alignment, single-line when it or the document is.
  uint32_t LayoutFlags(const YRichTextContext& context) const noexcept;

  std::vector<YRichTextRun> runs_;
  uint8_t flags_ = 0;
};

class YRichText {
 public:
  explicit YRichText(bool singleLine) noexcept : singleLine_(singleLine) {}
  YRichText(const YRichText& other);
  YRichText& operator=(const YRichText&) = delete;
  ~YRichText() = default;

  bool IsSingleLine() const noexcept { return singleLine_; }
  void SetSingleLine(bool singleLine) noexcept { singleLine_ = singleLine; }

  // Empties the document, then reads markup into paragraphs of runs. Text before the first
  // paragraph tag starts a paragraph of its own; blanks at the start of a paragraph are dropped.
  // Mark-up the XML parser cannot read throws its YException and leaves the document with what was
  // read before.
  void SetMarkup(const YString& markup);
  void Clear() noexcept { blocks_.clear(); }
  // Takes block over. Throws std::bad_alloc (block then deleted).
  void AddBlock(std::unique_ptr<YRichTextBlock> block);

  int32_t GetBlockCount() const noexcept { return static_cast<int32_t>(blocks_.size()); }
  YRichTextBlock& GetBlock(int32_t index) const noexcept { return *blocks_[static_cast<size_t>(index)]; }

  // The whole document: blocks stacked, the widest and largest of their widths.
  int32_t Layout(const YRichTextContext& context, int32_t width, int32_t height);
  int32_t GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest);
  int32_t GetMinimumWidth(const YRichTextContext& context);
  int32_t GetNaturalHeight(const YRichTextContext& context);
  bool CanWrap() const;

  // The colour the blocks are painted with for a rectangle in a paint state: the context's colour
  // (a document without colour runs has no other).
  static YColor ResolveTextColor(const YRichTextContext& context, const YRect& rectangle, uint8_t state,
                                 int32_t from, int32_t to) noexcept;

 private:
  std::vector<std::unique_ptr<YRichTextBlock>> blocks_;
  bool singleLine_ = false;
};
