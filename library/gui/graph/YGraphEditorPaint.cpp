// YGraphEditor's painting: axis lines, the labels and grid of the three axes, the diagonals, the
// objects, the crosshair, the readout and the Alt selection.
#include <algorithm>
#include <cmath>

#include "core/font/YFont.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/describe/YValueList.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/style/YStyle.h"

namespace {

// Style metrics of the automatic major grid, minor grid and label alphas.
constexpr int32_t kMajorGridAlphaMetric = 38;
constexpr int32_t kMinorGridAlphaMetric = 39;
constexpr int32_t kLabelAlphaMetric = 40;
// Text layout codes of the labels and the readout box.
constexpr uint8_t kXLeftmost = 24, kXMiddle = 25, kXRightmost = 26;
constexpr uint8_t kLeftBottom = 22, kLeftTop = 18, kLeftMiddle = 26;
constexpr uint8_t kRightBottom = 20, kRightTop = 16, kRightMiddle = 24;
// Far outside any drawer, yet with room for the arithmetic of a rectangle's edges.
constexpr double kPixelLimit = 1073741824.0;

// The alpha is masked to eight bits, so 256 would wrap to 0. The scaling used in this file, ((a +
// 1) * m) >> 8, stays within 255 as long as m does: a = 255 and m = 80 give 80, and m = 255 gives
// 255.
YColor WithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }
uint32_t AlphaOf(YColor colour) noexcept { return colour >> 24; }

// A pixel coordinate of a double that may be huge or not a number: the drawer clips what lies
// outside, and a conversion out of the int32 range would be undefined.
int32_t ToPixel(double v) noexcept {
  // Only NaN differs from itself. It has to go before the clamp, which would hand it through to
  // the cast.
  if (!(v == v)) return 0;
  // The cast cuts towards zero, so a caller that wants the nearest pixel rounds first, as the
  // selection box does.
  return static_cast<int32_t>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// A drag can run in either direction, so its two corners come in any order; the result has left <=
// right and top <= bottom.
YRect Ordered(int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

// The caption controls' background rule: one contrast rule for the whole toolkit.
YColor YGraphEditor::ContrastColor(YColor colour) noexcept { return YCaptionControl::BackgroundFill(colour); }

// Without a style the length is taken as it is, unscaled.
int32_t YGraphEditor::ScaleSpacing(int32_t length) const {
  const YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleX(length) : length;
}

// Paints in layers, each over the one before: axes with labels and grid, ordinary objects, objects
// flagged kOnTop, crosshair, readout, selection box. The order also carries data: PaintAxes fills
// the colours and spacings in paint_ that its helpers read, and the readout text is cleared before
// the objects run and looked at after them, so that what an object sets while painting appears in
// the same paint. An empty graph area paints nothing and does not raise PaintEvent.
void YGraphEditor::PaintContent(YDrawer& drawer) {
  const YRect& g = graphArea_;
  if (g.IsEmpty()) return;
  PaintEvent.ExecuteImmediately({nullptr, this, 0}, "YGraphEditor::Paint");

  // A scale that cannot lay itself out costs the labels of this paint, not the graphs; the grid
  // lock is a scoped one and goes with the failure.
  YGuarded("YGraphEditor::Paint axes", [&] { PaintAxes(drawer); });

  // Must come before the objects are painted: a text left from the last paint would otherwise hide
  // the automatic readout below.
  readout_ = YString();
  // Read once per paint, so the crosshair, the automatic readout and a box anchored at the mouse
  // agree on one position.
  mousePosition_ = GetCursorPos();

  // A copy: a painter may detach an object.
  std::vector<YGraphObject*>& objects = paintObjects_;
  objects.assign(objects_.begin(), objects_.end());
  bool anyOnTop = false;
  // Walked from the back, so the first object of the list is painted last and lies over the others
  // of its pass.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    YGraphObject& object = **it;
    // An object with a panel is painted by that panel's own PaintContent, through PaintObject with
    // an offset drawer; painting it here too would draw it twice.
    if (!object.IsVisible() || object.GetPanel() != nullptr) continue;
    if ((object.GetFlags() & YGraphObject::kOnTop) != 0) {
      anyOnTop = true;
      continue;
    }
    PaintObject(object, drawer);
  }
  if (anyOnTop)
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      // Visibility, panel and flag are read again here, because a painter of the first pass may
      // have changed them.
      YGraphObject& object = **it;
      if (object.IsVisible() && object.GetPanel() == nullptr && (object.GetFlags() & YGraphObject::kOnTop) != 0)
        PaintObject(object, drawer);
    }

  const bool mouseInside = g.Contains(mousePosition_);
  if ((Options & (CrosshairVertical | CrosshairHorizontal)) != 0 && mouseInside) {
    YColor colour = 0;
    drawer.GetColor(colour, 1);
    // Scales the alpha to 80/256 of the style colour's: an opaque colour ends at 80.
    colour = WithAlpha(colour, ((AlphaOf(colour) + 1) * 80) >> 8);
    // Rectangle edges are inclusive, so equal top and bottom give a line one pixel thick.
    if ((Options & CrosshairHorizontal) != 0)
      drawer.FillRectangle({g.left, mousePosition_.y, g.right, mousePosition_.y}, colour, kDrawAlphaBlend);
    if ((Options & CrosshairVertical) != 0)
      drawer.FillRectangle({mousePosition_.x, g.top, mousePosition_.x, g.bottom}, colour, kDrawAlphaBlend);
  }

  // A text set by an object wins; the automatic readout under the mouse is the fallback for an
  // empty one.
  if (!readout_.IsEmpty()) {
    DrawReadout(drawer, readout_, readoutColor_, readoutAnchor_);
  } else if ((Options & AutoReadout) != 0 && mouseInside) {
    const double fx = FractionX(mousePosition_.x);
    const double fy = FractionY(mousePosition_.y);
    const YGraphObject::YRange& rx = dataRanges_[Index(YAxis::X)];
    const YGraphObject::YRange& ry = dataRanges_[Index(YAxis::Y)];
    // The fractions are spread over the data ranges: with a range of 0 to 200 and fx = 0.25 the
    // formatter gets x = 50.
    const YString text = pointFormatter_(*this, rx.min + (rx.max - rx.min) * fx, ry.min + (ry.max - ry.min) * fy);
    // Alpha 0 asks DrawReadout to choose the colour. It writes its choice back, here into a local,
    // so the choice is made anew at each paint.
    YColor automatic = 0;
    DrawReadout(drawer, text, automatic, {kAnchorAtMouse, kAnchorAtMouse});
  }

  if ((Options & SelectingRectangle) != 0) {
    const double width = g.right - g.left, height = g.bottom - g.top;
    const double spanX = *maxX_ - *minX_, spanY = *maxY_ - *minY_;
    // A view of zero width divides by zero; the infinity or NaN that results is caught by ToPixel.
    auto px = [&](double v) { return ToPixel(std::round((v - *minX_) * width / spanX + g.left)); };
    // Pixels grow downwards and values upwards, hence the swapped difference: v = *minY_ lands on
    // g.bottom, v = *maxY_ on g.top.
    auto py = [&](double v) { return ToPixel(std::round((*minY_ - v) * height / spanY + g.bottom)); };
    const YRect box = Ordered(px(dragStart_[0]), py(dragStart_[1]), px(dragEnd_[0]), py(dragEnd_[1]));
    YColor fill = 0;
    drawer.GetColor(fill, 4);
    drawer.FillRectangle(box, WithAlpha(fill, ((AlphaOf(fill) + 1) * 50) >> 8), kDrawAlphaBlend);
    drawer.Rectangle(box, 0xFF040000u, kDrawAlphaBlend);
  }
}

// Settles the colours, spacings and font in paint_ first, since the helpers below take them from
// there. Each axis then tries its value scale through PaintScaleAxis, and when that returns false
// it falls back to evenly spaced labels and grid lines.
void YGraphEditor::PaintAxes(YDrawer& drawer) {
  const YRect& g = graphArea_;
  const YRect area = GetChildArea();
  YStyle* style = GetStyle();
  auto metric = [style](int32_t n) { return style != nullptr ? style->GetMetric(n) : 0; };

  const YColor base = GetStyleColor(1);
  const uint32_t a = AlphaOf(base);
  // Alpha 0 in LabelColor means automatic: the style colour with its alpha scaled by the metric.
  // With alpha 255 and a metric of 128 the result is 256 * 128 >> 8 = 128. Without a style the
  // metric is 0, and so is the automatic alpha.
  paint_.label = AlphaOf(LabelColor) != 0 ? LabelColor : WithAlpha(base, ((a + 1) * metric(kLabelAlphaMetric)) >> 8);
  if (AlphaOf(GridColor) != 0) {
    paint_.major = GridColor;
    // Minor lines get half the alpha of a grid colour that was set: 255 becomes 128.
    paint_.minor = WithAlpha(GridColor, ((AlphaOf(GridColor) + 1) * 128) >> 8);
  } else {
    paint_.major = WithAlpha(ContrastColor(base), ((a + 1) * metric(kMajorGridAlphaMetric)) >> 8);
    paint_.minor = WithAlpha(ContrastColor(base), ((a + 1) * metric(kMinorGridAlphaMetric)) >> 8);
  }
  // Both spacings are divisors in the linear labels and grid, so they may not fall below 1.
  paint_.sx = std::max(1, ScaleSpacing(XLabelSpacing));
  paint_.sy = std::max(1, ScaleSpacing(YLabelSpacing));
  paint_.font = drawer.GetFont(3);

  if ((Options & AxisLines) != 0) {
    const YLineStyle line{paint_.label, 1, kDrawAlphaBlend};
    drawer.Line({g.left, g.bottom}, {g.right, g.bottom}, line);
    drawer.Line({g.left, g.top}, {g.left, g.bottom}, line);
  }

  gridX_.clear();
  gridY_.clear();
  // The grid positions are collected in drawing order, minor ones behind the major ones, so the
  // lists start out marked as unsorted.
  gridXSorted_ = false;
  gridYSorted_ = false;

  {
    YScopedLock held = YScopedLock::AcquireOptional(gridLock_);
    (void)held;

    // Bottom axis.
    if (!PaintScaleAxis(drawer, YAxis::X, {g.left, g.bottom + 1, g.right, area.bottom}, YScaleAxis::Horizontal,
                        (Options & LabelsBottom) != 0, *minX_, *maxX_, 3, {g.left, g.top, g.right, area.bottom},
                        (Options & GridX) != 0)) {
      if ((Options & LabelsBottom) != 0) PaintLinearBottomLabels(drawer);
      if ((Options & GridX) != 0) PaintLinearGrid(drawer, true);
    }
    // Left axis.
    const bool leftZoom = (Options & LeftLabelsFollowZoom) != 0;
    // When the labels do not follow the zoom, the scale is laid out over the whole range 0 to 1
    // instead of the visible part.
    if (!PaintScaleAxis(drawer, YAxis::Y, {area.left, g.top, g.left - 4, g.bottom}, YScaleAxis::Vertical,
                        (Options & LabelsLeft) != 0, leftZoom ? *minY_ : 0.0, leftZoom ? *maxY_ : 1.0, 3,
                        {area.left, g.top, g.right, g.bottom}, (Options & GridY) != 0)) {
      if ((Options & LabelsLeft) != 0) PaintLinearSideLabels(drawer, false);
      if ((Options & GridY) != 0) PaintLinearGrid(drawer, false);
    }
    // Right axis: captions only.
    const bool rightZoom = (Options & RightLabelsFollowZoom) != 0;
    if (!PaintScaleAxis(drawer, YAxis::RightY, {g.right + 4, g.top, area.right, g.bottom}, YScaleAxis::Vertical, true,
                        rightZoom ? *minY_ : 0.0, rightZoom ? *maxY_ : 1.0, -1, {g.right, g.top, area.right, g.bottom},
                        false)) {
      if ((Options & LabelsRight) != 0) PaintLinearSideLabels(drawer, true);
    }
  }

  // Diagonals of the data square.
  const uint32_t diagonals = Options & (DiagonalRising | DiagonalFalling);
  if (diagonals != 0) {
    const YRect saved = drawer.GetClipRect();
    // The lines can run past the graph area, so the clip is narrowed to it for them and put back
    // afterwards.
    drawer.SetClipRect(Intersect(saved, g));
    const YGraphObject::YRange& rx = dataRanges_[Index(YAxis::X)];
    const YGraphObject::YRange& ry = dataRanges_[Index(YAxis::Y)];
    const double width = g.right - g.left, height = g.bottom - g.top;
    auto px = [&](double v) { return ToPixel(g.left + (v - *minX_) * width / (*maxX_ - *minX_)); };
    auto py = [&](double v) { return ToPixel(g.bottom - (v - *minY_) * height / (*maxY_ - *minY_)); };
    const YLineStyle line{paint_.major, 1, kDrawAlphaBlend};
    if ((diagonals & DiagonalRising) != 0) drawer.Line({px(rx.min), py(ry.min)}, {px(rx.max), py(ry.max)}, line);
    if ((diagonals & DiagonalFalling) != 0) drawer.Line({px(rx.min), py(ry.max)}, {px(rx.max), py(ry.min)}, line);
    drawer.SetClipRect(saved);
  }
}

// Returns false when the axis has no scale or the scale cannot lay itself out, which tells
// PaintAxes to draw the linear fallback. True means the axis is dealt with, even if nothing was
// visible.
bool YGraphEditor::PaintScaleAxis(YDrawer& drawer, YAxis axis, const YRect& labelRect, YScaleAxis orientation,
                                  bool showLabels, double viewMin, double viewMax, int32_t level, const YRect& clip,
                                  bool grid) {
  const YValueList* scale = GetEffectiveScale(axis);
  if (scale == nullptr) return false;
  YScaleLabels& placed = scaleLabels_[Index(axis)];
  // The label list is kept per axis between paints, so the previous layout has to go first.
  placed.Clear();
  const YScaleLabelOptions request{4, showLabels};
  if (!const_cast<YValueList*>(scale)->LayoutLabels(drawer, labelRect, orientation, placed, request, viewMin, viewMax,
                                                    level))
    return false;

  const YRect saved = drawer.GetClipRect();
  const YRect inside = Intersect(saved, clip);
  // Nothing of the axis can be seen. Returning true keeps the linear fallback from running for an
  // axis that does have a scale.
  if (inside.IsEmpty()) return true;
  drawer.SetClipRect(inside);
  try {
    if (showLabels) {
      std::vector<YPaintedCaption>& painted = paintedCaptions_[Index(axis)];
      // Drops the painted copies beyond the present label count, so the cache does not outgrow the
      // layout.
      if (painted.size() > placed.Labels.size()) painted.resize(placed.Labels.size());
      for (size_t j = 0; j < placed.Labels.size(); ++j) {
        const YScaleLabel& label = placed.Labels[j];
        if (label.Caption.IsNull()) continue;
        if (j >= painted.size()) painted.emplace_back();
        YPaintedCaption& own = painted[j];
        // The scale's caption stays the scale's: the editor paints a copy of its own, made when the
        // label shows another caption than at the last paint.
        if (own.source.IsNull() || &own.source.Get() != &label.Caption.Get()) {
          YCaptionRef copy = label.Caption;
          (void)copy.Edit();
          own.painted = std::move(copy);
          own.source = label.Caption;
        }
        YCaption& caption = own.painted.Edit();
        if (axis == YAxis::Y) caption.SetAlignment(2);
        if (axis == YAxis::RightY) {
          caption.SetAlignment(1);
          caption.SetBoxAlignment(3);
        }
        caption.SetColorIndex(-1);
        caption.SetTextColor(paint_.label);
        caption.Paint(own.painted, drawer, label.Rectangle, nullptr, 255);
      }
    }
    if (grid) PaintScaleGrid(drawer, placed, axis == YAxis::X);
  } catch (...) {
    // PaintContent guards the axes and goes on painting after a failure, so the clip must be back
    // in place before the exception leaves; otherwise the objects would be cut to this axis.
    drawer.SetClipRect(saved);
    throw;
  }
  drawer.SetClipRect(saved);
  return true;
}

// Draws the major lines at the labels and the minor ones at the scale's ticks or, if it has none,
// at even subdivisions between neighbouring labels. Each line's scale position, not its pixel, is
// also appended to gridX_ or gridY_.
void YGraphEditor::PaintScaleGrid(YDrawer& drawer, const YScaleLabels& placed, bool vertical) {
  const YRect& g = graphArea_;
  std::vector<double>& positions = vertical ? gridX_ : gridY_;
  auto line = [&](double position, YColor colour) {
    const int32_t p = ToPixel(position);
    drawer.FillRectangle(vertical ? YRect{p, g.top, p, g.bottom} : YRect{g.left, p, g.right, p}, colour,
                         kDrawAlphaBlend);
  };
  const size_t count = placed.Labels.size();
  const bool axisLines = (Options & AxisLines) != 0;
  for (size_t j = 0; j < count; ++j) {
    const YScaleLabel& label = placed.Labels[j];
    // With axis lines on, the first and last label get no grid line, yet their positions are still
    // recorded below.
    if (!(axisLines && (j == 0 || j + 1 == count))) line(label.PixelPosition, paint_.major);
    positions.push_back(label.Position);
  }
  if (!placed.Ticks.empty()) {
    for (const YScaleTick& tick : placed.Ticks) {
      line(tick.PixelPosition, paint_.minor);
      positions.push_back(tick.Position);
    }
    // Ticks given by the scale replace the even subdivisions; drawing both would mix two minor
    // grids.
    return;
  }
  const int32_t subdivisions = vertical ? XGridSubdivisions : YGridSubdivisions;
  if (subdivisions <= 0) return;
  for (size_t j = 1; j < count; ++j) {
    // 64 bits, because two clamped pixels can lie 2^31 apart, which no longer fits an int32, and
    // the difference is multiplied by i as well.
    const int64_t p0 = ToPixel(placed.Labels[j - 1].PixelPosition), p1 = ToPixel(placed.Labels[j].PixelPosition);
    const double v0 = placed.Labels[j - 1].Position, v1 = placed.Labels[j].Position;
    for (int32_t i = 1; i < subdivisions; ++i) {
      // With labels at pixels 100 and 180 and four subdivisions the minor lines fall at 120, 140
      // and 160; one subdivision gives none.
      line(static_cast<double>(p0 + i * (p1 - p0) / subdivisions), paint_.minor);
      positions.push_back(v0 + i * (v1 - v0) / subdivisions);
    }
  }
}

// Fallback labels of the bottom axis: the two ends of the visible range, then evenly spaced values
// between them.
void YGraphEditor::PaintLinearBottomLabels(YDrawer& drawer) {
  const YRect& g = graphArea_;
  const int32_t bottom = GetChildArea().bottom;
  const YGraphObject::YRange& r = dataRanges_[Index(YAxis::X)];
  // The view limits act as fractions of the data range: a range of 0 to 200 seen from 0.25 to 0.75
  // is labelled from 50 to 150.
  const double vL = r.min + (r.max - r.min) * *minX_;
  const double vR = r.min + (r.max - r.min) * *maxX_;
  auto text = [&](YRect rect, double value, uint8_t code) {
    YDrawer::AlignedTextOut(drawer, paint_.font, rect, FormatX(value), code, paint_.label, kDrawAlphaBlend);
  };
  text({g.left, g.bottom + 1, g.right, bottom}, vL, kXLeftmost);
  text({g.left, g.bottom + 1, g.right, bottom}, vR, kXRightmost);
  const int64_t extent = int64_t{g.right} - g.left + 1;
  // An extent of 400 with a spacing of 100 gives n = 4, so labels stand 100, 200 and 300 pixels
  // from the left edge. If n is 0 or 1 the loop does not run, which also keeps n = 0 out of the
  // divisions.
  const int64_t n = extent / paint_.sx;
  for (int64_t k = 1; k < n; ++k) {
    const int32_t x = static_cast<int32_t>(g.left + extent * k / n);
    text({x - XLabelSpacing, g.bottom + 1, x + XLabelSpacing, bottom}, vL + k * (vR - vL) * (1.0 / n), kXMiddle);
  }
}

// The same scheme for the left or right axis, with the text boxes kept 4 pixels away from the
// graph area. Only the range, the formatter and the layout codes differ by side.
void YGraphEditor::PaintLinearSideLabels(YDrawer& drawer, bool right) {
  const YRect& g = graphArea_;
  const YRect area = GetChildArea();
  const YGraphObject::YRange& r = dataRanges_[Index(right ? YAxis::RightY : YAxis::Y)];
  const bool follow = (Options & (right ? RightLabelsFollowZoom : LeftLabelsFollowZoom)) != 0;
  // Without the follow option the ends show the full data range, whatever the zoom.
  const double lower = follow ? r.min + (r.max - r.min) * *minY_ : r.min;
  const double upper = follow ? r.min + (r.max - r.min) * *maxY_ : r.max;
  const int32_t x1 = right ? g.right + 4 : area.left;
  const int32_t x2 = right ? area.right : g.left - 4;
  auto text = [&](YRect rect, double value, uint8_t code) {
    YDrawer::AlignedTextOut(drawer, paint_.font, rect, right ? FormatRightY(value) : FormatY(value), code, paint_.label,
                            kDrawAlphaBlend);
  };
  text({x1, g.top, x2, g.bottom}, lower, right ? kRightBottom : kLeftBottom);
  text({x1, g.top, x2, g.bottom}, upper, right ? kRightTop : kLeftTop);
  const int64_t extent = int64_t{g.bottom} - g.top + 1;
  const int64_t n = extent / paint_.sy;
  for (int64_t k = 1; k < n; ++k) {
    // Counted up from the bottom, as values grow upwards: an extent of 300 with a spacing of 50
    // puts the first label 50 pixels above the bottom edge.
    const int32_t y = static_cast<int32_t>(g.bottom - extent * k / n);
    text({x1, y - 10, x2, y + 10}, lower + k * (upper - lower) * (1.0 / n), right ? kRightMiddle : kLeftMiddle);
  }
}

// Fallback grid, matching the linear labels. It only draws: gridX_ or gridY_ stays empty for an
// axis painted this way.
void YGraphEditor::PaintLinearGrid(YDrawer& drawer, bool vertical) {
  const YRect& g = graphArea_;
  const int32_t own = vertical ? paint_.sx : paint_.sy;
  const int32_t other = vertical ? paint_.sy : paint_.sx;
  const int32_t subdivisions = vertical ? XGridSubdivisions : YGridSubdivisions;
  const int64_t extent = vertical ? int64_t{g.right} - g.left + 1 : int64_t{g.bottom} - g.top + 1;
  // If this axis' spacing is a multiple of the other's, the cells are split further to keep them
  // closer to square. Extent 400, own 100, other 40 and five subdivisions give 4 * 5 * 2 = 40
  // steps of 10 pixels. Zero subdivisions make n zero, and nothing is drawn or divided.
  const int64_t n = (extent / own) * subdivisions * std::max(1, own / other);
  int32_t counter = 1;
  for (int64_t l = 1; l < n; ++l) {
    YColor colour = paint_.minor;
    // The counter starts at 1 together with l, so the major lines are those where l is a multiple
    // of the subdivisions; with one subdivision that is each line.
    if (counter == subdivisions) {
      colour = paint_.major;
      counter = 1;
    } else {
      ++counter;
    }
    if (vertical) {
      const int32_t x = static_cast<int32_t>(g.left + extent * l / n);
      drawer.FillRectangle({x, g.top, x, g.bottom}, colour, kDrawAlphaBlend);
    } else {
      const int32_t y = static_cast<int32_t>(g.bottom - extent * l / n);
      drawer.FillRectangle({g.left, y, g.right, y}, colour, kDrawAlphaBlend);
    }
  }
}

// ---- text boxes ----

void YGraphEditor::PlaceLabelRect(YRect& out, YPoint point, YSize size, bool offsetX, bool offsetY) const {
  // The box goes below and to the right of the point, and flips to the other side where it would
  // cross the area's edge. With the point at y = 90, bottom 100, height 20 and no offset, top
  // becomes 90 - 20 - 1 = 69 and the box ends at 88. A box larger than the area sticks to its top
  // or left edge and overhangs the opposite one.
  const YRect& g = graphArea_;
  const int32_t offset = ScaleSpacing(20);
  const int32_t dx = offsetX ? offset : 0, dy = offsetY ? offset : 0;
  int32_t top = std::max(point.y, g.top) + dy;
  if (g.bottom < top + size.height) top = std::max(std::min(point.y, g.bottom) - size.height - 1 - dy, g.top);
  int32_t left = std::max(point.x, g.left) + dx;
  if (g.right < left + size.width) left = std::max(std::min(point.x, g.right) - size.width - 1 - dx, g.left);
  out = {left, top, left + size.width - 1, top + size.height - 1};
}

// Sizes and places the box, derives its background from the text colour and leaves the drawing to
// PaintLabelBox. An alpha of 0 in colour is replaced by an automatic choice, which the caller
// finds in its variable afterwards.
void YGraphEditor::DrawReadout(YDrawer& drawer, const YString& text, YColor& colour, YPoint anchor) {
  YFont* font = GetFont();
  YSize size{4, 4};
  if (font != nullptr) {
    const YSize measured = font->MeasureText(text);
    // The 4 extra pixels are the two insets of PaintLabelBox on both sides: a text 50 wide gets a
    // box of 54, and 50 remain for the text.
    size = {measured.width + 4, measured.height + 4};
  }
  // The x coordinate alone decides; at the mouse the box also keeps a scaled distance from the
  // pointer in both directions.
  const bool atMouse = anchor.x == kAnchorAtMouse;
  YRect box;
  PlaceLabelRect(box, atMouse ? mousePosition_ : anchor, size, atMouse, atMouse);
  if (AlphaOf(colour) == 0) {
    YColor style = 0;
    drawer.GetColor(style, 1);
    colour = ContrastColor(style);
  }
  const YColor contrast = ContrastColor(colour);
  // Weighted brightness in 16-bit fixed point. The weights add up to 65535, so the result stays
  // within a byte: white gives 254.
  const uint32_t grey =
      (((contrast >> 16) & 0xFF) * 19595 + ((contrast >> 8) & 0xFF) * 38469 + (contrast & 0xFF) * 7471) >> 16;
  const YColor background = (colour & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
  PaintLabelBox(drawer, text, colour, background, font, box);
}

void YGraphEditor::PaintLabelBox(YDrawer& drawer, const YString& text, YColor& textColour, YColor background,
                                 const YFont* font, YRect rect) {
  // Repeats the automatic choice of DrawReadout, so that a direct call may also pass a colour with
  // alpha 0.
  if (AlphaOf(textColour) == 0) {
    YColor style = 0;
    drawer.GetColor(style, 1);
    textColour = ContrastColor(style);
  }
  drawer.Rectangle(rect, background, kDrawAlphaBlend);
  rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  // The inside is fainter than the outline: an opaque background is filled with alpha 100.
  drawer.FillRectangle(rect, WithAlpha(background, ((AlphaOf(background) + 1) * 100) >> 8), kDrawAlphaBlend);
  rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  YDrawer::AlignedTextOut(drawer, font, rect, text, 0, textColour, kDrawAlphaBlend);
}
