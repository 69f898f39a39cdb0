/*
 * Edits two normalized values through one point: X is the value object and Y the maximum object of
 * the base class. GetDisplayPosition turns them into a position, flipping Y or pulling the point
 * into a disc as stateB_ demands, and PaintPad draws from that. HandleEvent keeps the drag and its
 * axis locks in stateA_ and moves the values by pointer distance, not to the pointer's place. The
 * point count ties the two sides together, since changing it selects the square or the circular
 * shape.
 */
#include "gui/controls/values/YXYPad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"
#include "model/multiparameters/YVectorWeights.h"
#include "model/parameters/YSetting.h"

namespace {

// Replaces the top byte and keeps the colour below it. The limit matters because a larger alpha
// would lose its high bits in the shift: 300 becomes 255, not 44.
YColor PadAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | std::min(alpha, 255u) << 24; }
uint32_t PadAlphaOf(YColor colour) noexcept { return colour >> 24; }

// Into the disc of radius 0.5 round the centre.
void PullIntoDisc(double& x, double& y) noexcept {
  // Works in coordinates from -1 to 1, where the disc has radius 1. The corner (1, 1) has length
  // 1.414 and is scaled to 0.707 on both axes, which maps back to about 0.854. Points inside keep
  // their place.
  double ux = 2.0 * x - 1.0;
  double uy = 2.0 * y - 1.0;
  const double r2 = ux * ux + uy * uy;
  if (r2 > 1.0) {
    const double r = std::sqrt(r2);
    ux /= r;
    uy /= r;
  }
  x = 0.5 * ux + 0.5;
  y = 0.5 * uy + 0.5;
}

constexpr const char* kHalfSentence =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. If it is in the "
    "upper/left half, only Y value will be edited.";

}  // namespace

// Passing Y as the maximum object lets the base's calls with a bool or index select the axis:
// false is X, true is Y.
YXYPad::YXYPad(YControl* parent, const YString& name, const YString& xName, YValueSettingBase* x,
               const YString& yName, YValueSettingBase* y, bool ownsX, bool ownsY, int32_t pointCount)
    : YParameterControl(parent, name, x, ownsX, y, ownsY), xName_(xName), yName_(yName) {
  SetControlType(kControlType);
  // Two independent coordinates, not a range: X may pass Y.
  SetParameterFlags(GetParameterFlags() | kUnorderedRange);
  SetPointCount(pointCount);
}

YXYPad::~YXYPad() = default;

// The upper limit matches the fixed arrays in PaintPad, which hold kVectorWeightCount entries.
// Repeating the present count returns early and keeps the colours and captions; a changed count
// replaces all colours, while captions below the new count survive.
void YXYPad::SetPointCount(int32_t n) {
  n = std::clamp(n, 0, kVectorWeightCount);
  if (n == pointCount_) return;
  // Four points use the square with its grid; changing to another count selects the disc.
  stateB_ = n != 4 ? static_cast<uint8_t>(stateB_ | kCircular) : static_cast<uint8_t>(stateB_ & ~kCircular);
  pointCaptions_.resize(static_cast<size_t>(n));
  pointColors_.assign(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n; ++i) {
    YColor colour = 0xFF000000u;
    // i / n spreads the hue evenly: four points get 0, 0.25, 0.5 and 0.75.
    ConvertHSVToRGBFloat(colour, static_cast<float>(i) / static_cast<float>(n), 0.5f, 0.5f);
    // Full alpha is forced because PaintPad takes a point colour of alpha 0 as not set.
    pointColors_[static_cast<size_t>(i)] = colour | 0xFF000000u;
  }
  pointCount_ = n;
}

// Adjusts the point count first, then switches off the readout, the names and the edge axes,
// whatever they were before.
void YXYPad::SetVectorMode(int32_t n) {
  SetPointCount(n);
  stateA_ &= static_cast<uint8_t>(~(kReadout | kReadoutNames | kAxisLabels));
  stateB_ &= static_cast<uint8_t>(~kEdgeAxes);
}

YRect YXYPad::GetPadRect() { return GetClientArea(); }

int32_t YXYPad::ScaleLength(int32_t n) {
  const YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleX(n) : n;
}

void YXYPad::GetValueName(YString& out, int32_t which) { out = which != 0 ? yName_ : xName_; }

// Gives the place to draw, not the stored values, which stay unchanged. Both results are 0 when
// either value is missing. With Y inverted, a stored 0.2 is shown at 0.8.
void YXYPad::GetDisplayPosition(double& x, double& y) const {
  x = y = 0.0;
  if (!HasBothValues()) return;
  x = GetValueObject()->GetNormalized();
  y = GetMaximumObject()->GetNormalized();
  if ((stateB_ & kInvertedY) != 0) y = 1.0 - y;
  if ((stateB_ & kCircular) != 0) PullIntoDisc(x, y);
}

YPoint YXYPad::GetPointPosition() {
  if (!HasBothValues()) return {-1, -1};
  double x, y;
  GetDisplayPosition(x, y);
  const YRect pad = GetPadRect();
  // The edges are inclusive, hence the + 1: a pad from 10 to 109 is 100 wide, and x = 0.25 lands
  // on pixel 35.
  return {pad.left + static_cast<int32_t>(x * (pad.right - pad.left + 1)),
          pad.top + static_cast<int32_t>(y * (pad.bottom - pad.top + 1))};
}

// ---- painting ----

void YXYPad::PaintGrid(YDrawer& drawer, YColor colour, const YRect& pad) {
  // The lines are much fainter than the colour passed in: alpha 255 gives 5 * 256 / 32 = 40.
  const YLineStyle pen{PadAlpha(colour, 5 * (PadAlphaOf(colour) + 1) / 32), 1, kDrawAlphaBlend};
  const int32_t w = pad.right - pad.left + 1;
  const int32_t h = pad.bottom - pad.top + 1;
  // The outer lines lie on the pad's own edges: a frame on all four sides.
  const int32_t xs[] = {pad.left, pad.left + w / 4, pad.left + w / 2, pad.left + 3 * w / 4, pad.right};
  const int32_t ys[] = {pad.bottom, pad.bottom - h / 4, pad.bottom - h / 2, pad.bottom - 3 * h / 4, pad.top};
  // The readout's text keeps a one-pixel margin free of lines, so it reads on a clear ground.
  const YRect& clear = readoutBox_;
  const bool hasClear = !clear.IsEmpty();
  for (int32_t x : xs) {
    // A line that crosses the text box, widened by one pixel, is drawn as two pieces. For a box
    // from row 40 to 60 the upper piece ends at 38 and the lower one starts at 62.
    if (hasClear && x >= clear.left - 1 && x <= clear.right + 1) {
      // A box near the edge leaves no room for a piece; the test then omits it instead of drawing
      // a line backwards.
      if (clear.top - 2 >= pad.top) drawer.Line({x, pad.top}, {x, clear.top - 2}, pen);
      if (clear.bottom + 2 <= pad.bottom) drawer.Line({x, clear.bottom + 2}, {x, pad.bottom}, pen);
    } else {
      drawer.Line({x, pad.top}, {x, pad.bottom}, pen);
    }
  }
  for (int32_t y : ys) {
    if (hasClear && y >= clear.top - 1 && y <= clear.bottom + 1) {
      if (clear.left - 2 >= pad.left) drawer.Line({pad.left, y}, {clear.left - 2, y}, pen);
      if (clear.right + 2 <= pad.right) drawer.Line({clear.right + 2, y}, {pad.right, y}, pen);
    } else {
      drawer.Line({pad.left, y}, {pad.right, y}, pen);
    }
  }
}

void YXYPad::PaintLabels(YDrawer& drawer, YColor colour, const YRect& pad) {
  const YFont* font = GetFont();
  // Two pixels of inset keep the X name off the frame. Either name is left out when it is empty.
  YRect inner{pad.left + 2, pad.top + 2, pad.right - 2, pad.bottom - 2};
  if (!xName_.IsEmpty()) {
    YRect area = inner;
    YDrawer::AlignedTextOut(drawer, font, area, xName_, kTextAlignRight | kTextAlignBottom | kTextAlignSingleLine,
                            colour, kDrawAlphaBlend);
  }
  if (!yName_.IsEmpty()) {
    // Upright at the top, clear of the axis and its arrow head.
    const int32_t gap = ScaleLength(2) + 2;
    YRect area{pad.left + gap, pad.top + gap, pad.right - 2, pad.bottom - 2};
    YDrawer::AlignedTextOut(drawer, font, area, yName_, kTextAlignSingleLine, colour, kDrawAlphaBlend);
  }
}

// Uses both value objects without a check, so callers must have passed HasBothValues first, as
// PaintPad does. The result is two lines, with names for instance "Pan = 0.3" above "Gain = 0.7".
YString YXYPad::ReadoutText() {
  const YString xText = GetValueObject()->GetValueText();
  const YString yText = GetMaximumObject()->GetValueText();
  YString text;
  if ((stateA_ & kReadoutNames) != 0) {
    text = xName_;
    text += YString(" = ");
    text += xText;
    text += u'\n';
    text += yName_;
    text += YString(" = ");
    text += yText;
  } else {
    text = xText;
    text += u'\n';
    text += yText;
  }
  return text;
}

// Puts the text in the half the point is not in, so the two do not cover each other. The band is
// the area handed to the text drawing; the box is the part the text fills, which the grid leaves
// free. Both come from here so that the gap and the text agree.
void YXYPad::LayOutReadout(const YFont& font, const YString& text, const YRect& pad, YPoint point, YRect& band,
                           uint8_t& align, YRect& box) {
  const YSize size = font.MeasureText(text);
  const int32_t h = size.height;
  const int32_t w = ScaleLength(4);
  const int32_t middle = (pad.top + pad.bottom) / 2;
  band = pad;
  align = kTextAlignCenter;
  if (point.y >= middle) {
    // For a pad from 0 to 199, text height 20 and no scaling, middle is 99 and the band ends at
    // max(25, 83) = 83, giving a box from 64 to 83. On a low pad the first term wins and keeps the
    // band taller than the text.
    band.bottom = std::max(pad.top + 5 * h / 4, middle - 4 * w);
    align |= kTextAlignBottom;
  } else {
    band.top = std::min(middle + 4 * w, pad.bottom - 5 * h / 4);
  }
  // Text wider than the band is counted as the band's width, so the box does not reach past the
  // sides.
  const int32_t width = std::min(size.width, band.right - band.left + 1);
  box.left = band.left + (band.right - band.left + 1 - width) / 2;
  box.right = box.left + width - 1;
  if ((align & kTextAlignBottom) != 0) {
    box.bottom = band.bottom;
    box.top = band.bottom - h + 1;
  } else {
    box.top = band.top;
    box.bottom = band.top + h - 1;
  }
}

void YXYPad::PaintReadout(YDrawer& drawer, YColor colour, const YRect& pad, YPoint point) {
  const YFont* font = GetFont();
  if (font == nullptr) return;
  const YString text = ReadoutText();
  YRect band, box;
  uint8_t align = 0;
  LayOutReadout(*font, text, pad, point, band, align, box);
  // Dims the text in proportion to the colour's own alpha: 255 gives (38250 + 150) / 256 = 150.
  YDrawer::AlignedTextOut(drawer, font, band, text, align,
                          PadAlpha(colour, (PadAlphaOf(colour) * 150 + 150) / 256), kDrawAlphaBlend);
}

// Paints from back to front: grid, circle, connecting lines, marker, readout. Returns the pixel
// position of the point, or (-1, -1) with nothing painted when a value is missing.
YPoint YXYPad::PaintPad(YDrawer& drawer, YColor colour, bool pointColors, bool marker) {
  if (!HasBothValues()) return {-1, -1};
  const YRect pad = GetPadRect();
  const int32_t width = pad.right - pad.left + 1;
  const int32_t height = pad.bottom - pad.top + 1;
  double x, y;
  GetDisplayPosition(x, y);
  const YPoint point{pad.left + static_cast<int32_t>(x * width), pad.top + static_cast<int32_t>(y * height)};

  const int32_t n = pointCount_;
  double weights[kVectorWeightCount];
  YVectorPoint points[kVectorWeightCount];
  ComputeVectorWeights(n, {x, y}, weights, &points, GetExponent());
  double largest = 0.0;
  for (int32_t i = 0; i < n; ++i) largest = std::max(largest, weights[i]);
  // Scales the weights so that the strongest line gets full strength: 0.5 and 0.25 become 1 and
  // 0.5. The threshold avoids dividing by zero when all weights vanish or there are no points.
  if (largest > 1e-10) {
    for (int32_t i = 0; i < n; ++i) weights[i] /= largest;
  }

  // Axes, grid and names belong to the square shape; a circular pad skips them all.
  if ((stateB_ & kCircular) == 0) {
    if ((stateB_ & kEdgeAxes) != 0) {
      const YLineStyle pen{colour, 1, kDrawAlphaBlend};
      const int32_t k = ScaleLength(2);
      drawer.Line({pad.left, pad.top}, {pad.left, pad.bottom}, pen);
      drawer.Line({pad.left, pad.bottom}, {pad.right, pad.bottom}, pen);
      drawer.Line({pad.left - k, pad.top + k}, {pad.left, pad.top}, pen);
      drawer.Line({pad.left + k, pad.top + k}, {pad.left, pad.top}, pen);
      drawer.Line({pad.right - k, pad.bottom - k}, {pad.right, pad.bottom}, pen);
      drawer.Line({pad.right - k, pad.bottom + k}, {pad.right, pad.bottom}, pen);
    }
    // The box is a message to PaintGrid and valid just for that call. It starts empty, is filled
    // if a readout will be drawn, and is emptied again afterwards so that no old gap remains.
    readoutBox_ = {0, 0, -1, -1};
    if ((stateA_ & kReadout) != 0)
      if (const YFont* font = GetFont()) {
        YRect band;
        uint8_t align = 0;
        LayOutReadout(*font, ReadoutText(), pad, point, band, align, readoutBox_);
      }
    PaintGrid(drawer, colour, pad);
    readoutBox_ = {0, 0, -1, -1};
    if ((stateA_ & kAxisLabels) != 0) PaintLabels(drawer, colour, pad);
  }
  // The radius is half the shorter side, so the circle fits a pad that is not square. At alpha 255
  // it is drawn with (12750 + 50) / 256 = 50.
  if (n != 4) {
    const YPoint centre{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
    drawer.Circle(centre, std::min(width, height) / 2, PadAlpha(colour, (PadAlphaOf(colour) * 50 + 50) / 256),
                  kDrawAlphaBlend);
  }
  for (int32_t i = 0; i < n; ++i) {
    YColor own = colour;
    // A point without a colour of its own, meaning alpha 0, falls back to the pad's colour.
    if (pointColors && static_cast<size_t>(i) < pointColors_.size() && PadAlphaOf(pointColors_[static_cast<size_t>(i)]) != 0)
      own = pointColors_[static_cast<size_t>(i)];
    const YPoint at{pad.left + static_cast<int32_t>(std::rint(points[i].x * width)),
                    pad.top + static_cast<int32_t>(std::rint(points[i].y * height))};
    // The dot comes before the weight tests, so a point with no influence still shows although its
    // line is left out.
    if (n != 4) drawer.FillCircle(at, ScaleLength(6), own, kDrawAlphaBlend);
    if (weights[i] < 1e-5) continue;
    // The line's alpha follows the scaled weight: 0.5 with an opaque colour gives 127.
    const auto alpha = static_cast<uint32_t>(std::min(255.0, weights[i] * PadAlphaOf(own)));
    if (alpha == 0) continue;
    drawer.Line(at, point, YLineStyle{PadAlpha(own, alpha), 1, kDrawAlphaBlend});
  }
  if (marker) drawer.FillCircle(point, ScaleLength(4), colour, kDrawAlphaBlend);
  if ((stateA_ & kReadout) != 0) PaintReadout(drawer, colour, pad, point);
  return point;
}

void YXYPad::PaintContent(YDrawer& drawer) {
  YColor colour = 0;
  drawer.GetColor(colour, 1);
  (void)PaintPad(drawer, colour, true, true);
  // The pad's axes run along its edges: the mark goes over them.
  if (YStyle* style = GetStyle()) style->PaintFocusMark(*this, drawer);
}


// ---- input ----

void YXYPad::ShowEntry(bool which) { ShowValueEntry(which); }

// Moves the values by the distance from anchor_, so pressing somewhere on the pad does not make
// the point jump. Both value objects must exist, which HandleEvent has checked.
void YXYPad::DragTo(const YInputEvent& event, YPoint point) {
  const YRect pad = GetPadRect();
  double dx = point.x - anchor_.x;
  double dy = point.y - anchor_.y;
  // Ctrl or the middle button slows the movement to a fifth. This is read on each move, so it can
  // change in the middle of a drag.
  if ((event.modifiers & kKeyModifierControl) != 0 || HasFlag(YControlFlag::MiddlePressed)) {
    dx *= 0.2;
    dy *= 0.2;
  }
  // Small pads count as 200 pixels, which keeps them from being too sensitive: on a pad 100 wide,
  // 10 pixels change X by 0.05 and not 0.1.
  const double width = std::max(pad.right - pad.left + 1, 200);
  const double height = std::max(pad.bottom - pad.top + 1, 200);
  double x = GetValueObject()->GetNormalized();
  double y = GetMaximumObject()->GetNormalized();
  if ((stateA_ & kXLocked) == 0) x += dx / width;
  // Y is held as stored, not as shown, so with the inverted display the sign of the movement flips
  // to let the point follow the pointer.
  if ((stateA_ & kYLocked) == 0) y += (stateB_ & kInvertedY) != 0 ? -dy / height : dy / height;
  // Works on stored values even when Y is inverted, because the disc is symmetric about 0.5.
  if ((stateB_ & kCircular) != 0) PullIntoDisc(x, y);
  SetNormalized(x, false);
  SetNormalized(y, true);
  // Takes the point SetCursorPos returns as the new anchor; otherwise the next move would add the
  // same distance again.
  if (point.x != anchor_.x || point.y != anchor_.y) anchor_ = SetCursorPos(anchor_, point, event.contact > 0);
}

// Returns 1 if the key is used up. Outside a drag, Esc and Backspace return 0, so the base gets
// them.
int32_t YXYPad::HandleKey(YInputEvent& event, bool down, bool upperLeft) {
  constexpr int32_t kBackspace = 8, kEscape = 27, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
                    kDown = 40;
  const int32_t key = event.keyCode;
  const bool dragging = (stateA_ & kDragging) != 0;
  if (key == kBackspace || key == kEscape) {
    if (!dragging) return 0;
    if (!down) return 1;
    (void)GetValueObject()->SetNormalized(restoreX_);
    (void)GetMaximumObject()->SetNormalized(restoreY_);
    ExecuteOnChange(*this);
    Actualise();
    return 1;
  }
  // Relies on End, Home and the four arrows having the adjacent codes 35 to 40.
  if (key < kEnd || key > kDown) return 0;
  if (!down) return 1;
  const int32_t size = (event.modifiers & kKeyModifierControl) != 0 ? 1 : 10;
  switch (key) {
    // Home and End act on the value whose half the pointer is in, while an arrow key names its
    // axis by itself.
    case kHome: SetNormalized(0.0, upperLeft); break;
    case kEnd: SetNormalized(1.0, upperLeft); break;
    case kLeft: StepBy(-size, false); break;
    case kRight: StepBy(size, false); break;
    case kUp: StepBy(size, true); break;
    case kDown: StepBy(-size, true); break;
    default: break;
  }
  return 1;
}

int32_t YXYPad::HandleEvent(YInputEvent& event) {
  if (!HasBothValues()) return YControl::HandleEvent(event);
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  const YRect pad = GetPadRect();
  // The diagonal from lower left to upper right divides the pad. With edges 0 to 99, (20, 30)
  // gives 30 < 79, Y's half; (90, 80) gives 80 < 9, which fails, so X. A point on the diagonal
  // belongs to X.
  const bool upperLeft = (point.y - pad.top) < (pad.right - point.x);  // the Y value's half
  const bool shift = (event.modifiers & kKeyModifierShift) != 0;
  const bool ctrl = (event.modifiers & kKeyModifierControl) != 0;
  const bool alt = (event.modifiers & kKeyModifierAlt) != 0;
  const bool entry = (GetParameterFlags() & kTextEntry) != 0;
  const auto endDrag = [this] { stateA_ &= static_cast<uint8_t>(~kDragging); };
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      endDrag();
      // No drag starts here, and the missing kDragging bit lets the release open the text entry
      // instead.
      if (entry && shift) return 1;
      // Clears the locks of the previous drag, which endDrag leaves in place.
      stateA_ = static_cast<uint8_t>((stateA_ & ~(kXLocked | kYLocked)) | kDragging);
      anchor_ = point;
      restoreX_ = GetValueObject()->GetNormalized();
      restoreY_ = GetMaximumObject()->GetNormalized();
      // Locks the axis whose half was not pressed: Alt in the upper left holds X still, so Y alone
      // moves. The choice stays for the whole drag, even when the pointer crosses the diagonal.
      if (alt) stateA_ |= upperLeft ? kXLocked : kYLocked;
      return 1;
    case YInputEvent::kMove:
      if ((stateA_ & kDragging) != 0) {
        DragTo(event, point);
        return 1;
      }
      break;
    case YInputEvent::kLeftRelease:
      // A release without a matching press on this control is passed to the base.
      if (!HasFlag(YControlFlag::MousePressed)) break;
      if ((stateA_ & kDragging) != 0) {
        endDrag();
      } else if (entry && shift) {
        ShowEntry(upperLeft);
      }
      return 1;
    case YInputEvent::kLeftDoubleClick:
      endDrag();
      if (!entry) break;
      ShowEntry(upperLeft);
      return 1;
    // The press is used up without effect, because the work of a right click is done at its
    // release.
    case YInputEvent::kRightPress:
    case YInputEvent::kRightDoubleClick:
      return 1;
    case YInputEvent::kRightRelease: {
      endDrag();
      // The rule every value control follows. Alt picks the half here, so it does not make the
      // click a plain one; Shift does, as it does elsewhere.
      if (RightClickResets(ctrl && !shift)) {
        // Without Alt both conditions hold and both values return to their defaults. With Alt in
        // the upper left the first fails and the second holds, so only Y is reset.
        if (!alt || !upperLeft) (void)GetValueObject()->ResetToDefault();
        if (!alt || upperLeft) (void)GetMaximumObject()->ResetToDefault();
      }
      ExecuteOnChange(*this);
      Actualise();
      return 1;
    }
    case YInputEvent::kWheel: {
      if (ctrl || alt || shift) break;
      const int32_t d = event.wheelDelta;
      if (d == 0) return 1;
      // Turns the delta into whole notches of 120, and a smaller movement counts as one: 240 gives
      // 2 notches or 8 steps, and -30 gives -1 or -4 steps.
      const int32_t notches = std::abs(d) >= 120 ? d / 120 : (d > 0 ? 1 : -1);
      StepBy(4 * notches, upperLeft);
      return 1;
    }
    case YInputEvent::kKeyDown:
    case YInputEvent::kKeyUp:
      if (HandleKey(event, event.kind == YInputEvent::kKeyDown, upperLeft) != 0) return 1;
      break;
    // Ends the drag in case no release follows, then lets the base handle the loss of focus as
    // well.
    case YInputEvent::kFocusLost:
      endDrag();
      break;
    default:
      break;
  }
  return YControl::HandleEvent(event);
}

int32_t YXYPad::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  (void)point;
  (void)cursor;
  constexpr int32_t kLink = 4, kMove = 9, kHollow = 13;
  const bool open = GetWindow() != nullptr && GetWindow()->HasFlag(YControlFlag::NativeWindow);
  // The Shift cursor also requires a window with the NativeWindow flag, and it wins over the drag
  // cursor.
  if ((GetParameterFlags() & kTextEntry) != 0 && open && (GetKeyModifiers() & kKeyModifierShift) != 0) return kLink;
  return (stateA_ & kDragging) != 0 ? kHollow : kMove;
}

void YXYPad::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString("control")),
                    YVariant(YString("XY pad lets you edit 2 values at once using the 2 dimensions of the screen.")));
  // The flag adds the sentence about the two halves to those lines whose action depends on where
  // the pointer is.
  const auto line = [&item](const char* text, bool half) {
    YString value{YString(text)};
    if (half) value += YString(kHalfSentence);
    item.AppendSubitem(YString("controlitem")).SetValue(YVariant(value));
  };
  line("<control>Click and drag using the left mouse button</control> to change the values.", false);
  line("<control>Hold Alt and click and drag using the left mouse button</control> to change only one of the values. ",
       true);
  line("<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
       "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
       false);
  line("<control>Click using the right mouse button</control> the select the default values.", false);
  line("<control>Hold Alt and click using the right mouse button</control> the select the default value for one of "
       "the coordinates. ",
       true);
  line("<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> sets the "
       "maximal one. ",
       true);
  line("<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
       "dragging.",
       false);
  if ((GetParameterFlags() & kTextEntry) != 0)
    line("<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> "
         "lets you edit the values as text. You can use the virtual keyboard or type on your computer keyboard. ",
         true);
}
