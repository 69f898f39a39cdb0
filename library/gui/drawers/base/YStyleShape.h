// YStyleShape: a rectangle with a fill (plain or a two-colour gradient) and a border whose corners
// are square, rounded or cut off, as the styles describe shapes; YDrawer::DrawStyleShape draws it.
//
//   YStyleShape frame;
//   frame.rectangle = {0, 0, 99, 19};
//   frame.borderWidth = 2;
//   frame.borderColour = 0xFF404040;
//   frame.fillColour = frame.secondFillColour = 0xFF202020;   // equal colours: a plain fill
//   drawer.DrawStyleShape(frame);
//
// The border is drawn only when its colour's alpha is not 0, the fill likewise.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "gui/drawers/software/YBlitOperators.h"

struct YStyleShape {
  // The styles' "cornertype".
  enum CornerType : int32_t {
    kNormal = 0,
    kRound = 1,
    kRoundExterior = 2,
    kRoundLeftLine = 3,
    kRoundRightLine = 4,
    kRoundLeftRightLine = 5,
    kRoundTopLine = 6,
    kRoundBottomLine = 7,
    kRoundTopBottomLine = 8,
    kTriangle = 9,
    kTriangleExterior = 10,
  };

  YRect rectangle;                    // inclusive corners
  YDrawMode borderMode = kDrawAlphaBlend;
  YDrawMode fillMode = kDrawAlphaBlend;
  int32_t borderWidth = 1;            // pixels
  int32_t cornerSize = 0;             // radius of Round, length of the cut of Triangle
  YColor borderColour = 0;
  YColor fillColour = 0;
  YColor secondFillColour = 0;        // equal to fillColour for a plain fill
  int32_t gradientType = 0;           // the styles' "gradienttype"
  int32_t cornerType = kNormal;
};
