// YStyleState: one paint state of a style state set: its image settings (the defaults of its
// images), its shape, its image entries, the size of its first image and whether it was read, and
// the knob fields (value and arc-start sources, arc and rotation switches, base angle) that pick a
// film-strip frame, an arc or a turn when it is painted. FinishStyleState derives the sizes and the
// main-colour tint once the images are read; ColorizeByBackground gives the shape's colours for a
// particular control; Paint draws the state and PaintOutline its outline alone (YStyleStatePaint.cpp).
//
//   YStyleState state;
//   LoadStyleShape(state.shape, element, style, setShape);
//   ... each image: state.images.Add(new YStyleImageEntry), LoadStyleImageEntry(...)
//   FinishStyleState(state, style);
//   YColor fill = 0, outline = 0;
//   YStyleState::ColorizeByBackground(state, control, fill, outline);
//   UpdateBrightBackgroundFlag(state, control);   // by state.shape.inversion
//   YStyleState::Paint(state, control, drawer, rect, 255, YStyleImageFit::kResizable);
//
// GUI thread only, like every style: painting fills the images' variant caches unlocked.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleShapeSettings.h"

class YControl;
class YDrawer;
class YStyle;

// How a state's image meets the rectangle it is painted into: fitted keeps the picture's aspect
// and never enlarges it; resizable draws it as a nine-part image, a film-strip frame, an arc or a
// turned picture, filling the rectangle.
enum class YStyleImageFit : uint8_t { kFitted, kResizable };

class YStyleState : public YStyleImageSettings {
 public:
  YStyleState() = default;
  YStyleState(const YStyleState&) = delete;
  YStyleState& operator=(const YStyleState&) = delete;

  // The state's colour (0 the fill, 1 the rectangle) as loaded, untinted by any control.
  YColor GetColorForControl(int32_t index, const YControl& control) const noexcept;

  // colour and rectangleColour become the state's two shape colours recoloured towards control's
  // background by the state's background amounts (left as loaded for a transparent background or
  // an amount not above 0).
  static void ColorizeByBackground(const YStyleState& state, const YControl& control, YColor& colour,
                                   YColor& rectangleColour) noexcept;

  // Paints state into rect (inclusive) of drawer at opacity (0..255): the first image meant for
  // rect's size (a lone image always), recoloured towards control's background through the image's
  // variant cache (the 32 most recently used backgrounds kept, plus the newest), drawn by fit and
  // the knob fields, then the shape over it. Throws std::bad_alloc (a variant not made is not kept)
  // and the drawer's failures.
  static void Paint(YStyleState& state, const YControl& control, YDrawer& drawer, const YRect& rect, uint8_t opacity,
                    YStyleImageFit fit);
  // The outline of state's shape alone into rect at opacity: its rectangle colour recoloured as
  // Paint recolours it, its line width, corners, insets and offsets, blended (a copy mode too);
  // no fill and no images. Nothing for a transparent outline or a line width below 1. What a
  // mark laid over a control's own content takes from a look.
  static void PaintOutline(const YStyleState& state, const YControl& control, YDrawer& drawer, const YRect& rect,
                           uint8_t opacity);

  YStyleShapeSettings shape;
  YStyleImageArray images;
  YSize firstImageSize{};
  uint8_t loaded = 0;
  // Knob fields, written by the knob loader: the value (0..1) that picks the film-strip frame, the
  // arc's end or the turn, and the arc's start; null for a static look. Not owned.
  const double* valueSource = nullptr;
  const double* arcStartSource = nullptr;
  uint8_t hasArc = 0;
  uint8_t rotation = 0;
  double baseAngle = 0.0;  // radians: value 0 lies at it, value 1 at 2 pi minus it
};

// After a state's images are read: the first image's size, the shape size raised to the last
// image's (or, with minimalsizebycorners, the largest minw and minh), the loaded flag, the shape
// colours tinted by the main colours; a lone image without corners and with fill "Stretch" is drawn
// unfiltered when enlarged once the style's size factor is 1.2 or more or 0.8 or less.
void FinishStyleState(YStyleState& state, const YStyle& style);

// Sets or clears control's BrightBackground flag by state.shape.inversion: 0 clears, 1 sets, 2
// copies the parent's (cleared without a parent), 3 compares the brightness of the fill colour (as
// recoloured by control's background) with the threshold metric of the style of control's window;
// any other mode leaves it; in mode 3 a state without pictures whose recoloured fill is fully
// transparent copies the parent's as mode 2 does. 1 when the parent's was copied, else 0.
int32_t UpdateBrightBackgroundFlag(const YStyleState& state, YControl& control);
