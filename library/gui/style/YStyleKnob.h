// YStyleKnob: the textured style's look of knobs and rotators: a film strip (or a turned picture)
// that follows the value, an optional arc revealed from the value's origin to the value, an
// optional background and value button, an orbiting pointer, and how the name and the value text
// are written around it. Read from a "knob" or "rotator" element of the style definition.
//
//   YStyleKnob look;
//   ResetStyleKnob(look);
//   LoadStyleKnob(look, element, style, false);
//   PaintStyleKnob(look, style, drawer, knob, knob.GetPaintState());
//
// The image, centre and arc states read the look's value and arc origin through pointers, so a
// look must not move once loaded (it is a member of its style). GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"
#include "gui/style/YStyleColorization.h"
#include "gui/style/YStyleStateSet.h"

class YDrawer;
class YKnob;
class YString;
class YStyle;
class YXMLItem;

struct YStyleKnob {
  YStyleKnob() = default;
  YStyleKnob(const YStyleKnob&) = delete;
  YStyleKnob& operator=(const YStyleKnob&) = delete;

  YStyleStateSet image;
  YStyleStateSet centerImage;
  YStyleStateSet selector;
  YStyleStateSet arc;
  YStyleStateSet background;
  YStyleStateSet valueButton;
  double baseAngle = 0.0;  // half the dead angle at the bottom, radians
  double selectorRatio = 0.0;
  int32_t valueButtonOffsetX = 0;
  int32_t valueButtonOffsetY = 0;
  uint8_t hasCenterImage = 0;
  uint8_t hasArc = 0;
  uint8_t hasBackground = 0;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;
  uint8_t enableMultiImage = 0;
  uint8_t centerText = 0;
  uint8_t upperCaseName = 0;
  // Written by the painter before it paints; the image, centre and arc states read them.
  double value = 0.0;
  double arcOrigin = 0.0;
  int32_t fontLabel = 0;  // style font numbers
  int32_t fontUnits = 0;
  YStyleColorization label;
  YStyleColorization units;
  int32_t valueAlpha = 0;
  int32_t valueLightness = 0;
};

// Before a load: the image, centre, selector and value-button sets emptied.
void ResetStyleKnob(YStyleKnob& look) noexcept;

// Reads element into look (attribute and child names in any ASCII case): "image", the centre
// image ("imagecenter" with "hascenterimage"), "selector", the arc ("imagearc" with "hasarc") and
// background ("imagebackground" with "hasbackground"), the angles and switches; wires the value
// into the image, centre and arc states; brings the normal images to the style's size; then the
// text settings (fontlabel defaults to "large1" for a rotator, "bold" for a knob) and, with
// "enablevaluebutton", the value button (its width at least 60, scaled). Throws the state sets'
// failures; the sets read until then stay loaded.
void LoadStyleKnob(YStyleKnob& look, YXMLItem& element, YStyle& style, bool rotator);

// The first image of state and every further oversampled one brought to its native size (bitmap,
// corners, minw and minh divided by its factor, factor 1); the state's first image size follows
// its first image.
void DownscaleOversampledImages(YStyleState& state);

// The style font number element's attribute key names: missing gives fallback; empty text or a
// name that is not one of the eight font names gives 0.
int32_t ReadStyleFontIndex(const YXMLItem& element, const YString& key, int32_t fallback);

// The knob painted into control's rectangle: value button, background, frame (or the centre image
// for a value whose origin is the middle), arc, pointer, then the name in the upper half and the
// value text in the lower half of the client area.
void PaintStyleKnob(YStyleKnob& look, YStyle& style, YDrawer& drawer, YKnob& control, uint8_t flags);

// The colours of the name and of the value text for the style's text colour text on background.
YColor StyleKnobLabelColor(const YStyleKnob& look, YColor text, YColor background, const YStyle& style) noexcept;
YColor StyleKnobValueColor(const YStyleKnob& look, YColor text, YColor background, const YStyle& style) noexcept;

// width and height raised to the value text (when the knob measures it) and to the name, in the
// look's fonts.
void MeasureStyleKnobText(const YStyleKnob& look, YKnob& control, int32_t& width, int32_t& height);
