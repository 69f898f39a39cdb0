// YTextLayout: one layout of a YTextSource in a rectangle. Lines break after spaces, tabs and other
// control characters (a word wider than the rectangle is cut at its last character that fits); each
// line is aligned left, centred, right or justified, and the block sits at the top, middle or bottom
// of the rectangle. The layout then hands out one item at a time with its glyph mask's position and
// its cell.
//
//   YPlainTextSource source(text, &font);
//   YTextLayout layout;
//   layout.Start(rect, source, kTextCentered | kTextMiddle);
//   YTextLayout::Item item;
//   while (layout.NextGlyph(item)) {
//     if (item.mask != nullptr) mask.AddMask(..., *item.mask, ...);   // glyph at (maskX, maskY)
//   }
//
// A layout is a plain value that lives on the caller's stack: it owns nothing, may be copied, and
// allocates nothing once the glyphs are in their faces' caches. The source must outlive it, and every
// operation moves the source's position. Handed-out masks belong to the faces' glyph caches. Sums of
// pixels are taken in 64 bits and saturated to the int32 range, so a rectangle spanning the whole
// int32 range or a line of millions of glyphs clips its figures instead of wrapping.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"

class YAlphaMask;
class YTextSource;
struct YGlyph;

enum YTextFlag : uint32_t {
  kTextCentered = 0x01,    // each line centred
  kTextRight = 0x02,       // each line right-aligned
  kTextJustified = 0x03,   // both: wrapped lines fill the width (last lines and line-feed lines stay left)
  kTextBottom = 0x04,      // block at the bottom of the rectangle
  kTextMiddle = 0x08,      // block in the middle (wins over kTextBottom)
  kTextSingleLine = 0x10,  // no wrapping: the text ends at its first line feed
};

class YTextLayout {
 public:
  struct Item {
    bool object = false;
    // Top-left pixel of the glyph's mask; meaningful only with a mask.
    int32_t maskX = 0;
    int32_t maskY = 0;
    // Owned by the face's glyph cache; null for objects, spaces and glyphs without pixels.
    const YAlphaMask* mask = nullptr;
    // (pen x, line top, pen x + advance - 1, line top + line height - 1).
    YRect cell;
  };

  // Measures every line, places the block and the first line. rect is inclusive.
  void Start(const YRect& rect, YTextSource& source, uint32_t flags);
  // Only the measuring half of Start, for callers that want the block's size and draw nothing: the
  // results below are set, no line is placed, so NextGlyph must not follow.
  void Measure(const YRect& rect, YTextSource& source, uint32_t flags);
  // The next item; false when every line is done or the next line would begin below the rectangle.
  [[nodiscard]] bool NextGlyph(Item& item);
  // Moves to the next line and places it (NextGlyph does this by itself).
  void NextLine();

  // Results of Start and Measure.
  int32_t TotalHeight() const noexcept { return totalHeight_; }
  int32_t WidestLine() const noexcept { return widestLine_; }
  int32_t LineCount() const noexcept { return lineCount_; }
  // The current line's figures.
  int32_t LineWidth() const noexcept { return lineWidth_; }
  int32_t LineHeight() const noexcept { return lineHeight_; }
  int32_t LineAdvance() const noexcept { return lineAdvance_; }
  int32_t Ascent() const noexcept { return ascent_; }
  // The glyph of the last character handed out; null after an object or a skipped control character.
  const YGlyph* CurrentGlyph() const noexcept { return currentGlyph_; }

 private:
  // One wrapped line from the source's position (wrapping mode).
  void MeasureLine();
  // The text up to its first line feed, without wrapping (single-line mode).
  void MeasureSingleLine();
  bool SingleLine() const noexcept { return (flags_ & kTextSingleLine) != 0; }
  // The next item of the current line.
  bool YieldItem(Item& item);

  int32_t penX_ = 0;
  int32_t penY_ = 0;
  int32_t ascent_ = 0;
  int32_t lineWidth_ = 0;
  int32_t lineHeight_ = 0;
  int32_t lineAdvance_ = 0;
  int32_t textHeight_ = 0;
  int32_t itemsLeft_ = 0;
  int32_t itemsConsumed_ = 0;
  bool lineEnded_ = false;
  const YGlyph* currentGlyph_ = nullptr;
  bool atEnd_ = false;
  YTextSource* source_ = nullptr;
  int32_t gaps_ = 0;
  int32_t gapPixels_ = 0;
  int32_t itemExtra_ = 0;
  YRect rect_;
  int32_t nextLineTop_ = 0;
  int32_t width_ = 0;   // W: right - left + 1, saturated, never negative
  int32_t height_ = 0;  // H: bottom - top + 1, saturated, never negative
  int32_t nextLineStart_ = 0;
  int32_t totalHeight_ = 0;
  int32_t widestLine_ = 0;
  int32_t lineCount_ = 0;
  int32_t lineIndex_ = 0;
  uint32_t flags_ = 0;
};
