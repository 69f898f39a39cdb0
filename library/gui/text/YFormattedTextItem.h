// YFormattedTextItem: what every item of a formatted-text document shares (its laid-out height,
// the invert and fill settings, the measure and paint operations), and the elements: the sized,
// aligned items of the mark-up's "img", "hline", "rectangle" and "indicator" tags.
//
//   YFormattedTextRectangle box;                     // 1 x 1, opaque red, no border
//   box.ReadAttributes(attributes);                  // width=100% height=100% color=00FF00
//   const YFormattedTextPaintContext context{&document, &drawer, 0, textColour};
//   box.Layout(context, 30, 10);
//   box.Paint(context, {0, 0, 29, 9}, 0);            // fills the cell green
//
// Every measure and paint operation takes a paint context: the document (for its image table), the
// drawer that draws and answers the style look-ups, the default font number and colour. Paint flags
// whose low byte is not 0 mean "inverted": drawn in contrasting colours. Rectangles are inclusive.
// Elements own nothing and keep no state beyond their settings and their last laid-out height.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "gui/text/YFormattedTextSize.h"

class YAlphaMask;
class YBitmap;
class YDrawer;
class YFormattedText;
class YXMLAttributeList;

struct YFormattedTextPaintContext {
  const YFormattedText* document = nullptr;  // its image table; may be null
  YDrawer* drawer = nullptr;
  int32_t font = 0;  // the style font number of runs whose font is -1
  YColor colour = 0;  // the colour of runs and images whose colour kind is -1
};

// Low byte not 0: draw inverted.
inline constexpr uint32_t kFormattedTextInverted = 0xFF;
constexpr bool IsInvertedPaint(uint32_t flags) noexcept { return (flags & 0xFFu) != 0; }

// One slot of a document's image table (the images are not owned).
struct YFormattedTextImageSlot {
  int32_t id = -1;  // -1: empty
  const YBitmap* bitmap = nullptr;
  const YAlphaMask* mask = nullptr;
};

class YFormattedTextItem {
 public:
  static constexpr YColor kNoFill = 0x00FFFFFFu;

  virtual ~YFormattedTextItem() = default;
  // A deep copy.
  [[nodiscard]] virtual std::unique_ptr<YFormattedTextItem> Clone() const = 0;
  // Lays out for width x height; returns the height, which it also stores in height.
  virtual int32_t Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t height) = 0;
  // The height needed at width; widest (when given) receives the widest width.
  virtual int32_t Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) = 0;
  virtual int32_t GetMinimumWidth(const YFormattedTextPaintContext& context) = 0;
  virtual int32_t GetMinimumHeight(const YFormattedTextPaintContext& context) = 0;
  virtual void Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) = 0;
  // Whether the height depends on the width.
  virtual bool Wraps() const = 0;

  // The brightest colour of the same hue for a dark colour, black for a light one, white for
  // black; alpha kept.
  static YColor ContrastFlip(YColor colour) noexcept;
  // The middle colour of the two-part gradients: 16 levels darker (light colours) or brighter.
  static YColor GradientShade(YColor colour) noexcept;
  // Red, green and blue each replaced by 255 minus itself.
  static YColor InvertChannels(YColor colour) noexcept { return colour ^ 0x00FFFFFFu; }
  // colour with alpha ((its alpha + 1) x factor) / 256.
  static YColor ScaleAlpha(YColor colour, uint32_t factor) noexcept {
    return (colour & 0x00FFFFFFu) | ((((colour >> 24) + 1u) * factor / 256u) << 24);
  }

  int32_t height = 0;  // set by the last Layout
  uint8_t invert = 0;
  uint8_t fillAlpha = 0;
  YColor fill = kNoFill;  // alpha 0: none

 protected:
  YFormattedTextItem() = default;
  YFormattedTextItem(const YFormattedTextItem&) = default;
  YFormattedTextItem& operator=(const YFormattedTextItem&) = default;
};

// An item of fixed natural size, placed in the rectangle it is painted into by its settings.
class YFormattedTextElement : public YFormattedTextItem {
 public:
  enum : int32_t { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2 };

  // The natural height; raised by a height setting that is not a percentage.
  int32_t Layout(const YFormattedTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t Measure(const YFormattedTextPaintContext& context, int32_t width, int32_t* widest) override;
  int32_t GetMinimumWidth(const YFormattedTextPaintContext& context) override;
  int32_t GetMinimumHeight(const YFormattedTextPaintContext& context) override;
  // The natural size raised by the settings resolved against the rectangle, placed by align and
  // valign and clipped to the rectangle, then PaintContent.
  void Paint(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;
  bool Wraps() const override { return false; }

  virtual YSize GetNaturalSize(const YFormattedTextPaintContext& context) = 0;
  virtual void PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) = 0;

  // "width", "height", "align" and "valign" (fallback centre), a later attribute overriding.
  void ReadElementAttributes(const YXMLAttributeList& attributes);

  YFormattedTextSize widthSize;
  YFormattedTextSize heightSize;
  int32_t align = kAlignStart;
  int32_t valign = kAlignCentre;

 protected:
  YFormattedTextElement() = default;
  YFormattedTextElement(const YFormattedTextElement&) = default;
};

// "img": a picture of the document's image table (kind 0), a style icon (1) or a style bitmap (2).
class YFormattedTextImage final : public YFormattedTextElement {
 public:
  enum : int32_t { kTableImage = 0, kStandardIcon = 1, kStandardBitmap = 2 };

  std::unique_ptr<YFormattedTextItem> Clone() const override;
  YSize GetNaturalSize(const YFormattedTextPaintContext& context) override;
  void PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;
  // The element's attributes, then "id" (four characters, the first in the low byte), "number",
  // "icon" (a standard icon name, unknown 0) and "bitmap" (a standard bitmap name, unknown 0).
  void ReadAttributes(const YXMLAttributeList& attributes);

  int32_t kind = kTableImage;
  uint32_t value = 0;
};

// "hline": a line across the rectangle, hspace free at both ends.
class YFormattedTextHLine final : public YFormattedTextElement {
 public:
  YFormattedTextHLine();
  std::unique_ptr<YFormattedTextItem> Clone() const override;
  YSize GetNaturalSize(const YFormattedTextPaintContext& context) override;
  void PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;
  // The element's attributes, then "size", "color" (a standard colour name, fallback "shape"),
  // "alpha", "hspace" and "vspace".
  void ReadAttributes(const YXMLAttributeList& attributes);

  int32_t size = 1;
  int32_t colour = 1;  // style colour number: 0 text, 1 shape, 2 red, 3 green, 4 blue
  uint8_t alpha = 200;
  int32_t hspace = 6;
  int32_t vspace = 6;
};

// "rectangle": a filled box with an optional outline, natural size 1 x 1.
class YFormattedTextRectangle final : public YFormattedTextElement {
 public:
  std::unique_ptr<YFormattedTextItem> Clone() const override;
  YSize GetNaturalSize(const YFormattedTextPaintContext& context) override;
  void PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;
  // The element's attributes, then "color" (the fill) and "bordercolor".
  void ReadAttributes(const YXMLAttributeList& attributes);

  YColor fillColour = 0xFFFF0000u;
  YColor borderColour = kNoFill;
};

// "indicator": a bar from the middle mark to the value on a min..max scale, natural size 1 x 1.
class YFormattedTextIndicator final : public YFormattedTextElement {
 public:
  std::unique_ptr<YFormattedTextItem> Clone() const override;
  YSize GetNaturalSize(const YFormattedTextPaintContext& context) override;
  // A scale without span (max = min) maps every position to the left edge.
  void PaintContent(const YFormattedTextPaintContext& context, const YRect& rectangle, uint32_t flags) override;
  // The element's attributes, then "color", "bordercolor", "value", "min", "max" and "middle".
  void ReadAttributes(const YXMLAttributeList& attributes);

  YColor fillColour = 0xFFFF0000u;
  YColor borderColour = 0xFF000000u;
  double value = 0.0;
  double min = 0.0;
  double max = 1.0;
  double middle = 0.0;
};
