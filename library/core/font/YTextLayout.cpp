/*
 * Breaks a text source of characters and objects into lines within a rectangle and hands out each
 * item with its position. Measure walks the whole source for the totals; Start adds vertical
 * alignment and prepares the first line; NextGlyph then yields items, calling NextLine as each
 * line runs out. Wrapped lines are measured again in NextLine, because the line fields hold one
 * line at a time. The source is kept by pointer and its position is moved throughout, so it must
 * outlive the layout and not be read elsewhere meanwhile.
 */
#include "core/font/YTextLayout.h"

#include <algorithm>
#include <limits>

#include "core/font/YFont.h"
#include "core/font/YTextMeasure.h"
#include "core/font/YTextSource.h"
#include "core/system/YClamp32.h"

using text_measure::AdvanceOf;
using text_measure::GlyphOf;
// Sums are formed in 64 bits and narrowed with Clamp32.
using text_measure::UsableFace;

namespace {

// Running maxima of a line, and a copy of them taken at each break character.
struct LineMetrics {
  int64_t width = 0;
  int32_t ascent = 0;
  int32_t height = 0;
  int32_t advance = 0;
  // Grows from characters only, whereas height also takes in objects; 0 therefore marks a line
  // without usable text.
  int32_t textHeight = 0;

  void TakeFace(const YFont& font, const YFontFace& face) noexcept {
    ascent = std::max(ascent, face.ascent);
    height = std::max(height, face.lineHeight);
    advance = std::max(advance, Clamp32(int64_t{face.lineHeight} + font.lineSpacing));
    textHeight = std::max(textHeight, face.lineHeight);
  }
};

}  // namespace

// Measures from the source's current position. With glyphs 10 wide and width_ 45, "ab cd" records
// width 20 and breakAt 3 at the blank, then overflows at d. The line consumes 3 items, hands out 2
// and is 20 wide, so the blank ending it is neither drawn nor counted.
void YTextLayout::MeasureLine() {
  LineMetrics run;
  LineMetrics recorded;
  int32_t k = 0;
  int32_t breakAt = 0;
  int32_t gaps = 0;
  bool reachedEnd = false;
  bool endedAtFeed = false;
  for (;;) {
    if (source_->AtEnd()) {
      reachedEnd = true;
      break;
    }
    if (!source_->IsCharacter()) {
      int32_t ow = 0;
      int32_t oh = 0;
      source_->NextObject(ow, oh);
      int64_t objectWidth = std::max(ow, 0);
      if (run.width + objectWidth > width_) {
        // An object that does not fit moves to the next line, unless nothing before it has width;
        // then it is cut to width_, so that the layout can advance.
        if (run.width > 0) break;
        objectWidth = width_;
      }
      run.width += objectWidth;
      run.height = std::max(run.height, oh);
      ++k;
      continue;
    }
    char16_t c = 0;
    const YFont* font = source_->NextChar(c);
    YFontFace* face = UsableFace(font);
    if (face == nullptr) {
      ++k;
      continue;
    }
    // Taken before the line feed test, so an empty line still gets its font's height.
    run.TakeFace(*font, *face);
    if (c == 10) {
      recorded = run;
      endedAtFeed = true;
      break;
    }
    if (c < 32 && c != 9) {
      recorded = run;
      breakAt = k + 1;
      ++k;
      continue;
    }
    if (c == 32 || c == 9) {
      // Recorded before the blank's width is added and tested: a blank that itself overflows still
      // ends the line and is consumed.
      recorded = run;
      breakAt = k + 1;
      ++gaps;
    }
    const int64_t a = AdvanceOf(*font, *GlyphOf(*font, *face, c));
    if (run.width + a > width_) break;
    run.width += a;
    ++k;
  }

  const LineMetrics* metrics = &run;
  lineEnded_ = false;
  atEnd_ = false;
  if (endedAtFeed || (!reachedEnd && breakAt > 0)) {
    itemsConsumed_ = endedAtFeed ? k + 1 : breakAt;
    itemsLeft_ = itemsConsumed_ - 1;
    gaps = std::max(gaps - 1, 0);
    metrics = &recorded;
    lineEnded_ = endedAtFeed;
  } else {
    // Either the source ended or no break character was met, in which case a long word is split
    // before item k.
    itemsConsumed_ = itemsLeft_ = k;
    lineEnded_ = atEnd_ = reachedEnd;
  }
  lineWidth_ = Clamp32(metrics->width);
  ascent_ = metrics->ascent;
  lineHeight_ = metrics->height;
  lineAdvance_ = metrics->advance;
  textHeight_ = metrics->textHeight;
  gaps_ = gaps;
  // Without text the baseline is put on the line's last row: an object 20 high gives ascent 19.
  if (textHeight_ == 0) ascent_ = lineHeight_ - 1;
}

void YTextLayout::MeasureSingleLine() {
  LineMetrics run;
  int32_t count = 0;
  int32_t gaps = 0;
  bool reachedEnd = false;
  // The code of the last item when it is a character, -1 after an object.
  int32_t lastCode = -1;
  source_->SetPosition(0);
  for (;;) {
    if (source_->AtEnd()) {
      reachedEnd = true;
      break;
    }
    if (!source_->IsCharacter()) {
      int32_t ow = 0;
      int32_t oh = 0;
      source_->NextObject(ow, oh);
      run.width += std::max(ow, 0);
      run.height = std::max(run.height, oh);
      run.advance = std::max(run.advance, oh);
      lastCode = -1;
      ++count;
      continue;
    }
    char16_t c = 0;
    const YFont* font = source_->NextChar(c);
    YFontFace* face = UsableFace(font);
    if (face != nullptr) {
      run.TakeFace(*font, *face);
      // A line feed ends the single line; what follows it is neither measured nor handed out.
      if (c == 10) break;
      if (c >= 32 || c == 9) {
        if (c == 32 || c == 9) ++gaps;
        run.width += AdvanceOf(*font, *GlyphOf(*font, *face, c));
      }
    } else if (c == 10) {
      break;
    }
    lastCode = c;
    ++count;
  }
  itemsConsumed_ = itemsLeft_ = count;
  // A trailing blank still counts in the width but is not handed out.
  if (reachedEnd && lastCode >= 1 && lastCode <= 32) itemsLeft_ = count - 1;
  lineEnded_ = atEnd_ = true;
  lineWidth_ = Clamp32(run.width);
  ascent_ = run.ascent;
  lineHeight_ = run.height;
  lineAdvance_ = run.advance;
  textHeight_ = run.textHeight;
  gaps_ = gaps;
  if (textHeight_ == 0) ascent_ = lineHeight_ - 1;
}

void YTextLayout::Start(const YRect& rect, YTextSource& source, uint32_t flags) {
  Measure(rect, source, flags);
  int64_t offset = 0;
  if ((flags & kTextMiddle) != 0) {
    offset = (int64_t{height_} - totalHeight_) / 2;
  } else if ((flags & kTextBottom) != 0) {
    offset = int64_t{height_} - totalHeight_;
  }
  // Text taller than the rectangle starts at its top. With height 100 and text 30 high, the offset
  // is 35 for middle and 70 for bottom.
  nextLineTop_ = Clamp32(int64_t{rect.top} + std::max<int64_t>(offset, 0));
  nextLineStart_ = 0;
  lineIndex_ = 0;
  NextLine();
}

void YTextLayout::Measure(const YRect& rect, YTextSource& source, uint32_t flags) {
  rect_ = rect;
  source_ = &source;
  flags_ = flags;
  // Edges are inclusive, so 0 to 99 is 100 wide. The 64-bit difference cannot overflow, and an
  // inverted rectangle becomes 0.
  width_ = Clamp32(std::max<int64_t>(int64_t{rect.right} - rect.left + 1, 0));
  height_ = Clamp32(std::max<int64_t>(int64_t{rect.bottom} - rect.top + 1, 0));
  gaps_ = gapPixels_ = itemExtra_ = 0;
  currentGlyph_ = nullptr;
  penX_ = rect.left;
  penY_ = rect.top;
  itemsLeft_ = itemsConsumed_ = 0;

  if (SingleLine()) {
    lineCount_ = 1;
    MeasureSingleLine();
    totalHeight_ = lineHeight_;
    widestLine_ = lineWidth_;
  } else {
    int64_t total = 0;
    int32_t count = 0;
    int32_t widest = 0;
    int32_t position = 0;
    int32_t lastHeight = 0;
    int32_t lastAdvance = 0;
    for (;;) {
      // MeasureLine reads past the break it settles on, so the source is set back to each line's
      // start.
      source.SetPosition(position);
      MeasureLine();
      if (itemsConsumed_ == 0) break;
      ++count;
      total += lineAdvance_;
      lastHeight = lineHeight_;
      lastAdvance = lineAdvance_;
      widest = std::max(widest, lineWidth_);
      position = Clamp32(int64_t{position} + itemsConsumed_);
      if (count == std::numeric_limits<int32_t>::max()) break;
    }
    // The last line adds its height, not its advance.
    total += int64_t{lastHeight} - lastAdvance;
    lineCount_ = count;
    totalHeight_ = Clamp32(total);
    widestLine_ = widest;
  }
}

void YTextLayout::NextLine() {
  const int32_t lineStart = nextLineStart_;
  source_->SetPosition(lineStart);
  // A single line keeps the values from MeasureSingleLine; MeasureLine would wrap it.
  if (!SingleLine()) MeasureLine();
  if (itemsConsumed_ == 0) return;
  nextLineStart_ = Clamp32(int64_t{nextLineStart_} + itemsConsumed_);

  const int64_t n = itemsConsumed_;
  const int64_t spare = int64_t{width_} - lineWidth_;
  itemExtra_ = 0;
  gapPixels_ = 0;
  int64_t penX = rect_.left;
  if ((flags_ & kTextJustified) == kTextJustified) {
    if (!SingleLine() && !atEnd_ && !lineEnded_) {
      // A spare of 13 with n = 6 gives 2 extra pixels per item, and the remaining 3 go to the
      // gaps. Lines ended by a feed or by the text's end stay at the left.
      const int64_t extra = n < 2 ? 0 : spare / (n - 1);
      itemExtra_ = Clamp32(extra);
      gapPixels_ = Clamp32(spare - extra * (n - 1));
    }
  } else if ((flags_ & kTextCentered) != 0) {
    // An arithmetic shift: a line wider than the rectangle starts left of it.
    penX += (spare + 1) >> 1;
  } else if ((flags_ & kTextRight) != 0) {
    // For a line wider than the rectangle spare is negative, so its right end still meets the
    // right edge.
    penX += spare;
  }
  penX_ = Clamp32(penX);
  penY_ = nextLineTop_;
  source_->SetPosition(lineStart);
  nextLineTop_ = Clamp32(int64_t{nextLineTop_} + lineAdvance_);
}

bool YTextLayout::NextGlyph(Item& item) {
  while (lineIndex_ < lineCount_) {
    if (YieldItem(item)) return true;
    // A line starting below the rectangle is not begun, but one that starts inside is handed out
    // in full.
    if (nextLineTop_ > rect_.bottom) return false;
    NextLine();
    ++lineIndex_;
  }
  return false;
}

bool YTextLayout::YieldItem(Item& item) {
  for (;;) {
    if (itemsLeft_ <= 0 || source_->AtEnd()) return false;
    --itemsLeft_;
    item = Item{};
    int64_t advance = 0;
    const YGlyph* glyph = nullptr;
    if (!source_->IsCharacter()) {
      int32_t ow = 0;
      int32_t oh = 0;
      source_->NextObject(ow, oh);
      advance = std::max(ow, 0);
      // Measured with the rectangle's width when alone and wider, so its cell keeps to that width.
      if (!SingleLine()) advance = std::min<int64_t>(advance, width_);
      item.object = true;
    } else {
      char16_t c = 0;
      const YFont* font = source_->NextChar(c);
      YFontFace* face = UsableFace(font);
      // A character without a usable face still yields an item, with no mask and a cell of zero
      // width.
      if (face != nullptr) {
        if (c < 32 && c != 9) {
          currentGlyph_ = nullptr;
          continue;
        }
        glyph = GlyphOf(*font, *face, c);
        item.mask = glyph->mask;
        if (glyph->mask != nullptr) {
          item.maskX = Clamp32(int64_t{penX_} + glyph->left);
          // penY_ + ascent_ is the baseline. With 100, 12, top 9 and no shift, the mask starts at
          // row 103; a positive verticalShift raises it.
          item.maskY = Clamp32(int64_t{penY_} + ascent_ - (int64_t{glyph->top} + font->verticalShift));
        }
        advance = AdvanceOf(*font, *glyph);
        if ((c == 32 || c == 9) && gaps_ > 0) {
          // Each gap takes its share of what is left, so the last one takes the remainder.
          const int32_t share = gapPixels_ / gaps_;
          advance += share;
          gapPixels_ -= share;
          --gaps_;
        }
      }
    }
    currentGlyph_ = glyph;
    item.cell = YRect{penX_, penY_, Clamp32(int64_t{penX_} + advance - 1), Clamp32(int64_t{penY_} + lineHeight_ - 1)};
    penX_ = Clamp32(int64_t{penX_} + advance + itemExtra_);
    // Shifts only the items that follow in this line; NextLine sets penY_ anew from nextLineTop_.
    if (glyph != nullptr) penY_ = Clamp32(int64_t{penY_} + glyph->advanceY);
    return true;
  }
}
