/*
 * Loads, lays out and paints a slider or progress bar look, and turns a mouse coordinate back into
 * a value. LoadStyleTracker fills a look from its element; LayoutStyleTracker then derives the
 * track, value button, pointer size and travel from it on each call, keeping nothing between
 * calls. Painting, position-to-value and the value button queries go through that one layout, so
 * what is drawn and what is hit agree as long as they pass the same rectangle and showValueButton.
 * Rectangles are inclusive, and on the vertical look start is the larger coordinate.
 */
#include "gui/style/YStyleTracker.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/style/YStyle.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/style/YStyleAttributes.h"

namespace {

constexpr int32_t kTrackerProgressBarType = 21;
constexpr int32_t kTrackerLeastValueButtonWidth = 60;
// Unscaled, like the width above; it is used as it stands when the control has no style to scale
// it.
constexpr int32_t kTrackerLeastVerticalValueButtonHeight = 16;

YXMLItem& TrackerChild(YXMLItem& element, const char* name) { return element.GetSubitem(YString::FromStaticText(name)); }

// A state that shows film-strip frames measures its height by its width.
YSize TrackerShapeSize(const YStyleState& state) noexcept {
  // A strip holds its frames in one tall picture, so its full height says nothing about one frame:
  // a 32 by 2048 strip measures 32 by 32.
  const int32_t width = state.shape.width;
  const bool strip = state.valueSource != nullptr && state.images.Count() > 0;
  return {width, strip ? width : state.shape.height};
}

// Both edges belong to the rectangle, hence the + 1: 0 to 99 is 100 wide, and the (0, 0, -1, -1)
// of a missing button measures 0.
int32_t TrackerRectWidth(const YRect& r) noexcept { return r.right - r.left + 1; }
int32_t TrackerRectHeight(const YRect& r) noexcept { return r.bottom - r.top + 1; }

// The least value-button height in the style that serves the control's window.
int32_t TrackerLeastVerticalButtonHeight(YControl& control) {
  YControl* window = control.GetWindow();
  YStyle* style = window != nullptr ? window->GetStyle() : control.GetStyle();
  // The textured style keeps variants for windows at other scales, so the height is asked of the
  // style serving this window. Without a window the control's own style answers.
  if (style != nullptr && window != nullptr) style = style->GetStyleForWindow(*window);
  return style != nullptr ? style->ScaleY(kTrackerLeastVerticalValueButtonHeight) : kTrackerLeastVerticalValueButtonHeight;
}

// set painted over the whole track, seen only through part (and the clip saved before).
void TrackerPaintClipped(YStyleStateSet& set, YControl& control, YDrawer& drawer, const YRect& whole, const YRect& part,
                  uint8_t flags) {
  if (part.IsEmpty()) return;
  YDrawerClipGuard clip(drawer, part);
  if (clip.IsEmpty()) return;
  // Painted into whole, not part, so that the picture keeps its place and size while the value
  // moves and merely more or less of it shows.
  set.Paint(control, drawer, whole, flags, YStyleImageFit::kResizable);
}

}  // namespace

// Needed before a reload: LoadStyleTracker leaves the value button and pointer sets alone when
// their enable attribute is 0, so states from an earlier definition would otherwise stay. The
// numbers and the vertical flag are not touched.
void ResetStyleTracker(YStyleTracker& look) noexcept {
  look.image.Reset();
  look.selector.Reset();
  look.valueButton.Reset();
  look.pointer.Reset();
}

void LoadStyleTracker(YStyleTracker& look, YXMLItem& element, YStyle& style) {
  LoadStyleStateSet(look.image, TrackerChild(element, "image"), style, kStyleScaleOversampled);
  LoadStyleStateSet(look.selector, TrackerChild(element, "selector"), style, kStyleScaleOversampled);
  look.selectorOverlay = ReadStyleInteger(element, "selectoroverlay", 0);
  look.borderSize = ReadStyleInteger(element, "bordersize", 0);
  look.valueBorderSize = ReadStyleInteger(element, "valuebordersize", 0);
  // The low byte decides: 256 reads as off, 257 as on.
  look.enableValueButton = static_cast<uint8_t>(ReadStyleInteger(element, "enablevaluebutton", 0) & 0xFF);
  if (look.enableValueButton != 0) {
    LoadStyleStateSet(look.valueButton, TrackerChild(element, "valuebutton"), style, kStyleScaleOversampled);
    // LayoutStyleTracker measures the button by its normal state, so the least width is enforced
    // there and not in the other states.
    YStyleState& normal = look.valueButton.states[YStyleStateSet::kNormal];
    if (normal.images.Count() > 0) {
      int32_t& minw = normal.images[0]->settings.minw;
      // The minimum is applied before scaling, as both numbers are in style units here: a minw of
      // 40 becomes ScaleX(60), one of 80 becomes ScaleX(80).
      minw = style.ScaleX(std::max(minw, kTrackerLeastValueButtonWidth));
    }
    normal.shape.width = style.ScaleX(std::max(normal.shape.width, kTrackerLeastValueButtonWidth));
  }
  look.enablePointer = static_cast<uint8_t>(ReadStyleInteger(element, "enablepointer", 0) & 0xFF);
  // The resize flags and the pointer set keep their former values on this path, so readers must
  // test enablePointer before using them, as the layout and the painting do.
  if (look.enablePointer == 0) return;
  look.resizePointerX = ReadStyleInteger(element, "resizepointerx", 1);
  look.resizePointerY = ReadStyleInteger(element, "resizepointery", 1);
  LoadStyleStateSet(look.pointer, TrackerChild(element, "pointer"), style, kStyleScaleOversampled);
}

// The order of the steps matters, since each works on what the one before left. Horizontal example
// without a button: rect 0 to 199, borderSize 2, a pointer 11 wide and valueBorderSize 3 give a
// track of 2 to 197 and a travel from 2 + 5 + 3 = 10 to 197 - 5 - 3 = 189. The borders shrink rect
// itself; the pointer and the value border narrow the travel alone, so the track is still painted
// beyond it.
void LayoutStyleTracker(const YStyleTracker& look, YControl& control, YRect& rect, YSize& pointerSize,
                        YRect& valueButtonRect, int32_t& start, int32_t& end, bool showValueButton) {
  const bool vertical = look.vertical != 0;
  // 1, 2. The value button at the end of the track.
  valueButtonRect = {0, 0, -1, -1};
  if (showValueButton && look.enableValueButton != 0) {
    const YSize button = TrackerShapeSize(look.valueButton.states[YStyleStateSet::kNormal]);
    if (vertical) {
      const int32_t height = std::max(button.height, TrackerLeastVerticalButtonHeight(control));
      valueButtonRect = {rect.left, rect.bottom - height, rect.right, rect.bottom};
      rect.bottom = valueButtonRect.top - 1;
    } else if (!(button.width * 1.3 > TrackerRectWidth(rect))) {
      // Reached when the track is at least 1.3 times as wide as the button, so that some track
      // remains: a button 60 wide is dropped on a track 77 wide and kept on one 79 wide.
      valueButtonRect = {rect.right - button.width, rect.top, rect.right, rect.bottom};
      rect.right = valueButtonRect.left - 1;
    }
  }
  // 3. The borders; values grow upward on the vertical look.
  if (vertical) {
    rect.top += look.borderSize;
    rect.bottom -= look.borderSize;
    start = rect.bottom;
    end = rect.top;
  } else {
    rect.left += look.borderSize;
    rect.right -= look.borderSize;
    start = rect.left;
    end = rect.right;
  }
  // 4. The pointer, stretched across the track when asked; a pointer without a size keeps it.
  pointerSize = {0, 0};
  if (look.enablePointer != 0) {
    YSize size = TrackerShapeSize(look.pointer.states[YStyleStateSet::kNormal]);
    if (vertical) {
      const int32_t width = TrackerRectWidth(rect);
      // A pointer is stretched across the track, never shrunk to it, and the test for 0 also
      // guards the division below.
      if (look.resizePointerX != 0 && width > size.width && size.width != 0) {
        // The length follows in proportion and must be worked out before size.width is
        // overwritten. A 10 by 20 pointer on a track 30 wide gets height (21 * 30 - 1) / 10 = 62.
        if (look.resizePointerY != 0) size.height = ((size.height + 1) * width - 1) / size.width;
        size.width = width;
      }
      // Half a pointer is kept free at both ends, so its centre can reach start and end without
      // the pointer leaving the track. With a track from 0 to 99 and a height of 20, start is 89
      // and end 10.
      start -= size.height / 2;
      end += size.height / 2;
    } else {
      const int32_t height = TrackerRectHeight(rect);
      // The mirror of the vertical case: here resizePointerY stretches across the track and
      // resizePointerX lets the length follow.
      if (look.resizePointerY != 0 && height > size.height && size.height != 0) {
        if (look.resizePointerX != 0) size.width = ((size.width + 1) * height - 1) / size.height;
        size.height = height;
      }
      start += size.width / 2;
      end -= size.width / 2;
    }
    pointerSize = size;
  }
  // 5. The value border.
  if (vertical) {
    start -= look.valueBorderSize;
    end += look.valueBorderSize;
  } else {
    start += look.valueBorderSize;
    end -= look.valueBorderSize;
  }
}

int32_t StyleTrackerPosition(int32_t start, int32_t end, double v) noexcept {
  // Truncation drops the fraction toward start in either direction. From 10 to 110, v = 0.5 gives
  // 10 + trunc(99 * 0.5) = 59. The marker kStyleTrackerNone must not come in here, as its product
  // does not fit an int32_t.
  return start + static_cast<int32_t>(std::trunc((static_cast<double>(end) - start - 1) * v));
}

bool PaintStyleTracker(YStyleTracker& look, YControl& control, YDrawer& drawer, double from, double to,
                       const YRect& rect, uint8_t flags, bool showValueButton) {
  const bool vertical = look.vertical != 0;
  // 1, 2. The layout and the value button.
  YRect track = rect;
  YSize pointerSize;
  YRect button;
  int32_t start = 0, end = 0;
  // Works on the copy, because the layout shrinks the rectangle it is given.
  LayoutStyleTracker(look, control, track, pointerSize, button, start, end, showValueButton);
  if (!button.IsEmpty()) look.valueButton.Paint(control, drawer, button, flags, YStyleImageFit::kResizable);

  // 3. The selected range, the whole track for a missing end.
  int32_t low = vertical ? track.top : track.left;    // the top end when vertical
  int32_t high = vertical ? track.bottom : track.right;  // the bottom end when vertical
  // The ends trade places on the vertical look: values grow upward, so to sets the top edge. A
  // missing end takes the track's edge, not the travel's. With a track from 0 to 99, a travel from
  // 10 to 89, no from and to = 0.25, the range is 0 to 10 + trunc(78 * 0.25) = 29.
  if (vertical) {
    if (to != kStyleTrackerNone) low = StyleTrackerPosition(start, end, to);
    if (from != kStyleTrackerNone) high = StyleTrackerPosition(start, end, from);
  } else {
    if (from != kStyleTrackerNone) low = StyleTrackerPosition(start, end, from);
    if (to != kStyleTrackerNone) high = StyleTrackerPosition(start, end, to);
  }

  // 4. Without a stretched pointer the track keeps its own thickness, centred.
  YRect painted = track;
  if (look.enablePointer != 0 && look.resizePointerY == 0) {
    const YStyleState& normal = look.image.states[YStyleStateSet::kNormal];
    const YSize shape = TrackerShapeSize(normal);
    if (vertical) {
      painted.left = (track.left + track.right - shape.width + 1) / 2;
      painted.right = painted.left + shape.width - 1;
    } else {
      const bool strip = normal.valueSource != nullptr && normal.images.Count() > 0;
      const int32_t thickness = strip ? shape.width : shape.height;
      // The + 1 makes up for inclusive edges: a thickness of 10 in a track from 0 to 29 gives top
      // (0 + 29 - 10 + 1) / 2 = 10 and bottom 19.
      painted.top = (track.top + track.bottom - thickness + 1) / 2;
      painted.bottom = painted.top + thickness - 1;
    }
  }

  // 5. Track and selector, each through its clip.
  const YRect selected = vertical ? YRect{painted.left, low, painted.right, high}
                                  : YRect{low, painted.top, high, painted.bottom};
  // With an overlay the selector goes on top of a whole track. Otherwise the track is left out
  // under the selected range, so a translucent selector does not let it show through. A range of 0
  // to 29 in a track of 0 to 99 leaves an empty part before it, which is skipped, and 30 to 99
  // after it.
  if (look.selectorOverlay != 0) {
    look.image.Paint(control, drawer, painted, flags, YStyleImageFit::kResizable);
  } else if (vertical) {
    TrackerPaintClipped(look.image, control, drawer, painted, {painted.left, high + 1, painted.right, painted.bottom}, flags);
    TrackerPaintClipped(look.image, control, drawer, painted, {painted.left, painted.top, painted.right, low - 1}, flags);
  } else {
    TrackerPaintClipped(look.image, control, drawer, painted, {painted.left, painted.top, low - 1, painted.bottom}, flags);
    TrackerPaintClipped(look.image, control, drawer, painted, {high + 1, painted.top, painted.right, painted.bottom}, flags);
  }
  TrackerPaintClipped(look.selector, control, drawer, painted, selected, flags);

  // 6, 7. The pointers lie over the control's content.
  if (look.enablePointer == 0 || control.GetControlType() == kTrackerProgressBarType) return true;
  // Painted here, between track and pointer, so false is returned below even when no pointer
  // follows; a caller painting the content again would cover the pointers.
  control.PaintContent(drawer);
  const auto* parameter = dynamic_cast<const YParameterControl*>(&control);
  // The argument is the pointer's centre along the travel: 11 wide at 50 covers 45 to 55. Across
  // the travel the pointer is centred in track, not in the possibly thinner painted.
  const auto paintPointer = [&](int32_t at) {
    YRect r;
    if (vertical) {
      r.left = track.left + (TrackerRectWidth(track) - pointerSize.width) / 2;
      r.top = at - pointerSize.height / 2;
    } else {
      r.left = at - pointerSize.width / 2;
      r.top = track.top + (TrackerRectHeight(track) - pointerSize.height) / 2;
    }
    r.right = r.left + pointerSize.width - 1;
    r.bottom = r.top + pointerSize.height - 1;
    if (!r.IsEmpty()) look.pointer.Paint(control, drawer, r, flags, YStyleImageFit::kResizable);
  };
  if (parameter != nullptr && parameter->GetValueObject() != nullptr) {
    // The first pointer stands at the to end in both directions; the second, at the from end,
    // needs a maximum object as well.
    paintPointer(vertical ? low : high);
    if (parameter->GetMaximumObject() != nullptr) paintPointer(vertical ? high : low);
  }
  return false;
}

double StyleTrackerPositionToValue(const YStyleTracker& look, YControl& control, int32_t coordinate,
                                   bool showValueButton) {
  const YSize size = control.GetSize();
  YRect rect{0, 0, size.width - 1, size.height - 1};
  YSize pointerSize;
  YRect button;
  int32_t start = 0, end = 0;
  LayoutStyleTracker(look, control, rect, pointerSize, button, start, end, showValueButton);
  // A track no longer than its borders and pointer has no travel to share out.
  if (end <= start) return 0.0;
  // Coordinates outside the travel, over a border or the value button, clamp to the nearer end.
  // From 10 to 110, coordinate 35 gives 0.25 and coordinate 3 gives 0.
  return std::clamp(static_cast<double>(coordinate - start) / (end - start), 0.0, 1.0);
}

// ---- the textured style's slider hooks ----

double YTexturedStyle::TrackerPositionToValue(YParameterControl& control, int32_t x) {
  // The same flag test as in TrackerValueButtonOnWholeRect, so the travel ends before the button
  // that function reports.
  const bool show = (control.GetParameterFlags() & YParameterControl::kSliderStyle) != 0;
  return StyleTrackerPositionToValue(trackerLook_, control, x, show);
}

namespace {

// Runs the full layout for the button alone. The result is (0, 0, -1, -1) when the control lacks
// the slider flag, the look has no value button or a horizontal track is too narrow for it.
YRect TrackerValueButtonOnWholeRect(const YStyleTracker& look, YParameterControl& control) {
  const YSize size = control.GetSize();
  YRect rect{0, 0, size.width - 1, size.height - 1};
  YSize pointerSize;
  YRect button;
  int32_t start = 0, end = 0;
  const bool show = (control.GetParameterFlags() & YParameterControl::kSliderStyle) != 0;
  LayoutStyleTracker(look, control, rect, pointerSize, button, start, end, show);
  return button;
}

}  // namespace

YRect YTexturedStyle::GetTrackerValueButtonRect(YParameterControl& control) {
  return TrackerValueButtonOnWholeRect(trackerLook_, control);
}

// Differs from the horizontal query in its look alone, whose vertical flag puts the button at the
// bottom, across the control's full width.
YRect YTexturedStyle::GetVTrackerValueButtonRect(YParameterControl& control) {
  return TrackerValueButtonOnWholeRect(vtrackerLook_, control);
}
