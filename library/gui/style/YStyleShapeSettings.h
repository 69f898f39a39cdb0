// YStyleShapeSettings: the shape of one style state as the style definition gives it: minimum size,
// corner form, outline, draw mode and opacity of the state's images, the two colours, insets,
// offsets, gradient and the bright-background rule. The state painter turns it into the drawer's
// YStyleShape.
//
//   YStyleShapeSettings defaults;                        // the built-in start values
//   YStyleShapeSettings shape;
//   LoadStyleShape(shape, stateElement, style, defaults);  // missing attributes keep the defaults
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"

class YString;
class YStyle;
class YXMLItem;

// The gradient of the fill: 0 "Vertical" .. 7 "Horizontal double inverted".
enum YStyleGradientType : int32_t {
  kStyleGradientVertical = 0,
  kStyleGradientVerticalInverted = 1,
  kStyleGradientVerticalDouble = 2,
  kStyleGradientVerticalDoubleInverted = 3,
  kStyleGradientHorizontal = 4,
  kStyleGradientHorizontalInverted = 5,
  kStyleGradientHorizontalDouble = 6,
  kStyleGradientHorizontalDoubleInverted = 7,
};

// The corner form: 0 "Normal" .. 10 "Triangle exterior".
enum YStyleCornerType : int32_t {
  kStyleCornerNormal = 0,
  kStyleCornerRound = 1,
  kStyleCornerRoundExterior = 2,
  kStyleCornerRoundLeftLine = 3,
  kStyleCornerRoundRightLine = 4,
  kStyleCornerRoundLeftRightLine = 5,
  kStyleCornerRoundTopLine = 6,
  kStyleCornerRoundBottomLine = 7,
  kStyleCornerRoundTopBottomLine = 8,
  kStyleCornerTriangle = 9,
  kStyleCornerTriangleExterior = 10,
};

// How the control's bright-background flag is set after the state is painted: 0 cleared, 1 set,
// 2 copied from the parent, 3 from the brightness of the state's colour.
enum YStyleInversion : int32_t {
  kStyleNotInverted = 0,
  kStyleInverted = 1,
  kStyleInvertedByParent = 2,
  kStyleInvertedAutomatic = 3,
};

class YStyleShapeSettings {
 public:
  int32_t width = 0;
  int32_t height = 0;
  uint8_t minimalSizeByCorners = 0;
  int32_t cornerSize = 0;
  int32_t lineWidth = 1;
  int32_t op = 1;  // YDrawMode, 1 "AlphaBlend"
  uint8_t alpha = 255;
  YColor color = 0;
  YColor rectangleColor = 0;
  int32_t rectangleBorderX = 0;
  int32_t rectangleBorderY = 0;
  int32_t rectangleOffsetX = 0;
  int32_t rectangleOffsetY = 0;
  int32_t gradient = 16;
  int32_t gradientType = kStyleGradientVerticalDouble;
  int32_t cornerType = kStyleCornerRound;
  int32_t inversion = kStyleInvertedAutomatic;
};

// Reads element's shape attributes into shape, every missing one taken from parent (which may be
// shape itself). Under the style's InvertColors both colours, read or inherited, are inverted in
// brightness (InvertStyleColorBrightness).
void LoadStyleShape(YStyleShapeSettings& shape, const YXMLItem& element, const YStyle& style,
                    const YStyleShapeSettings& parent);

// The enumeration readers: fallback when the attribute is missing; empty text or an unknown name
// gives 2 ("Vertical double"), 1 ("Round") and 3 ("Automatic").
int32_t ReadGradientType(const YXMLItem& element, const YString& key, int32_t fallback);
int32_t ReadCornerType(const YXMLItem& element, const YString& key, int32_t fallback);
int32_t ReadInversion(const YXMLItem& element, const YString& key, int32_t fallback);

// Red, green and blue scaled so that the largest, L, becomes 255 - L (c x (255 - L) / L); black
// becomes white; alpha kept.
YColor InvertStyleColorBrightness(YColor colour) noexcept;
