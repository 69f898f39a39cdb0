// YStyleColorization: how strongly a style look's colours and images are pulled towards each of the
// style's five main colours and towards the background of the control painted, and by which
// brightness rule. One grey style definition so follows the user's colour scheme and every
// control's background.
//
//   YStyleColorization record;                      // amounts 0, main saturation and brightness set
//   LoadStyleColorization(record, element, parent, YString());
//   YColor fill = 0xFF808080;
//   record.ApplyMainColors(fill, false, style);    // pulled towards the main colours
//   ColorizeColorByBackground(record, fill, false, control.GetBackgroundColor());
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"

class YBitmap;
class YString;
class YStyle;
class YXMLItem;

// The brightness rule of the recolouring: 0 "Full brightness", 1 "Linear brightness", 2 "Brightness
// only saturated" (the rules of ColorizePixel).
enum YStyleColorizationAlgorithm : int32_t {
  kStyleColorizeFullBrightness = 0,
  kStyleColorizeLinearBrightness = 1,
  kStyleColorizeBrightnessOnlySaturated = 2,
};

class YStyleColorization {
 public:
  static constexpr int32_t kMainColorCount = 5;

  // Recolours colour by the main amounts (the rectangle main amounts with rectangle): main colour k
  // (k = 0 .. 4, amount a not 0) with alpha ((alpha + 1) x a) >> 8, each step on the last result.
  void ApplyMainColors(YColor& colour, bool rectangle, const YStyle& style) const noexcept;

  uint8_t mainAmounts[kMainColorCount] = {};
  uint8_t rectangleMainAmounts[kMainColorCount] = {};
  int32_t backgroundAmount = 0;
  int32_t rectangleBackgroundAmount = 0;
  uint8_t mainSaturation = 1;
  uint8_t backgroundSaturation = 0;
  uint8_t brightness = 1;
  int32_t algorithm = kStyleColorizeFullBrightness;
};

// Fills record from element's attributes, each name prefix + key ("changecolortomain0" .. 4,
// "changerectcolortomain0" .. 4, "changecolorbycolorize", "changerectcolorbycolorize",
// "colorizewithsaturation", "colorizewithsaturation2", "colorizewithbrightness",
// "colorizationalgorithm"); missing ones take parent's, except the two background amounts, which
// default to the largest of the (rectangle) main amounts 0 to 3, and "colorizewithsaturation2".
// record may be parent itself.
void LoadStyleColorization(YStyleColorization& record, const YXMLItem& element, const YStyleColorization& parent,
                           const YString& prefix);

// The algorithm named by element's attribute key: missing gives fallback; empty text or a name not
// among the three gives 0.
int32_t ReadColorizationAlgorithm(const YXMLItem& element, const YString& key, int32_t fallback);

// The recolouring colour towards background with amount's low 8 bits, or false (nothing to do)
// when background's alpha is 0 or amount is not above 0.
bool BackgroundColorizeColor(YColor background, int32_t amount, YColor& recolouring) noexcept;
// colour recoloured towards background by the background amount (the rectangle background amount
// with rectangle), the background saturation flag, the brightness flag and the algorithm.
void ColorizeColorByBackground(const YStyleColorization& record, YColor& colour, bool rectangle,
                               YColor background) noexcept;
// Every pixel of bitmap recoloured likewise by the background amount; an untouched bitmap keeps
// its change mark.
void ColorizeBitmapByBackground(const YStyleColorization& record, YBitmap& bitmap, YColor background) noexcept;
