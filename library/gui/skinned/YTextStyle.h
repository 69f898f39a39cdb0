// YTextStyle: the text look of a skinned control (the product's own controls, drawn from images and
// text instead of the current style): font choice, colour, alignment and text transforms read from
// the control's layout element, the YFont built from them at the GUI scale, and the transforms that
// turn a value or caption text into the text drawn.
//
//   YTextStyle text;                                   // "Roboto" 20, black, centred
//   text.Load(element);                                // the element, its font template, defaults
//   text.PaintText(drawer, rect, valueText, lookScale, enabled ? 255 : text.disabledAlpha);
//
// An element may name a font template with "fonttemplate": the sibling element named "font" + that
// name. Every text attribute the element lacks is taken from the template, so a layout defines a
// text look once and shares it. Absent or malformed attributes never fail: they give the defaults
// or what the conversions make of them.
//
// A value member of each control that shows text; the font is built lazily by the first UpdateFont
// and again only when the scale moves. Not copyable (the font is not). GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/font/YFont.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"

class YControl;
class YDrawer;
class YXMLItem;

class YTextStyle {
 public:
  // A scale component that moved by less than this keeps the font.
  static constexpr double kScaleTolerance = 1e-10;
  // The alignments of "fontlayout" (YTextFlag bits): each line left, centred or right, the block
  // vertically centred.
  static constexpr uint8_t kAlignLeft = 8;
  static constexpr uint8_t kAlignCenter = 9;
  static constexpr uint8_t kAlignRight = 10;
  static constexpr uint8_t kDefaultDisabledAlpha = 30;

  // The defaults of the fields below; an empty font and a last scale of (0, 0).
  YTextStyle();
  YTextStyle(const YTextStyle&) = delete;
  YTextStyle& operator=(const YTextStyle&) = delete;

  // Sets every attribute field from element, else from its font template, else to the default (the
  // attribute names are beside the fields). Integers and flags come from the element through
  // YVariant::ToInt32 (a flag keeps the low byte), doubles through ToDouble, texts through ToString;
  // from the template they are read from the attribute's text: an optional '-' and the digits that
  // follow, and a double that may have ',' as its decimal separator. The font is not rebuilt here:
  // the next UpdateFont at a moved scale does it. Never throws for the element's content.
  void Load(const YXMLItem& element);

  // Brings the font in line with scale (x, y) before a paint. When the font has no face yet or a
  // component moved by kScaleTolerance or more, selects face (bold, italic, another style of the
  // family accepted) at fontHeight x scale.y and fontWidth x scale.x; a family that cannot be
  // selected is replaced by "Roboto" once (face keeps its name); when that fails too, the face of
  // fallback (a font read from bytes, such as the style's embedded Roboto: StyleFallbackFont) is
  // opened at the size; without one a second failure's YException goes to the caller. So a machine
  // without either family still shows the text. Always, even when the font stays: its letter
  // spacing, vertical shift and line spacing follow the scale (nearest, ties to even). Otherwise two
  // comparisons and three stores: it runs in every paint.
  void UpdateFont(YPointF scale, const YFont* fallback = nullptr);

  // Turns text, in place, into the text to draw and returns it: " # " becomes one blank, "^" a line
  // break, then upperCase, spaceIsNewline (each unit of spaceChars a line break), removeUnits (cut
  // at the first blank) and removeDecimals (from the first '.' up to the next blank, or to the end:
  // "1.50 dB" is "1 dB", "12.5" is "12"), each when set, in that order.
  const YString& TransformText(YString& text) const;

  // What a skinned control does to draw its text: UpdateFont(scale, fallback), TransformText(text), then the
  // text aligned in rectangle moved by shift x scale (rounded) in color with its alpha weighted by
  // opacity ((alpha + 1) x opacity >> 8; 255 keeps it), draw mode 1. Throws what UpdateFont throws.
  void PaintText(YDrawer& drawer, const YRect& rectangle, YString& text, YPointF scale, uint8_t opacity,
                 const YFont* fallback = nullptr);

  // How many font selections UpdateFont has made (a retry with "Roboto" counts as one more): each
  // is a system font look-up, which a paint at an unchanged scale must not cost.
  int32_t GetSelectCount() const noexcept { return selectCount_; }

  uint8_t spaceIsNewline = 0;                 // "spaceisnewline"
  uint8_t upperCase = 0;                      // "uppercase": 'a' to 'z' drawn as capitals
  uint8_t removeUnits = 0;                    // "removeunits": cut at the first blank
  uint8_t removeDecimals = 0;                 // "removedecimals": drop the number's decimals
  YString spaceChars;                         // "spacechars", " ": what spaceIsNewline breaks at
  YString face;                               // "font", "Roboto": the family
  double fontHeight = 20.0;                   // "fontheight", unscaled pixels
  double fontWidth = 0.0;                     // "fontwidth", unscaled pixels; 0: the natural width
  uint8_t bold = 0;                           // "fontbold"
  uint8_t italic = 0;                         // "fontitalic"
  double letterSpacing = 0.0;                 // "fontspacebetweenchars", unscaled pixels
  int32_t verticalShift = 0;                  // "fontverticalshift", unscaled pixels
  int32_t verticalSpace = 0;                  // "fontverticalspace", unscaled pixels between lines
  YColor color = 0xFF000000;                  // "color", "000000FF": RRGGBBAA or RRGGBB
  uint8_t alignment = kAlignCenter;           // "fontlayout": "Left", "Center" or "Right"
  YPoint shift;                               // "fontshift", "x,y" or "x;y": the text rectangle's offset
  uint8_t disabledAlpha = kDefaultDisabledAlpha;  // "disabledalpha": ReadDisabledAlpha
  YPointF lastScale{0.0, 0.0};                // the scale the font was last built for
  YFont font;

 private:
  void SelectFont(const YFontDescription& description);

  int32_t selectCount_ = 0;
};

// The font of control's style whose face UpdateFont falls back on: the style's first base font when
// its face was read from bytes (the product's style carries Roboto), else null (no style, or a face
// of the system's, which the family look-up finds itself).
const YFont* StyleFallbackFont(const YControl& control) noexcept;

// The opacity (0 to 255) of item's control while it is disabled: 30, replaced by the "disabledalpha"
// of item's parent when it has one, replaced in turn by item's own (each the low byte of
// YVariant::ToInt32). So one value on a parent element serves every control under it.
uint8_t ReadDisabledAlpha(const YXMLItem& item) noexcept;
