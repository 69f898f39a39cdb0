/*
 * Implements the leaf items of a formatted text that draw something other than text: images,
 * horizontal lines, rectangles and indicators, plus the colour and name helpers they share. The
 * common element code reads width, height and alignment, reports sizes and places the content,
 * while each kind adds its own attributes, a natural size and the drawing inside the rectangle it
 * is handed. Parsing comes first, then a layout that stores the item's height for the stacking
 * block, then painting. Table images are looked up in the context's document both when measured
 * and when painted, so the bitmaps and masks stored there must outlive those calls.
 */
#include "gui/text/YFormattedTextItem.h"

#include <algorithm>
#include <cstring>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YXMLAttribute.h"
#include "core/text/YKeywordSets.h"
#include "gui/controls/captions/YStandardIcons.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/text/YFormattedText.h"

// ---- shared ----

YColor YFormattedTextItem::ContrastFlip(YColor colour) noexcept {
  // Scales the colour so that its brightest channel becomes 255 when it was below 128, and 0
  // otherwise, which keeps the hue of dark colours and turns bright ones black. Channels 64, 32,
  // 16 become 255, 127, 63; channels 200, 100, 50 become 0, 0, 0. Alpha passes through unchanged.
  const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  const uint32_t k = std::max({r, g, b});
  const uint32_t t = k < 128 ? 255 : 0;
  const uint32_t alpha = colour & 0xFF000000u;
  // Black has no channel ratio to keep and would divide by zero below; t is 255 here, so it
  // becomes white.
  if (k == 0) return alpha | (t << 16) | (t << 8) | t;
  return alpha | ((r * t / k) << 16) | ((g * t / k) << 8) | (b * t / k);
}

YColor YFormattedTextItem::GradientShade(YColor colour) noexcept {
  // Moves the brightest channel 16 steps towards the middle of the range and scales the others
  // with it, so the shade keeps the hue. Channels 200, 100, 50 have k = 200 and to = 184, giving
  // 184, 92, 46.
  const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  const uint32_t k = std::max({r, g, b});
  const uint32_t alpha = colour & 0xFF000000u;
  // Black would divide by zero, so it gets the dark grey that lies the same 16 steps up.
  if (k == 0) return alpha | 0x101010u;
  // Turning at 128 keeps the result within a byte without clamping: 127 goes up to 143 and 255
  // goes down to 239.
  const uint32_t to = k >= 128 ? k - 16 : k + 16;
  return alpha | ((r * to / k) << 16) | ((g * to / k) << 8) | (b * to / k);
}

bool IsFormattedTextName(const YString& text, const char* name) noexcept {
  // Every tag and attribute is tried against a list of names: most differ in length, which is
  // known without building a text of the name.
  if (static_cast<size_t>(text.Length()) != std::strlen(name)) return false;
  // The comparison ignores case, so "IMG" matches "img".
  const YString other(name);
  return text.CompareRangeNoCase(0, other, 0, other.Length()) == 0;
}

bool IsFormattedTextName(const YXMLAttribute& attribute, const char* name) noexcept {
  const YShortString& text = attribute.GetName().GetName();
  // The length is tested here as well as in the other overload, so that a mismatch returns before
  // the short string is converted to a YString.
  if (static_cast<size_t>(text.Length()) != std::strlen(name)) return false;
  return IsFormattedTextName(YString(text), name);
}

// ---- element ----

int32_t YFormattedTextElement::Layout(const YFormattedTextPaintContext& context, int32_t, int32_t) {
  int32_t h = GetNaturalSize(context).height;
  // A fixed height can only enlarge the element, never cut into its natural height. A percentage
  // is left out here and is resolved in Paint against the rectangle actually given.
  if (heightSize.kind != YFormattedTextSize::kPercent) {
    h = std::max(h, heightSize.kind == YFormattedTextSize::kMetric ? context.drawer->GetMetric(heightSize.metric)
                                                                    : context.drawer->Scale2(heightSize.value));
  }
  // The parent block stacks its children by this stored height when painting, so a layout must
  // precede the paint.
  height = h;
  return h;
}

int32_t YFormattedTextElement::Measure(const YFormattedTextPaintContext& context, int32_t, int32_t* widest) {
  // Reports the natural size alone: the width offered and the width and height settings play no
  // part. The caller may pass null for widest when it needs just the height.
  const YSize size = GetNaturalSize(context);
  if (widest != nullptr) *widest = size.width;
  return size.height;
}

int32_t YFormattedTextElement::GetMinimumWidth(const YFormattedTextPaintContext& context) {
  return GetNaturalSize(context).width;
}

int32_t YFormattedTextElement::GetMinimumHeight(const YFormattedTextPaintContext& context) {
  return GetNaturalSize(context).height;
}

namespace {

// The start of a span of length size in [from, to] by its alignment; in 64 bits, as a saturated
// setting can make size as large as the int32 range.
int64_t Place(int32_t alignment, int64_t from, int64_t to, int64_t size) {
  // Both edges are inclusive, hence the + 1. A span that fills or exceeds the room starts at from
  // whatever its alignment, so the caller cuts the excess off at the far end. With from 10, to 19
  // and size 4, the start is 10 at the start alignment, 13 when centred and 16 at the end.
  if (size >= to - from + 1) return from;
  if (alignment == YFormattedTextElement::kAlignEnd) return to - size + 1;
  if (alignment == YFormattedTextElement::kAlignCentre) return (from + to + 1 - size) / 2;
  return from;
}

}  // namespace

void YFormattedTextElement::Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) {
  // Settings act as minimum sizes on top of the natural size, and the result is aligned and then
  // clipped to the rectangle. In a rectangle from 0 to 99 a natural width of 20 and a setting
  // resolving to 50 give w = 50, which centred covers 25 to 74.
  const YSize natural = GetNaturalSize(context);
  int64_t w = natural.width;
  int64_t h = natural.height;
  // The edges can lie anywhere in the int32 range, so their distance is taken in 64 bits and
  // saturated before it serves as the base of a percentage.
  const int32_t roomW = SaturateToInt32(int64_t{rectangle.right} - rectangle.left + 1);
  const int32_t roomH = SaturateToInt32(int64_t{rectangle.bottom} - rectangle.top + 1);
  if (widthSize.IsSet()) w = std::max<int64_t>(w, widthSize.ResolveWidth(*context.drawer, roomW));
  if (heightSize.IsSet()) h = std::max<int64_t>(h, heightSize.ResolveHeight(*context.drawer, roomH));
  const int64_t x = Place(align, rectangle.left, rectangle.right, w);
  const int64_t y = Place(valign, rectangle.top, rectangle.bottom, h);
  const YRect content{SaturateToInt32(std::max<int64_t>(rectangle.left, x)),
                      SaturateToInt32(std::max<int64_t>(rectangle.top, y)),
                      SaturateToInt32(std::min<int64_t>(x + w - 1, rectangle.right)),
                      SaturateToInt32(std::min<int64_t>(y + h - 1, rectangle.bottom))};
  PaintContent(context, content, flags);
}

void YFormattedTextElement::ReadElementAttributes(const YXMLAttributeList& attributes) {
  // Names not known here are skipped, as the derived readers walk the same list again for their
  // own attributes. For the alignments a repeated attribute overrides the earlier one.
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "width")) {
      YFormattedTextSize::Parse(widthSize, a->GetValue().ToString());
    } else if (IsFormattedTextName(*a, "height")) {
      YFormattedTextSize::Parse(heightSize, a->GetValue().ToString());
    } else if (IsFormattedTextName(*a, "align")) {
      align = ReadFormattedKeyword(gHorizontalObjectLayoutKeywords, a->GetValue(), kAlignCentre);
    } else if (IsFormattedTextName(*a, "valign")) {
      valign = ReadFormattedKeyword(gVerticalObjectLayoutKeywords, a->GetValue(), kAlignCentre);
    }
  }
}

// ---- image ----

std::unique_ptr<YFormattedTextItem> YFormattedTextImage::Clone() const {
  // The copy refers to its image by kind and value, so a table image is looked up in whichever
  // document the paint context names.
  return std::make_unique<YFormattedTextImage>(*this);
}

void YFormattedTextImage::ReadAttributes(const YXMLAttributeList& attributes) {
  ReadElementAttributes(attributes);
  // The four attributes share kind and value, so when several are given the last one in the list
  // decides.
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "id")) {
      const YString text = a->GetValue().ToString();
      kind = kTableImage;
      value = 0;
      // Packs up to four characters with the first in the lowest byte: "AB" becomes 0x4241, and a
      // shorter text leaves the upper bytes zero. The cast to uint8_t keeps characters above 127
      // from sign-extending into the other bytes. Whoever stores the image must build its id the
      // same way.
      for (int32_t i = 0; i < 4 && i < text.Length(); ++i) value |= uint32_t{static_cast<uint8_t>(text.At(i))} << (8 * i);
    } else if (IsFormattedTextName(*a, "number")) {
      kind = kTableImage;
      value = static_cast<uint32_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "icon")) {
      kind = kStandardIcon;
      // A negative search result is raised to 0, so the value is a valid unsigned number and the
      // first icon stands in.
      value = static_cast<uint32_t>(std::max(FindStandardIcon(a->GetValue().ToString()), 0));
    } else if (IsFormattedTextName(*a, "bitmap")) {
      kind = kStandardBitmap;
      value = static_cast<uint32_t>(ReadFormattedKeyword(gCaptionBitmapKeywords, a->GetValue(), 0));
    }
  }
}

namespace {

const YFormattedTextImageSlot* TableImage(const YFormattedTextPaintContext& context, uint32_t id) {
  // A context may come without a document; its table images are then treated as not found.
  return context.document != nullptr ? context.document->FindImage(id) : nullptr;
}

}  // namespace

YSize YFormattedTextImage::GetNaturalSize(const YFormattedTextPaintContext& context) {
  YDrawer& drawer = *context.drawer;
  // The choice of image must match the one in PaintContent, including the bitmap going before the
  // mask in a table slot, or the space reserved would belong to another image than the one drawn.
  const YImageBase* image = nullptr;
  if (kind == kStandardBitmap) {
    image = drawer.GetStyleRecord(static_cast<int32_t>(value));
  } else if (kind == kStandardIcon) {
    image = drawer.GetStyleIcon(static_cast<int32_t>(value));
  } else if (kind == kTableImage) {
    if (const YFormattedTextImageSlot* slot = TableImage(context, value)) {
      image = slot->bitmap != nullptr ? static_cast<const YImageBase*>(slot->bitmap) : slot->mask;
      if (image != nullptr && image->FollowsInterfaceScale()) {
        // Such an image holds s pixels per unit, so the scaled size is divided by s: if scaling
        // turns a width of 32 into 64, a factor of 2 brings it back to 32. The lower limit of 1
        // rules out a division by zero.
        const int32_t s = std::max<int32_t>(image->GetResolutionFactor(), 1);
        return {drawer.Scale(image->Width()) / s, drawer.Scale2(image->Height()) / s};
      }
    }
  }
  // An id without an image yields an empty size, and PaintContent then draws nothing, so a missing
  // image is no error.
  return image != nullptr ? YSize{image->Width(), image->Height()} : YSize{};
}

void YFormattedTextImage::PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle,
                                       uint32_t flags) {
  YDrawer& drawer = *context.drawer;
  const YBitmap* bitmap = nullptr;
  const YAlphaMask* mask = nullptr;
  if (kind == kStandardBitmap) {
    bitmap = drawer.GetStyleRecord(static_cast<int32_t>(value));
  } else if (kind == kStandardIcon) {
    mask = drawer.GetStyleIcon(static_cast<int32_t>(value));
  } else if (kind == kTableImage) {
    if (const YFormattedTextImageSlot* slot = TableImage(context, value)) {
      bitmap = slot->bitmap;
      if (bitmap == nullptr) mask = slot->mask;
    }
  }
  // A bitmap keeps its own colours and takes just its opacity from the alpha of style colour 1, so
  // inverse painting does not change it. A mask has no colours and is tinted with the context's
  // colour, flipped for contrast on an inverse background.
  if (bitmap != nullptr) {
    YColor shape = 0;
    drawer.GetColor(shape, 1);
    drawer.StretchBlt(rectangle, bitmap, YRect{0, 0, bitmap->Width() - 1, bitmap->Height() - 1},
                      static_cast<uint8_t>(shape >> 24), kDrawAlphaBlend);
  } else if (mask != nullptr) {
    const YColor tint = IsInvertedPaint(flags) ? ContrastFlip(context.colour) : context.colour;
    drawer.PaintImageAligned(rectangle, mask, YRect{0, 0, mask->Width() - 1, mask->Height() - 1}, 0, tint,
                             kDrawAlphaBlend, kNoImageSize);
  }
}

// ---- horizontal line ----

YFormattedTextHLine::YFormattedTextHLine() { widthSize = {YFormattedTextSize::kPercent, 100, 0}; }

std::unique_ptr<YFormattedTextItem> YFormattedTextHLine::Clone() const {
  return std::make_unique<YFormattedTextHLine>(*this);
}

void YFormattedTextHLine::ReadAttributes(const YXMLAttributeList& attributes) {
  ReadElementAttributes(attributes);
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "size")) {
      size = ReadFormattedDecimal(a->GetValue());
    } else if (IsFormattedTextName(*a, "color")) {
      colour = ReadFormattedKeyword(gStdColorKeywords, a->GetValue(), 1);
    } else if (IsFormattedTextName(*a, "alpha")) {
      alpha = static_cast<uint8_t>(ReadFormattedDecimal(a->GetValue()));
    } else if (IsFormattedTextName(*a, "hspace")) {
      hspace = ReadFormattedDecimal(a->GetValue());
    } else if (IsFormattedTextName(*a, "vspace")) {
      vspace = ReadFormattedDecimal(a->GetValue());
    }
  }
}

YSize YFormattedTextHLine::GetNaturalSize(const YFormattedTextPaintContext&) {
  // The spaces count on both sides: hspace 4, vspace 3 and size 2 give 9 by 8 pixels. The sums run
  // in 64 bits because the attributes may hold very large numbers.
  return {SaturateToInt32(2 * int64_t{hspace} + 1), SaturateToInt32(2 * int64_t{vspace} + size)};
}

void YFormattedTextHLine::PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle,
                                       uint32_t flags) {
  YColor c = 0;
  context.drawer->GetColor(c, colour);
  c = ScaleAlpha(c, alpha);
  // A line that has become fully transparent is dropped before any drawing.
  if ((c >> 24) == 0) return;
  if (IsInvertedPaint(flags)) c = InvertChannels(c);
  // Centres the line between the inclusive edges. For rows 0 to 7 and size 2, y is 3 and the line
  // fills rows 3 and 4, leaving the three rows of vspace on either side.
  const int64_t y = (int64_t{rectangle.top} + rectangle.bottom - size + 1) / 2;
  context.drawer->FillRectangle(YRect{SaturateToInt32(int64_t{rectangle.left} + hspace), SaturateToInt32(y),
                                      SaturateToInt32(int64_t{rectangle.right} - hspace),
                                      SaturateToInt32(y + size - 1)},
                                c, kDrawAlphaBlend);
}

// ---- rectangle ----

namespace {

void ReadBoxColours(const YXMLAttributeList& attributes, YColor& fill, YColor& border) {
  // Serves rectangles and indicators alike. A colour whose attribute is absent keeps the value the
  // caller passed in.
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "color")) {
      fill = ReadFormattedColor(a->GetValue());
    } else if (IsFormattedTextName(*a, "bordercolor")) {
      border = ReadFormattedColor(a->GetValue());
    }
  }
}

YColor Adjusted(YDrawer& drawer, YColor colour) {
  // Turns the drawer's out parameter into a return value, so the adjusted colour can be used
  // directly as an argument.
  YColor out = 0;
  drawer.AdjustColor(out, colour);
  return out;
}

}  // namespace

std::unique_ptr<YFormattedTextItem> YFormattedTextRectangle::Clone() const {
  return std::make_unique<YFormattedTextRectangle>(*this);
}

void YFormattedTextRectangle::ReadAttributes(const YXMLAttributeList& attributes) {
  ReadElementAttributes(attributes);
  ReadBoxColours(attributes, fillColour, borderColour);
}

// One pixel is the least that can be shown; the real extent comes from the width and height
// settings.
YSize YFormattedTextRectangle::GetNaturalSize(const YFormattedTextPaintContext&) { return {1, 1}; }

void YFormattedTextRectangle::PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle,
                                           uint32_t) {
  YDrawer& drawer = *context.drawer;
  YRect r = rectangle;
  if ((borderColour >> 24) != 0) {
    drawer.Rectangle(r, Adjusted(drawer, borderColour), kDrawAlphaBlend);
    // The fill starts inside the border, so a translucent fill does not blend over the outline.
    // Without a border it covers the whole rectangle.
    r = InsetFormattedRect(r, 1);
  }
  if ((fillColour >> 24) != 0) drawer.FillRectangle(r, Adjusted(drawer, fillColour), kDrawAlphaBlend);
}

// ---- indicator ----

std::unique_ptr<YFormattedTextItem> YFormattedTextIndicator::Clone() const {
  return std::make_unique<YFormattedTextIndicator>(*this);
}

void YFormattedTextIndicator::ReadAttributes(const YXMLAttributeList& attributes) {
  ReadElementAttributes(attributes);
  ReadBoxColours(attributes, fillColour, borderColour);
  for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (IsFormattedTextName(*a, "value")) {
      value = ReadFormattedReal(a->GetValue());
    } else if (IsFormattedTextName(*a, "min")) {
      min = ReadFormattedReal(a->GetValue());
    } else if (IsFormattedTextName(*a, "max")) {
      max = ReadFormattedReal(a->GetValue());
    } else if (IsFormattedTextName(*a, "middle")) {
      middle = ReadFormattedReal(a->GetValue());
    }
  }
}

YSize YFormattedTextIndicator::GetNaturalSize(const YFormattedTextPaintContext&) { return {1, 1}; }

void YFormattedTextIndicator::PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle,
                                           uint32_t) {
  YDrawer& drawer = *context.drawer;
  const int32_t l = rectangle.left, r = rectangle.right;
  // A scale without span has no place for any value: everything sits at the left edge.
  const auto at = [&](double p) {
    // Maps p linearly from the scale to the pixels l to r: with l 10, r 110, min 0 and max 10, the
    // value 2.5 lands at 35. A min above max works too and makes the scale run the other way.
    if (!(max != min)) return l;
    double offset = (p - min) * (static_cast<double>(r) - l) / (max - min);
    // Only NaN differs from itself; infinite or NaN attributes can lead here, and converting NaN
    // to an integer is undefined.
    if (!(offset == offset)) offset = 0.0;
    // The limits lie well inside the int64 range, so neither the conversion nor adding l can
    // overflow.
    return SaturateToInt32(int64_t{l} + static_cast<int64_t>(std::clamp(offset, -4.0e18, 4.0e18)));
  };
  const int32_t mx = at(middle);
  // The bar and the frame one pixel in from the cell, the mark two: a cell at the ends of the int32
  // range (a huge table's) is drawn where it can be, every step saturating.
  const YRect inner = InsetFormattedRect(rectangle, 1);
  if ((fillColour >> 24) != 0) {
    // std::clamp needs its lower bound first, so the two ends are sorted to allow for a reversed
    // scale. A value beyond the scale stops at its end.
    const int32_t vx = at(std::clamp(value, std::min(min, max), std::max(min, max)));
    // Insetting a very low rectangle can make top and bottom cross, so they are put in order
    // before being halved.
    const int32_t y0 = std::min(inner.top, inner.bottom);
    const int32_t y1 = std::max(inner.top, inner.bottom);
    const int32_t ym = static_cast<int32_t>((int64_t{y0} + y1) / 2);
    const YColor shade = GradientShade(fillColour);
    // The bar runs between the middle and the value, whichever lies further left, so values below
    // the middle grow the other way.
    const int32_t left = std::min(mx, vx), right = std::max(mx, vx);
    // Two gradients meet at half height, from the fill colour to the shade and back, which makes
    // the bar look rounded. With y0 1 and y1 8 the upper part takes rows 1 to 4 and the lower rows
    // 5 to 8, so no row is blended twice.
    drawer.FillRectangleGradient(YRect{left, y0, right, ym}, fillColour, shade, 2, kDrawAlphaBlend);
    drawer.FillRectangleGradient(YRect{left, SaturateToInt32(int64_t{ym} + 1), right, y1}, shade, fillColour, 2,
                                 kDrawAlphaBlend);
  }
  // Drawn after the bar so that the frame and the three-pixel mark at the middle stay visible on
  // top of it.
  if ((borderColour >> 24) != 0) {
    const YColor c = Adjusted(drawer, borderColour);
    drawer.Rectangle(inner, c, kDrawAlphaBlend);
    const YRect span = InsetFormattedRect(rectangle, 2);
    const YRect mark{SaturateToInt32(int64_t{mx} - 1), span.top, SaturateToInt32(int64_t{mx} + 1), span.bottom};
    drawer.FillRectangle(mark, c, kDrawAlphaBlend);
  }
}
