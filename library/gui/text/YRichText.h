// YRichText: a formatted-text document, a list of blocks laid out one below the other, which a
// caption measures and paints in place of a plain text. Every block, and the document as a whole,
// answers for a context (the document, the drawer, the font number, the colour): its natural height,
// its height at a width with the widest line, its minimum width, a layout for a size, painting, and
// whether it can wrap.
//
//   YRichText document(false);
//   document.SetMarkup(YString("Input <b>gain</b>"));        // one paragraph "Input gain"
//   const YRichTextContext context{&document, &drawer, 0, 0};
//   const int32_t height = document.GetNaturalHeight(context);
//
// Mark-up is checked by the XML text parser; until the document knows its elements, the text with
// its tags removed becomes one plain paragraph. A copy is deep (blocks cloned, the single-line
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

// One paragraph of plain text in the context's font, wrapped at spaces unless the document is
// single-line.
class YRichTextParagraph final : public YRichTextBlock {
 public:
  explicit YRichTextParagraph(const YString& text) noexcept : text_(text) {}

  std::unique_ptr<YRichTextBlock> Clone() const override;
  int32_t Layout(const YRichTextContext& context, int32_t width, int32_t height) override;
  int32_t GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest) override;
  int32_t GetMinimumWidth(const YRichTextContext& context) override;
  int32_t GetNaturalHeight(const YRichTextContext& context) override;
  void Paint(const YRichTextContext& context, const YRect& rectangle, YColor colour) override;
  bool CanWrap() const override;

  const YString& GetText() const noexcept { return text_; }

 private:
  YString text_;
};

class YRichText {
 public:
  explicit YRichText(bool singleLine) noexcept : singleLine_(singleLine) {}
  YRichText(const YRichText& other);
  YRichText& operator=(const YRichText&) = delete;
  ~YRichText() = default;

  bool IsSingleLine() const noexcept { return singleLine_; }
  void SetSingleLine(bool singleLine) noexcept { singleLine_ = singleLine; }

  // Empties the document, then reads markup: one paragraph block for the text before the first
  // "<p>" (when there is any) and one for the text after each "<p>". Mark-up the XML parser rejects
  // throws its YException and leaves the document with the paragraphs read before.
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
  // One paragraph from mark-up without paragraph tags.
  void AddParagraph(const YString& markup);

  std::vector<std::unique_ptr<YRichTextBlock>> blocks_;
  bool singleLine_ = false;
};
