// Layout and painting of the document's blocks, paragraphs, cells and rows.
#include <algorithm>
#include <climits>

#include "core/font/YFont.h"
#include "core/font/YFontFace.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/text/YFormattedText.h"

namespace {

YColor StyleColour(YDrawer& drawer, int32_t number) {
  YColor colour = 0;
  drawer.GetColor(colour, number);
  return colour;
}

uint32_t MaxChannel(YColor colour) noexcept {
  return std::max({(colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu, colour & 0xFFu});
}

int32_t LineHeightOf(const YFont* font) noexcept {
  return font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
}

// A paragraph's runs as one text for the layout; a run holding an element is one object.
class YFormattedTextRunSource final : public YTextSource {
 public:
  // Keeps references to the context and to the paragraph's runs, so both must outlive the source,
  // and the runs must not change while a layout reads them. Selecting the first run here gives
  // NextChar a font before AtEnd has moved anywhere.
  YFormattedTextRunSource(const YFormattedTextPaintContext& context, const YFormattedTextParagraph& paragraph)
      : context_(context), runs_(paragraph.GetRuns()) {
    SelectRun();
  }

  // Also the step that moves on: once the current run is used up it selects the next run with text
  // and restarts at its first position. Colour, font and ci therefore change here, not in NextChar
  // or NextObject. An element run is walked by its text as well, so it needs one character to
  // count as one object; with empty text it is skipped.
  bool AtEnd() override {
    if (run_ < runs_.size() && position_ < runs_[run_].text.Length()) return false;
    while (++run_ < runs_.size()) {
      if (runs_[run_].text.IsEmpty()) continue;
      position_ = 0;
      SelectRun();
      return false;
    }
    // Pulls the index back to the run count, since the loop steps past it on each further call at
    // the end.
    run_ = runs_.size();
    position_ = INT32_MAX;
    return true;
  }
  bool IsCharacter() override { return run_ < runs_.size() && runs_[run_].element == nullptr; }
  // Past the end it yields character 0 but still advances. The font is that of the last selected
  // text run.
  const YFont* NextChar(char16_t& code) override {
    code = run_ < runs_.size() && position_ < runs_[run_].text.Length() ? runs_[run_].text.At(position_) : char16_t{0};
    ++position_;
    return font_;
  }
  void NextObject(int32_t& width, int32_t& height) override {
    width = height = 0;
    if (run_ < runs_.size() && runs_[run_].element != nullptr) {
      const YSize size = runs_[run_].element->GetNaturalSize(context_);
      width = size.width;
      height = size.height;
    }
    ++position_;
  }
  // An index on the border of two runs stays at the end of the earlier one, and AtEnd then steps
  // over. With runs of 3 and 4 characters, index 3 gives run 0, position 3, while index 5 gives
  // run 1, position 2. A negative index counts as 0; one beyond the text leaves no current run.
  void SetPosition(int32_t index) override {
    int64_t left = std::max(index, 0);
    for (run_ = 0; run_ < runs_.size(); ++run_) {
      const int32_t length = runs_[run_].text.Length();
      if (length >= left) break;
      left -= length;
    }
    position_ = run_ < runs_.size() ? static_cast<int32_t>(left) : INT32_MAX;
    SelectRun();
  }

  const YFormattedTextRun* CurrentRun() const noexcept { return run_ < runs_.size() ? &runs_[run_] : nullptr; }
  YColor Colour() const noexcept { return colour_; }
  uint8_t Ci() const noexcept { return ci_; }

 private:
  void SelectRun() {
    if (run_ >= runs_.size()) return;
    const YFormattedTextRun& run = runs_[run_];
    ci_ = run.ci;
    // An element run updates ci alone; colour and font keep the values of the text run selected
    // before it.
    if (run.element != nullptr) return;
    YDrawer& drawer = *context_.drawer;
    YColor colour = run.colourKind == -1 ? context_.colour : StyleColour(drawer, run.colourKind);
    colour = YFormattedTextItem::ScaleAlpha(colour, run.alpha);
    if ((run.colour >> 24) != 0) {
      // The explicit colour keeps its hue but takes the brightness of the colour it replaces.
      YColor adjusted = 0;
      drawer.AdjustColor(adjusted, YFormattedTextItem::ScaleAlpha(run.colour, run.alpha));
      // Scales the channels so that the largest equals the largest of the replaced colour. If
      // AdjustColor yields pure red (255, 0, 0) and the replaced colour peaks at 128, the result
      // is (128, 0, 0). Black has no hue to scale and would divide by 0, so it becomes the grey k,
      // k, k. The alpha comes from the adjusted colour.
      const uint32_t k = MaxChannel(colour), j = MaxChannel(adjusted);
      const auto channel = [&](int shift) { return j > 0 ? ((adjusted >> shift) & 0xFFu) * k / j : k; };
      colour = (adjusted & 0xFF000000u) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
    colour_ = colour;
    font_ = drawer.GetFont(run.font == -1 ? context_.font : run.font);
  }

  const YFormattedTextPaintContext& context_;
  const std::vector<YFormattedTextRun>& runs_;
  int32_t position_ = 0;
  size_t run_ = 0;
  const YFont* font_ = nullptr;
  YColor colour_ = 0;
  uint8_t ci_ = 0;
};

}  // namespace

// ---- blocks ----

int32_t YFormattedTextBlock::Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t h) {
  int64_t used = 0;
  for (const auto& child : children_) used += child->Layout(context, width, SaturateToInt32(int64_t{h} - used));
  height = SaturateToInt32(std::min<int64_t>(h, used));
  return height;
}

// Unlike Layout this neither limits the sum to a height nor stores it, so it can be called between
// Layout and Paint without moving this block's children.
int32_t YFormattedTextBlock::Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) {
  int64_t total = 0;
  int32_t wide = 0;
  for (const auto& child : children_) {
    int32_t w = 0;
    total += child->Measure(context, width, &w);
    wide = std::max(wide, w);
  }
  if (widest != nullptr) *widest = wide;
  return SaturateToInt32(total);
}

int32_t YFormattedTextBlock::GetMinimumWidth(const YFormattedTextPaintContext& context) {
  int32_t widest = 0;
  for (const auto& child : children_) widest = std::max(widest, child->GetMinimumWidth(context));
  return widest;
}

int32_t YFormattedTextBlock::GetMinimumHeight(const YFormattedTextPaintContext& context) {
  int64_t total = 0;
  for (const auto& child : children_) total += child->GetMinimumHeight(context);
  return SaturateToInt32(total);
}

void YFormattedTextBlock::Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) {
  PaintChildren(context, rectangle, PaintBackground(context, rectangle, flags, 0, 255));
}

// Stacks the children by the heights of their last Layout. From top 10, heights 20 and 15 give the
// rows 10 to 29 and 30 to 44; a child of height 0 gets a bottom one above its top, which is an
// empty rectangle. The sum runs in 64 bits so that a long document cannot overflow it.
void YFormattedTextBlock::PaintChildren(const YFormattedTextPaintContext& context, const YRect& rectangle,
                                        uint32_t flags) {
  // Children below the rectangle are painted too; the drawer's clip keeps them out.
  int64_t y = rectangle.top;
  for (const auto& child : children_) {
    child->Paint(context, YRect{rectangle.left, SaturateToInt32(y), rectangle.right, SaturateToInt32(y + child->height - 1)},
                 flags);
    y += child->height;
  }
}

bool YFormattedTextBlock::Wraps() const {
  return std::any_of(children_.begin(), children_.end(), [](const auto& child) { return child->Wraps(); });
}

uint32_t YFormattedTextBlock::PaintBackground(const YFormattedTextPaintContext& context, const YRect& rectangle,
                                              uint32_t flags, int32_t n, uint8_t borderAlpha) const {
  return PaintBackgroundOf(*this, context, rectangle, flags, n, borderAlpha);
}

// Paints the background by the first setting that applies: invert, then fillAlpha, then fill. The
// return value is the flags for the contents, and callers must paint these with it rather than
// with their own flags, because the background may have changed which colours contrast.
uint32_t YFormattedTextBlock::PaintBackgroundOf(const YFormattedTextItem& item, const YFormattedTextPaintContext& context,
                                                const YRect& rectangle, uint32_t flags, int32_t n, uint8_t borderAlpha) {
  YDrawer& drawer = *context.drawer;
  const bool inverted = IsInvertedPaint(flags);
  YColor text = StyleColour(drawer, 0);
  if (inverted) text = InvertChannels(text);
  YRect r = rectangle;
  YColor base = 0;
  uint32_t out = flags;
  // An inverted item is filled with the text colour and toggles the state: contents become
  // inverted in a normal surrounding and normal in an inverted one. This branch draws no outline.
  if (item.invert != 0) {
    base = (text & 0x00FFFFFFu) | ((((text >> 24) * 255u + 255u) / 256u) << 24);
    out = (flags & ~0xFFu) | (inverted ? 0u : 1u);
  } else {
    // Outlines stop once nothing is left inside: a huge border count costs no more than the box.
    const YColor outline = ScaleAlpha(text, borderAlpha);
    for (int32_t i = 0; i < n && r.left <= r.right && r.top <= r.bottom; ++i) {
      drawer.Rectangle(r, outline, kDrawAlphaBlend);
      // The rectangle shrinks with each outline, so the fill below covers just the area inside the
      // border.
      r = InsetFormattedRect(r, 1);
    }
    if (item.fillAlpha != 0) {
      // A wash of the text colour leaves the flags as they came, since the text colour was already
      // inverted above where needed.
      base = ScaleAlpha(text, item.fillAlpha);
    } else if ((item.fill >> 24) != 0) {
      base = inverted ? ContrastFlip(item.fill) : item.fill;
      // An explicit fill answers the inverted state by flipping its own colour, and its contents
      // are then painted with flags 0.
      out = 0;
    } else {
      return flags;
    }
  }
  const YColor shade = GradientShade(base);
  // The upper part runs from base to shade and includes the middle row, the lower part runs back
  // from the row after it. Rows 0 to 9 split into 0 to 4 and 5 to 9. A single row belongs to the
  // upper part and leaves the lower one empty.
  const int32_t q = static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2);
  drawer.FillRectangleGradient(YRect{r.left, r.top, r.right, q}, base, shade, 2, kDrawAlphaBlend);
  drawer.FillRectangleGradient(YRect{r.left, q + 1, r.right, r.bottom}, shade, base, 2, kDrawAlphaBlend);
  return out;
}

// ---- paragraphs ----

int32_t YFormattedTextParagraph::EmptyHeight(const YFormattedTextPaintContext& context) const {
  // Takes the first run's font, so the paragraph must hold at least one run, even when it has no
  // text.
  return LineHeightOf(context.drawer->GetFont(runs_.front().font));
}

int32_t YFormattedTextParagraph::Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t h) {
  YFormattedTextRunSource source(context, *this);
  YTextLayout layout;
  // The rectangle is inclusive, hence the minus 1: width 100 becomes columns 0 to 99.
  layout.Measure(YRect{0, 0, SaturateToInt32(int64_t{width} - 1), SaturateToInt32(int64_t{h} - 1)}, source, flags_);
  height = layout.TotalHeight();
  // A paragraph that lays out to nothing still takes up a line, which keeps blank lines visible.
  if (height == 0) height = EmptyHeight(context);
  return height;
}

int32_t YFormattedTextParagraph::Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) {
  YFormattedTextRunSource source(context, *this);
  const int32_t h = source.GetHeightForWidth(width, widest, flags_);
  return h != 0 ? h : EmptyHeight(context);
}

int32_t YFormattedTextParagraph::GetMinimumWidth(const YFormattedTextPaintContext& context) {
  YFormattedTextRunSource source(context, *this);
  return source.GetMinimumWidth(flags_);
}

int32_t YFormattedTextParagraph::GetMinimumHeight(const YFormattedTextPaintContext& context) {
  int32_t tallest = 0;
  for (const YFormattedTextRun& run : runs_)
    tallest = std::max(tallest, LineHeightOf(context.drawer->GetFont(run.font == -1 ? context.font : run.font)));
  return tallest != 0 ? tallest : EmptyHeight(context);
}

// Lays the text out again inside the rectangle instead of reusing anything from Layout, then draws
// each item as NextGlyph delivers it.
void YFormattedTextParagraph::Paint(const YFormattedTextPaintContext& context, const YRect& rectangle,
                                    uint32_t flags) {
  YDrawer& drawer = *context.drawer;
  YFormattedTextRunSource source(context, *this);
  YTextLayout layout;
  layout.Start(rectangle, source, flags_);
  YColor text = StyleColour(drawer, 0);
  // Flags that do not mean inverted are replaced by 0 before they reach the background and the
  // elements.
  uint32_t given = 0;
  if (IsInvertedPaint(flags)) {
    text = InvertChannels(text);
    given = flags;
  }
  const uint32_t f = YFormattedTextBlock::PaintBackgroundOf(*this, context, rectangle, given, 0, 255);
  const bool invertedContent = IsInvertedPaint(f);
  YTextLayout::Item item;
  // NextGlyph pulls from the source, and the loop reads Ci, CurrentRun and Colour straight
  // afterwards. It counts on the source still standing at the run the item came from, so nothing
  // may advance the source in between.
  while (layout.NextGlyph(item)) {
    const bool ci = source.Ci() != 0;
    // Fills the cell before anything is drawn on it, so a ci run is backed by the text colour even
    // where a glyph has no mask.
    if (ci) drawer.FillRectangle(item.cell, text, kDrawAlphaBlend);
    if (item.object) {
      const YFormattedTextRun* run = source.CurrentRun();
      if (run != nullptr && run->element != nullptr)
        run->element->Paint(context, item.cell, (f & 0xFFu) ^ (ci ? 1u : 0u));
    } else if (item.mask != nullptr) {
      // Two inversions cancel out: the colour is flipped when either the run's ci or the
      // surrounding state is set, but not when both are.
      const YColor colour = ci != invertedContent ? ContrastFlip(source.Colour()) : source.Colour();
      const YRect at{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1};
      drawer.AlphaMask(at, item.mask, YPoint{0, 0}, colour, kDrawAlphaBlend);
    }
  }
}

// ---- cells ----

int32_t YFormattedTextCell::Frame(YDrawer& drawer) const { return drawer.Scale(padding) + drawer.Scale(border); }

// The frame is taken off on both sides before the children are laid out and added back afterwards.
// With padding 4 and border 1 at scale 1, width 100 leaves 90 for the children, and 30 rows of
// them make a height of 40. The block's Layout writes the inner height first, so the full height
// must be stored after it; Paint subtracts the frame again.
int32_t YFormattedTextCell::Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t h) {
  const int64_t d2 = 2 * int64_t{Frame(*context.drawer)};
  const int32_t inner = YFormattedTextBlock::Layout(context, SaturateToInt32(width - d2), SaturateToInt32(h - d2));
  height = SaturateToInt32(d2 + inner);
  return height;
}

// Both results include the frame, so a caller can compare them directly with a column width.
int32_t YFormattedTextCell::Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) {
  const int64_t d2 = 2 * int64_t{Frame(*context.drawer)};
  int32_t wide = 0;
  const int32_t inner = YFormattedTextBlock::Measure(context, SaturateToInt32(width - d2), &wide);
  if (widest != nullptr) *widest = SaturateToInt32(wide + d2);
  return SaturateToInt32(inner + d2);
}

int32_t YFormattedTextCell::GetMinimumWidth(const YFormattedTextPaintContext& context) {
  YDrawer& drawer = *context.drawer;
  int32_t w = YFormattedTextBlock::GetMinimumWidth(context);
  // A percentage says nothing without the row's width, so here it adds no minimum; the row
  // accounts for it through Need.
  if (widthSize.kind != YFormattedTextSize::kPercent)
    w = std::max(w, widthSize.kind == YFormattedTextSize::kMetric ? drawer.GetMetric(widthSize.metric)
                                                                    : drawer.Scale(widthSize.value));
  return SaturateToInt32(w + 2 * int64_t{drawer.Scale(border)} + 2 * int64_t{drawer.Scale(padding)});
}

int32_t YFormattedTextCell::GetMinimumHeight(const YFormattedTextPaintContext& context) {
  return SaturateToInt32(YFormattedTextBlock::GetMinimumHeight(context) + 2 * int64_t{Frame(*context.drawer)});
}

void YFormattedTextCell::Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) {
  YDrawer& drawer = *context.drawer;
  const uint32_t f = PaintBackground(context, rectangle, flags, drawer.Scale(border), borderAlpha);
  const int32_t d = Frame(drawer);
  const YRect content = InsetFormattedRect(rectangle, d);
  // The laid-out content height minus 1, so that top + c is its last row. In a rectangle from 0 to
  // 99 with frame 5 and height 40, c is 29: valign 2 starts at 94 - 29 = 65 and ends at 94, valign
  // 1 starts at (99 - 29 + 1) / 2 = 35. The maximum with the content's top makes contents taller
  // than the cell start at the top and run over at the bottom.
  const int64_t c = int64_t{height} - 2 * int64_t{d} - 1;
  int64_t top = content.top;
  if (valign == 2) top = std::max<int64_t>(top, content.bottom - c);
  if (valign == 1) top = std::max<int64_t>(top, (int64_t{rectangle.top} + rectangle.bottom - c + 1) / 2);
  PaintChildren(context, YRect{content.left, SaturateToInt32(top), content.right, content.bottom}, f);
}

// ---- rows ----

int32_t YFormattedTextRow::ComputeFixedWidths(const YFormattedTextPaintContext& context) {
  YDrawer& drawer = *context.drawer;
  int64_t fixed = 0;
  int64_t percentTotal = 0;
  int32_t sharing = 0;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    YFormattedTextCell& cell = GetCell(i);
    const int64_t frame = 2 * int64_t{drawer.Scale(cell.padding)} + 2 * int64_t{drawer.Scale(cell.border)};
    if (cell.autosize != 0) {
      int32_t measured = 0;
      // Measured at an unlimited width, so that the text need not wrap. The height is kept for the
      // row's Measure, which then does not measure the cell a second time.
      cell.autosizeHeight = cell.Measure(context, INT32_MAX, &measured);
      cell.columnWidth = SaturateToInt32(measured + frame);
    } else if (cell.widthSize.kind != YFormattedTextSize::kPercent) {
      const int32_t w = cell.widthSize.kind == YFormattedTextSize::kMetric ? drawer.GetMetric(cell.widthSize.metric)
                                                                           : drawer.Scale(cell.widthSize.value);
      // The setting means the width of the contents, and the frame comes on top: 50 with padding 4
      // and border 1 at scale 1 gives a column of 60.
      cell.columnWidth = SaturateToInt32(w + frame);
    } else {
      percentTotal += cell.widthSize.value;
      if (cell.widthSize.value == 0) ++sharing;
      continue;
    }
    fixed += cell.columnWidth;
  }
  // Cells at 0 percent divide what the others leave of 100. Dividing by the number of cells still
  // waiting hands the rounding remainder on, so three cells alone get 33, 33 and 34. The shares
  // are written into the cells' settings, so later calls find them as ordinary percentages.
  if (sharing > 0) {
    int64_t rest = 100 - percentTotal;
    for (int32_t i = 0; i < GetChildCount() && sharing > 0; ++i) {
      YFormattedTextCell& cell = GetCell(i);
      if (!cell.TakesPercentage() || cell.widthSize.value != 0) continue;
      const int64_t share = rest / sharing--;
      cell.widthSize.value = SaturateToInt32(share);
      rest -= share;
    }
  }
  return SaturateToInt32(fixed);
}

// The space passed in must already be free of spacing, frame and fixed columns. Each width is
// rounded down: of 200, the percentages 33, 33 and 34 give 66, 66 and 68. The product is taken in
// 64 bits.
void YFormattedTextRow::SetPercentageWidths(int64_t available) {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    YFormattedTextCell& cell = GetCell(i);
    if (cell.TakesPercentage()) cell.columnWidth = SaturateToInt32(available * cell.widthSize.value / 100);
  }
}

namespace {

// The spaces between n cells.
int64_t Spacing(int32_t n, int16_t spaces) { return int64_t{std::max(n - 1, 0)} * spaces; }

// A percentage cell's need: the width w is p percent of, rounded up.
int64_t Need(int64_t w, int32_t p) { return (w * 100 + p - 1) / p; }

}  // namespace

int32_t YFormattedTextRow::Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t h) {
  YDrawer& drawer = *context.drawer;
  const int64_t frame = 2 * (int64_t{drawer.Scale(padding)} + drawer.Scale(border));
  const int32_t fixed = ComputeFixedWidths(context);
  // Widths have to be complete before the loop below, because a cell's height can depend on its
  // column width.
  SetPercentageWidths(width - Spacing(GetChildCount(), cellSpaces) - frame - fixed);
  int32_t tallest = 0;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    YFormattedTextCell& cell = GetCell(i);
    // Each cell keeps its own height; Paint later gives it the full height of the row, and valign
    // works on the difference.
    tallest = std::max(tallest, cell.Layout(context, cell.columnWidth, SaturateToInt32(h - frame)));
  }
  height = SaturateToInt32(frame + tallest);
  // The setting can raise the row but not cut it below its tallest cell. With h 200, a setting of
  // 50 percent and contents of 60, the height is 100.
  if (heightSize.IsSet()) height = std::max(height, heightSize.ResolveHeight(drawer, h));
  return height;
}

int32_t YFormattedTextRow::Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) {
  YDrawer& drawer = *context.drawer;
  // A height setting in pixels or by metric decides the height without measuring at the given
  // width, and the widest width is then the minimum width.
  if (heightSize.IsSet() && !heightSize.IsPercent()) {
    if (widest != nullptr) *widest = GetMinimumWidth(context);
    return heightSize.kind == YFormattedTextSize::kMetric ? drawer.GetMetric(heightSize.metric)
                                                          : drawer.Scale2(heightSize.value);
  }
  const int64_t frame = 2 * (int64_t{drawer.Scale(padding)} + drawer.Scale(border));
  const int64_t extra = Spacing(GetChildCount(), cellSpaces) + frame;
  const int32_t fixed = ComputeFixedWidths(context);
  SetPercentageWidths(width - extra - fixed);
  // Builds the row width at which each percentage cell gets its widest contents. With 10 for
  // spacing and frame, a fixed column of 60, a 25 percent cell wanting 50 (need 200) and a 75
  // percent cell wanting 90 (need 120), it is 10 + 60 + 200 = 270. The largest need suffices,
  // since all percentages are taken of the same space.
  int64_t wide = extra;
  int64_t need = 0;
  int32_t tallest = 0;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    YFormattedTextCell& cell = GetCell(i);
    int32_t w = 0;
    // An autosize cell leaves w at 0; its width comes from the column width set by
    // ComputeFixedWidths.
    const int32_t h = cell.autosize != 0 ? cell.autosizeHeight : cell.Measure(context, cell.columnWidth, &w);
    tallest = std::max(tallest, h);
    if (!cell.TakesPercentage()) {
      wide += cell.columnWidth;
    } else if (cell.widthSize.value > 0) {
      need = std::max(need, Need(w, cell.widthSize.value));
    }
  }
  if (widest != nullptr) *widest = SaturateToInt32(wide + need);
  return SaturateToInt32(frame + tallest);
}

int32_t YFormattedTextRow::GetMinimumWidth(const YFormattedTextPaintContext& context) {
  YDrawer& drawer = *context.drawer;
  // Has to come before the loop, which skips cells whose percentage is still 0.
  const int64_t fixed = ComputeFixedWidths(context);
  int64_t need = 0;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    YFormattedTextCell& cell = GetCell(i);
    if (cell.TakesPercentage() && cell.widthSize.value > 0)
      need = std::max(need, Need(cell.GetMinimumWidth(context), cell.widthSize.value));
  }
  return SaturateToInt32(fixed + need + 2 * int64_t{drawer.Scale(border)} + 2 * int64_t{drawer.Scale(padding)} +
                         Spacing(GetChildCount(), cellSpaces));
}

int32_t YFormattedTextRow::GetMinimumHeight(const YFormattedTextPaintContext& context) {
  YDrawer& drawer = *context.drawer;
  if (heightSize.IsSet() && !heightSize.IsPercent())
    return heightSize.kind == YFormattedTextSize::kMetric ? drawer.GetMetric(heightSize.metric)
                                                          : drawer.Scale2(heightSize.value);
  int32_t tallest = 0;
  for (int32_t i = 0; i < GetChildCount(); ++i) tallest = std::max(tallest, GetCell(i).GetMinimumHeight(context));
  return SaturateToInt32(tallest + 2 * int64_t{drawer.Scale(border)} + 2 * int64_t{drawer.Scale(padding)});
}

void YFormattedTextRow::Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) {
  YDrawer& drawer = *context.drawer;
  const int32_t b = drawer.Scale(border);
  const uint32_t f = PaintBackground(context, rectangle, flags, b, borderAlpha);
  const YRect content = InsetFormattedRect(rectangle, int64_t{drawer.Scale(padding)} + b);
  // The columns are worked out anew for the rectangle actually given, because Measure overwrites
  // the same column widths for whatever width it was asked about.
  const int32_t fixed = ComputeFixedWidths(context);
  SetPercentageWidths(int64_t{content.right} - content.left + 1 - Spacing(GetChildCount(), cellSpaces) - fixed);
  int64_t x = content.left;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    YFormattedTextCell& cell = GetCell(i);
    cell.Paint(context, YRect{SaturateToInt32(x), content.top, SaturateToInt32(x + cell.columnWidth - 1), content.bottom}, f);
    // Spaces lie between the cells: a column of 50 at 10 covers 10 to 59, and with 5 spaces the
    // next starts at 65.
    x += int64_t{cell.columnWidth} + cellSpaces;
  }
}
