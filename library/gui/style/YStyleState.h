// YStyleState: one paint state of a style state set: its image settings (the defaults of its
// images), its shape, its image entries, the size of its first image and whether it was read.
// FinishStyleState derives the sizes and the main-colour tint once the images are read;
// ColorizeByBackground gives the shape's colours for a particular control.
//
//   YStyleState state;
//   LoadStyleShape(state.shape, element, style, setShape);
//   ... each image: state.images.Add(new YStyleImageEntry), LoadStyleImageEntry(...)
//   FinishStyleState(state, style);
//   YColor fill = 0, outline = 0;
//   YStyleState::ColorizeByBackground(state, control, fill, outline);
//   UpdateBrightBackgroundFlag(state, control);   // by state.shape.inversion
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleShapeSettings.h"

class YControl;
class YStyle;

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

  YStyleShapeSettings shape;
  YStyleImageArray images;
  YSize firstImageSize{};
  uint8_t loaded = 0;
};

// After a state's images are read: the first image's size, the shape size raised to the last
// image's (or, with minimalsizebycorners, the largest minw and minh), the loaded flag, the shape
// colours tinted by the main colours; a lone image without corners and with fill "Stretch" is drawn
// unfiltered when enlarged once the style's size factor is 1.2 or more or 0.8 or less.
void FinishStyleState(YStyleState& state, const YStyle& style);

// Sets or clears control's BrightBackground flag by state.shape.inversion: 0 clears, 1 sets, 2
// copies the parent's (cleared without a parent), 3 compares the brightness of the fill colour (as
// recoloured by control's background) with the threshold metric of the style of control's window;
// any other mode leaves it. 1 in mode 2, else 0.
int32_t UpdateBrightBackgroundFlag(const YStyleState& state, YControl& control);
