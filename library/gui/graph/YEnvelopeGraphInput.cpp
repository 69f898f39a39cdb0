// YEnvelopeGraph's editing: the hit tests, the pointer records' gestures (selecting, dragging points,
// curvature, lines and smoothing, adding and removing points, drawing and erasing strokes), the
// wheel, the keys and the cursor. Every change of the envelope is made under its lock held
// exclusively and announced after letting go, so the change handlers may take the lock themselves.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/threads/YLock.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeGraphMenu.h"

namespace {

// Unscaled pixel lengths of the gestures; all but the span half-width double for touch contacts.
constexpr int32_t kPointHitRadius = 6;
constexpr int32_t kHandleHitRadius = 4;
constexpr int32_t kCurveHitDistance = 2;
constexpr int32_t kBarHitHeight = 6;
constexpr int32_t kBarEndTolerance = 8;
// Half the width, before scaling, of the column range that a drawing or erasing step covers around
// the pointer. Touch contacts get the same width as the mouse.
constexpr int32_t kSpanHalfWidth = 3;

constexpr double kFinePointStep = 1e-4;     // of the visible range per pixel
constexpr double kFineCurvatureStep = 5e-4;  // per pixel
constexpr double kRelativeCurvatureStep = 0.005;
constexpr double kWheelSmoothingStep = 0.05;  // per notch
constexpr int32_t kWheelNotch = 120;
// An absolute slack in envelope values, independent of the envelope's range. It lets a point on
// the edge of the selection rectangle count as inside when the conversion from pixel to value
// rounds to its other side.
constexpr double kSelectionTolerance = 1e-10;
constexpr double kCollinearPixels = 0.5;

constexpr int32_t kKeyA = 0x41;
constexpr int32_t kKeyDelete = 0x2E;

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorHand = 4;
constexpr int32_t kCursorDrawing = 6;

// The two fixed flags act on one axis each: this one holds X, the next holds Y. A point carrying
// one of them can still be dragged along the other axis.
constexpr uint32_t kXFixed = YEnvelopePoint::kFlagFixed;
constexpr uint32_t kYFixed = YEnvelopePoint::kFlagProtected;
constexpr uint32_t kBothFixed = kXFixed | kYFixed;
// Whatever the flag's name suggests, the drags here treat it as a lock on both axes, and
// IsRemovable refuses such a point as well.
constexpr uint32_t kLocked = YEnvelopePoint::kFlagXLocked;
// With this flag a point's two smoothing widths are kept equal: the bar drag and the wheel write
// SmoothX1 and SmoothX2 together.
constexpr uint32_t kLockSides = YEnvelopePoint::kFlagLinkedSmoothing;
constexpr uint32_t kSelected = YEnvelopePoint::kFlagSelected;

// A pixel far outside any plot for what cannot be drawn (NaN, a deep zoom beyond int32).
constexpr double kPixelLimit = 1073741824.0;

// Converting a double outside the int32 range is undefined, so the value is clamped first. NaN
// passes through std::clamp unchanged and needs its own test; it becomes a pixel far to the
// negative side. Rounding is toward zero, so both 0.7 and -0.7 give 0.
int32_t Truncated(double v) noexcept {
  if (std::isnan(v)) return static_cast<int32_t>(-kPixelLimit);
  return static_cast<int32_t>(std::clamp(v, -kPixelLimit, kPixelLimit));
}
// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2. It serves the plot's end columns in
// DrawSpan; the hit tests use Truncated, so the two can differ by one pixel for the same value.
int32_t Nearest(double v) noexcept {
  if (std::isnan(v)) return static_cast<int32_t>(-kPixelLimit);
  return static_cast<int32_t>(std::floor(std::clamp(v, -kPixelLimit, kPixelLimit) + 0.5));
}

bool IsLocked(const YEnvelopePoint& p) noexcept { return (p.Flags & kLocked) != 0; }
// Needs both bits at once. Comparing with the mask matters: a plain non-zero test would also
// refuse points that are still free on one axis.
bool IsBothFixed(const YEnvelopePoint& p) noexcept { return (p.Flags & kBothFixed) == kBothFixed; }
bool IsSelected(const YEnvelopePoint& p) noexcept { return (p.Flags & kSelected) != 0; }
// Neither fixed flag nor the lock: strokes and double clicks may remove it.
bool IsRemovable(const YEnvelopePoint& p) noexcept { return (p.Flags & (kBothFixed | kLocked)) == 0; }

bool Held(uint8_t mods, uint8_t bit) noexcept { return (mods & bit) != 0; }
bool IsFine(uint8_t mods) noexcept { return Held(mods, kKeyModifierControl) || Held(mods, kKeyModifierShift); }

// The last argument selects the mode, 0 for shared here and 1 for exclusive below. An envelope may
// have no lock at all, hence the optional form. The hit tests take the shared lock themselves even
// when their caller already holds the exclusive one, so the lock has to allow nested acquisition
// by one thread.
YScopedLock Shared(YEnvelope& envelope) { return YScopedLock::AcquireOptional(envelope.OwnerLock, true, 0); }
YScopedLock Exclusive(YEnvelope& envelope) { return YScopedLock::AcquireOptional(envelope.OwnerLock, true, 1); }

// Puts the record back to no drag. It also clears modified without firing anything, so a caller
// that must still deliver a deferred change has to call FirePending first, as the lost focus
// branch does.
void ResetPointer(YEnvelopeGraphPointer& r, YPoint position) noexcept {
  r.target = -1;
  r.kind = YEnvelopeDragKind::MovePoint;
  r.modified = false;
  r.warped = false;
  r.lastPosition = position;
}

// A value only where it stays a number: a drag over a segment of no width or height has no
// proportion to take, and one NaN would make the whole curve unreadable.
void SetIfFinite(double& target, double value) noexcept {
  if (std::isfinite(value)) target = value;
}

}  // namespace

// ---- values and pixels ----

std::array<double, 4> YEnvelopeGraph::GetVisibleRange(const YGraphSurface& editor) const {
  if (envelope_ == nullptr) return {0.0, 0.0, 1.0, 1.0};
  const YGraphView view = editor.GetView();
  // An axis that does not follow the editor's zoom shows its whole range, hence 0 to 1. With MinX
  // 0, MaxX 10 and a followed zoom of 0.25 to 0.75, the visible part runs from 2.5 to 7.5.
  const bool zoomX = (GetFlags() & kFollowsZoomX) != 0, zoomY = (GetFlags() & kFollowsZoomY) != 0;
  const double sx = zoomX ? view.zoomXMin : 0.0, ex = zoomX ? view.zoomXMax : 1.0;
  const double sy = zoomY ? view.zoomYMin : 0.0, ey = zoomY ? view.zoomYMax : 1.0;
  const YEnvelope& e = *envelope_;
  return {e.MinX + (e.MaxX - e.MinX) * sx, e.MinY + (e.MaxY - e.MinY) * sy, e.MinX + (e.MaxX - e.MinX) * ex,
          e.MinY + (e.MaxY - e.MinY) * ey};
}

double YEnvelopeGraph::PixelToValueX(YGraphSurface& editor, double px, bool snap) {
  const double v = mapping_.PixelToX(px);
  if (!snap || envelope_ == nullptr) return v;
  // The editor snaps in proportions of the range, not in envelope values, so the value is
  // normalised and scaled back. In a range of -20 to 20 the value 5 becomes 0.625; if that snaps
  // to 0.6 the result is 4. The division needs a range with a width, which a valid mapping
  // implies.
  const double width = envelope_->MaxX - envelope_->MinX;
  return envelope_->MinX + width * editor.SnapX((v - envelope_->MinX) / width);
}

double YEnvelopeGraph::PixelToValueY(YGraphSurface& editor, double py, bool snap) {
  const double v = mapping_.PixelToY(py);
  if (!snap || envelope_ == nullptr) return v;
  const double height = envelope_->MaxY - envelope_->MinY;
  return envelope_->MinY + height * editor.SnapY((v - envelope_->MinY) / height);
}

// Finds the point by address, not by value, so points with equal coordinates are told apart. The
// caller must hold the lock and have an envelope, since neither is checked here.
int32_t YEnvelopeGraph::IndexOf(const YEnvelopePoint* point) const noexcept {
  for (int32_t i = 0; i < envelope_->GetPointCount(); ++i)
    if (&envelope_->GetPoint(i) == point) return i;
  return -1;
}

// The entry for functions that can be called from outside with any index. The event helpers index
// pointers_ directly because HandleEvent has already checked the range.
YEnvelopeGraphPointer& YEnvelopeGraph::CheckedPointer(int32_t index) {
  if (index < 0 || index >= kPointerCount) throw YException(YString("Index out of range."), kErrorInvalidArgument);
  return pointers_[static_cast<size_t>(index)];
}

// ---- hit tests ----

int32_t YEnvelopeGraph::HitPoint(YGraphSurface& editor, bool touch, int32_t px, int32_t py) {
  if (envelope_ == nullptr || !mappingValid_) return -1;
  const int32_t radius = editor.ScaleLength(kPointHitRadius) * (touch ? 2 : 1);
  const YScopedLock lock = Shared(*envelope_);
  for (int32_t i = 0; i < envelope_->GetPointCount(); ++i) {
    const YEnvelopePoint& p = envelope_->GetPoint(i);
    // The hit area is a square. With a radius of 6, a point drawn at (100, 50) is hit from 94 to
    // 106 across and 44 to 56 down. The difference is taken in 64 bits because px may be any int32
    // and the subtraction could otherwise overflow.
    if (std::abs(int64_t{Truncated(mapping_.XToPixel(p.X))} - px) <= radius &&
        std::abs(int64_t{Truncated(mapping_.YToPixel(p.Y))} - py) <= radius)
      return i;
  }
  return -1;
}

YPointF YEnvelopeGraph::GetCurvatureHandleLocked(int32_t segment) {
  if (envelope_ == nullptr) throw YException(YString("Index out of range."), kErrorInvalidArgument);
  const YScopedLock lock = Shared(*envelope_);
  // A segment needs a point on both ends: five points allow 0 to 3, and with fewer than two points
  // no index passes.
  if (segment < 0 || segment > envelope_->GetPointCount() - 2)
    throw YException(YString("Index out of range."), kErrorInvalidArgument);
  // The table must match the envelope before the handle is read, as some types place the handle on
  // the curve. Building it changes segments_ although the envelope's lock is merely shared; that
  // works because the table belongs to the GUI thread, while the lock guards the points.
  segments_.Build(*envelope_, true);
  return GetCurvatureHandle(*envelope_, segments_, segment);
}

int32_t YEnvelopeGraph::HitCurvatureHandle(YGraphSurface& editor, bool touch, int32_t px, int32_t py) {
  if (envelope_ == nullptr || !mappingValid_) return -1;
  const int32_t radius = editor.ScaleLength(kHandleHitRadius) * (touch ? 2 : 1);
  const YScopedLock lock = Shared(*envelope_);
  for (int32_t i = 0; i + 1 < envelope_->GetPointCount(); ++i) {
    // Bits 1 and 2 mark an adjustable value. Bit 4 says just where the handle sits, so it does not
    // make a segment draggable by itself.
    if ((GetTypeProperties(envelope_->GetPoint(i).Type) & 3) == 0) continue;
    const YPointF h = GetCurvatureHandleLocked(i);
    if (std::abs(int64_t{Truncated(mapping_.XToPixel(h.x))} - px) <= radius &&
        std::abs(int64_t{Truncated(mapping_.YToPixel(h.y))} - py) <= radius)
      return i;
  }
  return -1;
}

int32_t YEnvelopeGraph::HitSmoothingBar(YGraphSurface& editor, bool touch, int32_t px, int32_t py, bool& leftSide) {
  leftSide = false;
  if (envelope_ == nullptr || !mappingValid_) return -1;
  const int32_t factor = touch ? 2 : 1;
  const int32_t height = editor.ScaleLength(kBarHitHeight) * factor;
  const int32_t tolerance = editor.ScaleLength(kBarEndTolerance) * factor;
  const YScopedLock lock = Shared(*envelope_);
  if (envelope_->GetPointCount() < 2) return -1;
  for (int32_t i = 0; i < envelope_->GetPointCount(); ++i) {
    const YEnvelopePoint& p = envelope_->GetPoint(i);
    // The bar lies at the height of its point, so the vertical test comes first and spares the
    // span calculation for points at other heights.
    if (std::abs(int64_t{Truncated(mapping_.YToPixel(p.Y))} - py) > height) continue;
    const int32_t column = Truncated(mapping_.XToPixel(p.X));
    const auto [left, right] = envelope_->GetSmoothingSpan(i);
    // Being close to the point's own column is enough, so a point without smoothing, whose bar has
    // no length, can still be widened. With the column at 200, a tolerance of 8 and a span drawn
    // from 180 to 230, columns 180 to 230 hit; without smoothing 192 to 208 do.
    if (std::abs(int64_t{column} - px) <= tolerance ||
        (Truncated(mapping_.XToPixel(left)) <= px && px <= Truncated(mapping_.XToPixel(right)))) {
      // The point's own column counts as the right side.
      leftSide = px < column;
      return i;
    }
  }
  return -1;
}

int32_t YEnvelopeGraph::HitCurve(YGraphSurface& editor, bool touch, int32_t px, int32_t py) {
  if (envelope_ == nullptr || !mappingValid_) return -1;
  const int32_t distance = editor.ScaleLength(kCurveHitDistance) * (touch ? 2 : 1);
  const YScopedLock lock = Shared(*envelope_);
  const double v = mapping_.PixelToX(px);
  segments_.Build(*envelope_, true);
  const double curve = segments_.ValueAt(v);
  // The distance is measured straight up or down in the pointer's column, not at right angles to
  // the curve, so a steep stretch offers a narrower target than a flat one.
  if (std::abs(int64_t{Truncated(mapping_.YToPixel(curve))} - py) > distance) return -1;
  const int32_t index = envelope_->FindSegment(v);
  // Positions that belong to no segment give -1. Callers rely on this: they read point i + 1
  // without checking the count again.
  return index >= 0 && index < envelope_->GetPointCount() - 1 ? index : -1;
}

// ---- adding, removing, strokes ----

void YEnvelopeGraph::AddPoint(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t py, int32_t direction,
                              bool onCurve) {
  // Checked before the envelope is, so a bad index throws even when there would be nothing to do.
  YEnvelopeGraphPointer& r = CheckedPointer(pointer);
  if (envelope_ == nullptr || !mappingValid_) return;
  YEnvelope& e = *envelope_;
  {
    const YScopedLock lock = Exclusive(e);
    if (e.GetPointCount() >= maximumPoints_) return;
    const double v = PixelToValueX(editor, px, e.SnapToGridX != 0);
    // Finds the first point right of v. For points at 0, 0.5 and 1 and v = 0.5 this is index 2, so
    // the new point takes its shape from point 1. A position left of the first point has no left
    // neighbour and borrows from point 0.
    int32_t h = 0;
    while (h < e.GetPointCount() && !(e.GetPoint(h).X > v)) ++h;
    double y = 0.0;
    // The curve is read at v instead of at the pixel, so a new point whose x was snapped to the
    // grid still lies on the curve. A grid for y takes precedence over the curve.
    if (onCurve && e.SnapToGridY == 0 && HitCurve(editor, false, px, py) >= 0) {
      segments_.Build(e, true);
      y = segments_.ValueAt(v);
    } else {
      y = PixelToValueY(editor, py, e.SnapToGridY != 0);
    }
    YEnvelopePoint shape;
    const bool shaped = e.GetPointCount() > 0;
    // Copied out before the insertion, so what is read afterwards does not depend on how AddPoint
    // arranges the list.
    if (shaped) shape = e.GetPoint(h > 0 ? h - 1 : 0);
    YEnvelopePoint& added = e.AddPoint(v, y);
    if (shaped) added.CopyShapeFlags(shape);
    e.Changed();
    r.kind = YEnvelopeDragKind::MovePoint;
    // The envelope decides where the new point goes, so its index is looked up. With target set,
    // the moves that follow drag this point.
    r.target = IndexOf(&added);
    if (r.target < 0) return;

    // A stroke leaves a point behind at every column; the ones that only continue the straight
    // line to the pointer carry nothing and go.
    const int32_t at = r.target;
    const auto pixel = [&](int32_t i) {
      const YEnvelopePoint& p = e.GetPoint(i);
      return YPointF{mapping_.XToPixel(p.X), mapping_.YToPixel(p.Y)};
    };
    // E is the point before the new one and F the one before that. The expression is the vertical
    // gap at E's column between E and the line from F to the pointer. With F (0, 100), E (10, 90)
    // and the pointer at (20, 80) it is 100 - 90 + (-20) * 10 / 20 = 0, so E goes.
    if (direction < 0 && at >= 2) {
      const YPointF E = pixel(at - 1), F = pixel(at - 2);
      const double d = px - F.x;
      if (d != 0.0 && IsRemovable(e.GetPoint(at - 1)) &&
          std::fabs(F.y - E.y + (py - F.y) * (E.x - F.x) / d) < kCollinearPixels) {
        e.RemovePoint(at - 1, false, false);
        // The removed point lay before the new one, which therefore moves down one index. The
        // branch for strokes to the left removes a point behind it and leaves target as it is.
        r.target = at - 1;
      }
    } else if (direction > 0 && at < e.GetPointCount() - 2) {
      const YPointF E = pixel(at + 1), G = pixel(at + 2);
      const double d = G.x - px;
      if (d != 0.0 && IsRemovable(e.GetPoint(at + 1)) &&
          std::fabs((py - E.y) + (G.y - py) * (E.x - px) / d) < kCollinearPixels)
        e.RemovePoint(at + 1, false, false);
    }
  }
  editor.Invalidate();
  NotifyEdit(r);
}

bool YEnvelopeGraph::RemovePointAt(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t py) {
  YEnvelopeGraphPointer& r = CheckedPointer(pointer);
  if (envelope_ == nullptr || !mappingValid_) return false;
  YEnvelope& e = *envelope_;
  bool removed = false;
  {
    const YScopedLock lock = Exclusive(e);
    // Tested under the same lock as the removal, so the count cannot change between the two.
    if (e.GetPointCount() <= minimumPoints_) return false;
    const int32_t i = HitPoint(editor, pointer > 0, px, py);
    if (i >= 0 && IsRemovable(e.GetPoint(i))) {
      e.RemovePoint(i);
      e.Changed();
      removed = true;
    }
  }
  if (!removed) return false;
  NotifyEdit(r);
  editor.Invalidate();
  return true;
}

void YEnvelopeGraph::DrawSpan(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t py, int32_t previousX) {
  YEnvelopeGraphPointer& r = CheckedPointer(pointer);
  if (envelope_ == nullptr || !mappingValid_) return;
  YEnvelope& e = *envelope_;
  const int32_t w = editor.ScaleLength(kSpanHalfWidth);
  // The span starts one column past the previous position, so the point the last step left there
  // survives, and reaches w beyond the pointer. With w = 3, going from 10 to 20 covers 11 to 23
  // and going from 30 to 20 covers 17 to 29. A press passes the same column twice and covers 17 to
  // 23.
  int64_t lower = previousX < px ? int64_t{previousX} + 1 : int64_t{px} - w;
  int64_t upper = previousX > px ? int64_t{previousX} - 1 : int64_t{px} + w;
  const bool snapX = e.SnapToGridX != 0;
  const double width = e.MaxX - e.MinX;
  // With a grid in x the points sit on grid columns, so the ends of the span are moved to the
  // columns they snap to. The extra pixel on both sides absorbs the truncation of positions to
  // whole pixels.
  if (snapX) {
    const auto snapped = [&](int64_t column) {
      const double n = (mapping_.PixelToX(static_cast<double>(column)) - e.MinX) / width;
      return int64_t{Truncated(mapping_.XToPixel(e.MinX + width * editor.SnapX(n)))};
    };
    lower = snapped(lower) - 1;
    upper = snapped(upper) + 1;
  }
  // Keeps a stroke outside the plot working on its edge. With the plot from 0 to 400 and the
  // pointer at -20, the span -23 to -17 becomes column 0, so a point at MinX still follows the
  // stroke.
  const int64_t first = Nearest(mapping_.XToPixel(e.MinX)), last = Nearest(mapping_.XToPixel(e.MaxX));
  lower = std::clamp(lower, first, last);
  upper = std::clamp(upper, first, last);

  bool relevelled = false;
  bool add = false;
  {
    const YScopedLock lock = Exclusive(e);
    const double y = PixelToValueY(editor, py, e.SnapToGridY != 0);
    // The index does not advance after a removal, because the next point has moved into the freed
    // place.
    for (int32_t i = 0; i < e.GetPointCount();) {
      YEnvelopePoint& p = e.GetPoint(i);
      const int32_t column = Truncated(mapping_.XToPixel(p.X));
      if (column >= lower && column <= upper) {
        if (IsRemovable(p) && !snapX) {
          e.RemovePoint(i, false, false);
          continue;
        }
        // A point that stays takes the stroke's height unless its y is fixed. One with a fixed y
        // does not count as re-levelled, so the stroke still adds a point of its own there.
        if ((p.Flags & kYFixed) == 0) {
          p.Y = y;
          relevelled = true;
        }
      }
      ++i;
    }
    e.Changed();
    e.RemoveDuplicatePoints();
    add = !relevelled && e.GetPointCount() < maximumPoints_;
  }
  // AddPoint takes the lock and announces its change itself, so it is called after the block above
  // has released the lock.
  if (add) {
    AddPoint(editor, pointer, px, py, previousX - px, false);
    // AddPoint made the new point the drag target. Left that way, the next move would drag the
    // point instead of continuing the stroke, since HandleMove draws while target is negative.
    r.target = -1;
  }
  NotifyEdit(r);
  editor.Invalidate();
}

void YEnvelopeGraph::EraseSpan(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t previousX) {
  YEnvelopeGraphPointer& r = CheckedPointer(pointer);
  if (envelope_ == nullptr || !mappingValid_) return;
  YEnvelope& e = *envelope_;
  const int32_t w = editor.ScaleLength(kSpanHalfWidth);
  // As in DrawSpan, a moving stroke skips the column where the last step ended and reaches w
  // beyond the pointer: from 10 to 20 with w = 3 it clears columns 11 to 23.
  const int64_t lower = previousX < px ? int64_t{previousX} + 1 : previousX == px ? int64_t{px} : int64_t{px} - w;
  const int64_t upper = previousX > px ? int64_t{previousX} - 1 : int64_t{px} + w;
  bool removed = false;
  {
    const YScopedLock lock = Exclusive(e);
    for (int32_t i = 0; i < e.GetPointCount();) {
      const YEnvelopePoint& p = e.GetPoint(i);
      const int32_t column = Truncated(mapping_.XToPixel(p.X));
      if (column >= lower && column <= upper && IsRemovable(p)) {
        e.RemovePoint(i, false, false);
        removed = true;
        continue;
      }
      ++i;
    }
    if (removed) e.Changed();
  }
  if (removed) NotifyEdit(r);
  editor.Invalidate();
}

void YEnvelopeGraph::ShowContextMenu(YGraphSurface& editor, YPoint position, std::vector<YEnvelopePoint*>& points,
                                     bool insert) {
  auto* owner = dynamic_cast<YControl*>(&editor);
  if (owner == nullptr || envelope_ == nullptr) return;
  YEnvelopeGraphMenu menu(*owner, *this, position, points, insert);
  menu.ExecuteMenu();
}

// ---- drags ----

void YEnvelopeGraph::DragPoints(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, uint8_t mods) {
  YEnvelope& e = *envelope_;
  // The target index is kept from one event to the next, and the envelope may have lost points in
  // between.
  if (r.target >= e.GetPointCount()) return;
  YEnvelopePoint& target = e.GetPoint(r.target);
  if (IsLocked(target) || IsBothFixed(target)) return;
  const bool selection = r.kind == YEnvelopeDragKind::MoveSelection;
  const auto moved = [&](const YEnvelopePoint& q) { return selection ? IsSelected(q) : &q == &target; };
  // The displacement every moved point can take without leaving the range, so a selection stops
  // as a whole at the edge instead of folding onto it.
  // A single point's drag visits only that point: the walks stay off long envelopes.
  const int32_t first = selection ? 0 : r.target;
  const int32_t end = selection ? e.GetPointCount() : r.target + 1;
  // Narrows d point by point. In a range of 0 to 1 with selected points at 0.2 and 0.9, d = 0.3
  // passes the first and is cut to 0.1 by the second, so both move by 0.1. The bounds include 0,
  // so a point already outside the range is not pulled in by a drag the other way and std::clamp
  // gets ordered limits.
  const auto limit = [&](double d, double YEnvelopePoint::*axis, uint32_t fixed, double min, double max) {
    for (int32_t i = first; i < end; ++i) {
      const YEnvelopePoint& q = e.GetPoint(i);
      if (!moved(q) || (q.Flags & (fixed | kLocked)) != 0) continue;
      d = std::clamp(d, std::min(0.0, min - q.*axis), std::max(0.0, max - q.*axis));
    }
    return d;
  };
  // Must skip the same points as limit does. A point moved here but ignored there could leave the
  // range.
  const auto shift = [&](double d, double YEnvelopePoint::*axis, uint32_t fixed) {
    for (int32_t i = first; i < end; ++i) {
      YEnvelopePoint& q = e.GetPoint(i);
      if (moved(q) && (q.Flags & (fixed | kLocked)) == 0) q.*axis += d;
    }
  };
  // The grabbed point decides for the whole selection: when its x is fixed, no selected point
  // moves in x, and likewise for y.
  const bool fineX = (target.Flags & kXFixed) == 0, fineY = (target.Flags & kYFixed) == 0;
  // A fine drag adds a displacement to the present position. With 10 units visible, 5 pixels move
  // the points by 5 * 0.0001 * 10 = 0.005. The sign of dy is turned because pixels count downward
  // and values upward.
  if (IsFine(mods)) {
    r.warped = true;
    const std::array<double, 4> range = GetVisibleRange(editor);
    const int32_t dx = p.x - r.lastPosition.x, dy = p.y - r.lastPosition.y;
    if (fineX) shift(limit(dx * kFinePointStep * (range[2] - range[0]), &YEnvelopePoint::X, kXFixed, e.MinX, e.MaxX),
                     &YEnvelopePoint::X, kXFixed);
    if (fineY) shift(limit(-dy * kFinePointStep * (range[3] - range[1]), &YEnvelopePoint::Y, kYFixed, e.MinY, e.MaxY),
                     &YEnvelopePoint::Y, kYFixed);
  } else {
    const bool alt = Held(mods, kKeyModifierAlt);
    // Alt snaps to the editor's grid even where the envelope itself does not ask for it.
    const bool snapX = alt || e.SnapToGridX != 0, snapY = alt || e.SnapToGridY != 0;
    if (fineX) {
      const double v = std::clamp(PixelToValueX(editor, p.x, snapX), e.MinX, e.MaxX);
      // The grabbed point goes to the pointer's value and the rest take the same displacement, so
      // the spacing inside a selection is kept. Snapping therefore applies to the grabbed point;
      // the others need not land on the grid.
      shift(limit(v - target.X, &YEnvelopePoint::X, kXFixed, e.MinX, e.MaxX), &YEnvelopePoint::X, kXFixed);
    }
    if (fineY) {
      const double v = std::clamp(PixelToValueY(editor, p.y, snapY), e.MinY, e.MaxY);
      shift(limit(v - target.Y, &YEnvelopePoint::Y, kYFixed, e.MinY, e.MaxY), &YEnvelopePoint::Y, kYFixed);
    }
  }
  e.Normalize();
  // The point is most often where it was; the search is for a move past a neighbour.
  const int32_t at = r.target;
  // Works by address, so it depends on Normalize keeping a point's object in place when the order
  // changes.
  r.target = at < e.GetPointCount() && &e.GetPoint(at) == &target ? at : IndexOf(&target);
}

void YEnvelopeGraph::DragCurvature(YEnvelopeGraphPointer& r, YPoint p, uint8_t mods) {
  YEnvelope& e = *envelope_;
  const int32_t i = r.target;
  if (i + 1 >= e.GetPointCount()) return;
  YEnvelopePoint& a = e.GetPoint(i);
  const YEnvelopePoint& b = e.GetPoint(i + 1);
  const uint8_t props = GetTypeProperties(a.Type);
  const double s = a.Y >= b.Y ? 1.0 : -1.0;
  const int32_t dx = p.x - r.lastPosition.x, dy = p.y - r.lastPosition.y;
  // Where the handle lies on the curve, the pointer's position does not translate directly into a
  // curvature, so the movement since the last event is used. The full span from -1 to 1 takes 400
  // pixels, or 4000 in a fine drag.
  if (IsFine(mods) || (props & 4) != 0) {
    const double step = IsFine(mods) ? kFineCurvatureStep : kRelativeCurvatureStep;
    r.warped = IsFine(mods);
    if ((props & 1) != 0) a.CurvatureX += -dx * step;
    if ((props & 2) != 0) a.Curvature += -dy * s * step;
  } else {
    // Maps the pointer's place between the two end points onto -1 to 1: with a.X = 0 and b.X = 1,
    // a pointer at 0.75 gives 0.5 and the middle gives 0. Two points on the same x divide by zero
    // and leave the old value.
    if ((props & 1) != 0) SetIfFinite(a.CurvatureX, 2.0 * (mapping_.PixelToX(p.x) - a.X) / (b.X - a.X) - 1.0);
    if ((props & 2) != 0) SetIfFinite(a.Curvature, 2.0 * (mapping_.PixelToY(p.y) - a.Y) / (b.Y - a.Y) - 1.0);
  }
  a.CurvatureX = std::clamp(a.CurvatureX, -1.0, 1.0);
  a.Curvature = std::clamp(a.Curvature, -1.0, 1.0);
  // The other selected points receive the resulting values, not the change, so after the first
  // move their segments share one curvature. Locked ones keep theirs.
  if (IsSelected(a) && e.CountSelected() >= 2) {
    for (int32_t k = 0; k < e.GetPointCount(); ++k) {
      YEnvelopePoint& q = e.GetPoint(k);
      if (&q == &a || !IsSelected(q) || IsLocked(q)) continue;
      q.CurvatureX = a.CurvatureX;
      q.Curvature = a.Curvature;
    }
  }
}

void YEnvelopeGraph::DragLine(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, uint8_t mods) {
  YEnvelope& e = *envelope_;
  const int32_t i = r.target;
  if (i + 1 >= e.GetPointCount()) return;
  double t = 0.0;
  if (Held(mods, kKeyModifierControl)) {
    r.warped = true;
    const std::array<double, 4> range = GetVisibleRange(editor);
    t = -(p.y - r.lastPosition.y) * kFinePointStep * (range[3] - range[1]);
  } else {
    segments_.Build(e, true);
    const double v = PixelToValueX(editor, p.x, e.SnapToGridX != 0);
    // The gap between the pointer and the curve at this event. With the pointer at 0.6 over a
    // curve value of 0.4, both ends rise by 0.2. If one end is fixed, the curve under the pointer
    // covers part of the gap, and later moves close more of it because t is measured anew.
    t = PixelToValueY(editor, p.y, e.SnapToGridY != 0) - segments_.ValueAt(v);
  }
  if (!std::isfinite(t)) return;
  for (const int32_t k : {i, i + 1}) {
    YEnvelopePoint& q = e.GetPoint(k);
    if ((q.Flags & (kYFixed | kLocked)) == 0) q.Y += t;
  }
  e.Normalize();
}

void YEnvelopeGraph::DragSmoothing(YEnvelopeGraphPointer& r, YPoint p) {
  YEnvelope& e = *envelope_;
  const int32_t i = r.target;
  if (i >= e.GetPointCount()) return;
  YEnvelopePoint& point = e.GetPoint(i);
  const auto [leftLimit, rightLimit] = e.GetSmoothingLimits(i);
  const double d = mapping_.PixelToX(p.x) - point.X;
  const bool left = r.kind == YEnvelopeDragKind::DragSmoothingLeft;
  // Signed like d, so one formula serves both sides. For a point at 0.5 with a left limit of 0.3,
  // reach is -0.2; a pointer at 0.4 gives d = -0.1 and a width of 0.5. A pointer on the opposite
  // side gives a negative ratio, which is clamped to 0.
  const double reach = (left ? leftLimit : rightLimit) - point.X;
  // A point whose neighbour sits on its own x has no room to smooth: its width stays.
  if (reach != 0.0 && std::isfinite(d / reach)) {
    const double s = std::clamp(d / reach, 0.0, 1.0);
    const bool linked = (point.Flags & kLockSides) != 0;
    if (left || linked) point.SmoothX1 = s;
    if (!left || linked) point.SmoothX2 = s;
  }
  if (IsSelected(point) && e.CountSelected() >= 2) {
    for (int32_t k = 0; k < e.GetPointCount(); ++k) {
      YEnvelopePoint& q = e.GetPoint(k);
      if (&q == &point || !IsSelected(q) || IsLocked(q)) continue;
      q.SmoothX1 = point.SmoothX1;
      q.SmoothX2 = point.SmoothX2;
    }
  }
}

void YEnvelopeGraph::ApplyDrag(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, uint8_t mods) {
  // The rectangle is view state and touches no point, so it needs neither the lock nor a change
  // event.
  if (r.kind == YEnvelopeDragKind::SelectRectangle) {
    selection_[2] = mapping_.PixelToX(p.x);
    selection_[3] = mapping_.PixelToY(p.y);
    return;
  }
  {
    const YScopedLock lock = Exclusive(*envelope_);
    switch (r.kind) {
      case YEnvelopeDragKind::MovePoint:
      case YEnvelopeDragKind::MoveSelection:
        DragPoints(editor, r, p, mods);
        break;
      case YEnvelopeDragKind::DragCurvature:
        DragCurvature(r, p, mods);
        break;
      case YEnvelopeDragKind::DragLine:
        DragLine(editor, r, p, mods);
        break;
      case YEnvelopeDragKind::DragSmoothingLeft:
      case YEnvelopeDragKind::DragSmoothingRight:
        DragSmoothing(r, p);
        break;
      default:
        break;
    }
  }
  NotifyEdit(r);
}

// ---- events ----

bool YEnvelopeGraph::FirePending(YEnvelopeGraphPointer& r) {
  // The flag is set by NotifyEdit while events are deferred. Since one gesture may have changed
  // several points, the event fired here stands for all of them.
  if (!r.modified) return false;
  // Cleared first: the release of another button of the same gesture must not announce it again.
  r.modified = false;
  Fire(-1);
  return true;
}

int32_t YEnvelopeGraph::HandleLeftPress(YGraphSurface& editor, int32_t index, YPoint p, bool touch, uint8_t mods) {
  YEnvelopeGraphPointer& r = pointers_[static_cast<size_t>(index)];
  ResetPointer(r, p);
  if (!editor.GetHitRect().Contains(p)) return 0;
  YEnvelope& e = *envelope_;
  // The target stays -1 after the reset above, which is what makes the following moves continue
  // the stroke.
  if (Held(mods, kKeyModifierControl) || e.DrawingMode != 0) {
    DrawSpan(editor, index, p.x, p.y, p.x);
    return 1;
  }
  bool deselected = false;
  {
    // Exclusive: a press may change the selection.
    const YScopedLock lock = Exclusive(e);
    bool left = false;
    // The order of the tests settles overlaps. A point's square reaches 6 pixels and a bar's
    // tolerance 8, so beside a free point without smoothing the bar is grabbed at 7 or 8 pixels. A
    // locked or fully fixed point falls through to the tests below it.
    int32_t i = HitPoint(editor, touch, p.x, p.y);
    if (i >= 0 && !IsLocked(e.GetPoint(i)) && !IsBothFixed(e.GetPoint(i))) {
      // Pressing one of several selected points keeps the selection so it can be moved as a whole.
      // Pressing any other point drops the selection and drags that point alone.
      if (IsSelected(e.GetPoint(i)) && e.CountSelected() > 1) {
        r.kind = YEnvelopeDragKind::MoveSelection;
      } else {
        e.DeselectAll();
        r.kind = YEnvelopeDragKind::MovePoint;
      }
      r.target = i;
    } else if ((i = HitCurvatureHandle(editor, touch, p.x, p.y)) >= 0 && !IsLocked(e.GetPoint(i))) {
      r.kind = YEnvelopeDragKind::DragCurvature;
      r.target = i;
    } else if ((i = HitSmoothingBar(editor, touch, p.x, p.y, left)) >= 0 && !IsLocked(e.GetPoint(i))) {
      r.kind = left ? YEnvelopeDragKind::DragSmoothingLeft : YEnvelopeDragKind::DragSmoothingRight;
      r.target = i;
    } else if ((i = HitCurve(editor, touch, p.x, p.y)) >= 0 && !IsLocked(e.GetPoint(i)) &&
               !IsLocked(e.GetPoint(i + 1))) {
      r.kind = YEnvelopeDragKind::DragLine;
      r.target = i;
    } else {
      r.kind = YEnvelopeDragKind::SelectRectangle;
      // No point is meant by 0; a target that is not negative marks the drag as running.
      r.target = 0;
      // Both corners start at the press. They are held in envelope values, not pixels, so the
      // rectangle stays on the same part of the curve if the view changes.
      selection_[0] = selection_[2] = mapping_.PixelToX(p.x);
      selection_[1] = selection_[3] = mapping_.PixelToY(p.y);
      if (!Held(mods, kKeyModifierShift)) e.DeselectAll();
      deselected = true;
    }
  }
  if (deselected) editor.Invalidate();
  return 1;
}

int32_t YEnvelopeGraph::HandleRightRelease(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, bool touch,
                                           uint8_t mods) {
  // With these keys held, the release ends an erasing stroke or another gesture instead of asking
  // for the menu, so just a deferred change is delivered.
  if (Held(mods, kKeyModifierControl) || Held(mods, kKeyModifierShift)) return FirePending(r) ? 1 : 0;
  YEnvelope& e = *envelope_;
  std::vector<YEnvelopePoint*> points;
  bool insert = true;
  {
    // The lock covers the collecting alone. The menu runs modally, and holding the lock until it
    // closes would block edits made from it.
    const YScopedLock lock = Shared(e);
    bool left = false;
    int32_t i = -1;
    if (e.DrawingMode != 0) {
      CollectPointSet(points);
    } else if ((i = HitPoint(editor, touch, p.x, p.y)) >= 0) {
      if (IsSelected(e.GetPoint(i)) && e.CountSelected() > 1)
        CollectPointSet(points);
      else
        points.push_back(&e.GetPoint(i));
      // Insertion is withheld when a point itself was hit; over a handle, a bar, the curve or
      // empty space the menu still offers it.
      insert = false;
    } else if ((i = HitCurvatureHandle(editor, touch, p.x, p.y)) >= 0) {
      points.push_back(&e.GetPoint(i));
    } else if ((i = HitSmoothingBar(editor, touch, p.x, p.y, left)) >= 0) {
      points.push_back(&e.GetPoint(i));
    } else if ((i = HitCurve(editor, touch, p.x, p.y)) >= 0) {
      points.push_back(&e.GetPoint(i));
      points.push_back(&e.GetPoint(i + 1));
    } else {
      CollectPointSet(points);
    }
  }
  ShowContextMenu(editor, p, points, insert);
  return 1;
}

int32_t YEnvelopeGraph::HandleDoubleClick(YGraphSurface& editor, int32_t index, YPoint p, bool touch) {
  if (!editor.GetHitRect().Contains(p)) return 0;
  YEnvelopeGraphPointer& r = pointers_[static_cast<size_t>(index)];
  if (RemovePointAt(editor, index, p.x, p.y)) {
    // Live events went out with the removal itself; a deferred one is owed now.
    FirePending(r);
    return 1;
  }
  YEnvelope& e = *envelope_;
  int32_t changed = -1;
  {
    const YScopedLock lock = Exclusive(e);
    bool left = false;
    int32_t i = HitCurvatureHandle(editor, touch, p.x, p.y);
    if (i >= 0 && !IsLocked(e.GetPoint(i))) {
      e.GetPoint(i).CurvatureX = 0.0;
      e.GetPoint(i).Curvature = 0.0;
      changed = i;
    } else if ((i = HitSmoothingBar(editor, touch, p.x, p.y, left)) >= 0 && !IsLocked(e.GetPoint(i))) {
      e.GetPoint(i).SmoothX1 = 0.0;
      e.GetPoint(i).SmoothX2 = 0.0;
      changed = i;
    } else {
      // With two or more points selected, NotifyEdit reports the selection instead of the target,
      // so the selection is cleared before AddPoint announces the new point.
      e.DeselectAll();
    }
  }
  if (changed >= 0) {
    editor.Invalidate();
    NotifyPointChanged(changed);
    return 1;
  }
  // Direction 0 leaves the neighbours alone. AddPoint sets the target, so keeping the button down
  // drags the new point straight away.
  AddPoint(editor, index, p.x, p.y, 0, true);
  return 1;
}

int32_t YEnvelopeGraph::HandleMove(YGraphSurface& editor, int32_t index, YPoint p, bool touch, uint8_t mods) {
  editor.Invalidate();
  YEnvelopeGraphPointer& r = pointers_[static_cast<size_t>(index)];
  // No drag is running, so the move either continues a stroke or is not handled. Strokes are
  // recognised by the buttons and keys held now, not by the state saved at the press.
  if (r.target < 0) {
    const bool ctrl = Held(mods, kKeyModifierControl);
    if (Held(mods, kKeyModifierMiddleButton) ||
        (Held(mods, kKeyModifierLeftButton) && (envelope_->DrawingMode != 0 || ctrl))) {
      DrawSpan(editor, index, p.x, p.y, r.lastPosition.x);
    } else if (Held(mods, kKeyModifierRightButton) && ctrl) {
      EraseSpan(editor, index, p.x, r.lastPosition.x);
    } else {
      return 0;
    }
    // The next step takes its span from here, so fast movement leaves no gap between two steps.
    r.lastPosition = p;
    return 1;
  }
  // Cleared for the new event; the drag functions set it again when this move was a fine one.
  // Releasing the key in mid-drag thus returns to following the pointer.
  r.warped = false;
  ApplyDrag(editor, r, p, mods);
  if (!r.warped) {
    r.lastPosition = p;
  } else if (p != r.lastPosition) {
    // A fine drag keeps the pointer where it is so the next move is again a displacement; where it
    // cannot be held (touch, a refused warp) the position it stays at is the next reference.
    r.lastPosition = editor.SetCursorPos(r.lastPosition, p, touch);
  }
  return 1;
}

int32_t YEnvelopeGraph::HandleWheel(YGraphSurface& editor, YPoint p, bool touch, uint8_t mods, int32_t delta) {
  if (Held(mods, kKeyModifierControl) || Held(mods, kKeyModifierAlt) || Held(mods, kKeyModifierShift) ||
      envelope_->DrawingMode != 0)
    return 0;
  bool left = false;
  const int32_t hit = HitSmoothingBar(editor, touch, p.x, p.y, left);
  if (hit < 0) return 0;
  YEnvelope& e = *envelope_;
  int32_t selected = 0;
  {
    const YScopedLock lock = Exclusive(e);
    selected = e.CountSelected();
    // Over a selected point the wheel turns the whole selection, otherwise just the point under
    // the pointer.
    const bool all = IsSelected(e.GetPoint(hit)) && selected >= 1;
    // Wide enough for any delta a damaged event may carry.
    const int64_t wide = delta;
    // A full notch or more counts whole notches, and a smaller movement counts as one step in its
    // direction: 240 gives 2, 180 gives 1, 30 gives 1 and -30 gives -1. Two steps add 0.1 to the
    // width.
    const int64_t steps = std::llabs(wide) >= kWheelNotch ? wide / kWheelNotch : (wide > 0) - (wide < 0);
    const double amount = static_cast<double>(steps) * kWheelSmoothingStep;
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      YEnvelopePoint& q = e.GetPoint(i);
      if (all ? !IsSelected(q) : i != hit) continue;
      q.SmoothX1 = std::clamp(q.SmoothX1 + amount, 0.0, 1.0);
      // Linked sides copy the new left width instead of adding the amount, so sides that differed
      // become equal.
      q.SmoothX2 = (q.Flags & kLockSides) != 0 ? q.SmoothX1 : std::clamp(q.SmoothX2 + amount, 0.0, 1.0);
    }
  }
  Fire(selected < 2 ? hit : -1);
  editor.Invalidate();
  return 1;
}

int32_t YEnvelopeGraph::HandleKeyUp(YGraphSurface& editor, int32_t key, uint8_t mods) {
  YEnvelope& e = *envelope_;
  // Selecting changes no shape, so it causes a repaint but no change event.
  if (key == kKeyA && Held(mods, kKeyModifierControl)) {
    {
      const YScopedLock lock = Exclusive(e);
      e.SelectAll();
    }
    editor.Invalidate();
    return 1;
  }
  if (key == kKeyDelete) {
    {
      const YScopedLock lock = Exclusive(e);
      // Without a selection the key is reported as not handled and no event is fired.
      if (e.CountSelected() == 0) return 0;
      e.RemoveSelected();
    }
    NotifyAllChanged();
    editor.Invalidate();
    return 1;
  }
  return 0;
}

int32_t YEnvelopeGraph::HandleEvent(YGraphSurface& editor, YInputEvent& event) {
  // Handled before the checks on contact, envelope and mapping, so drags end even if the mapping
  // became invalid in the middle of one.
  if (event.kind == YInputEvent::kFocusLost) {
    // The gesture ends here, but what it changed must still reach the envelope's listeners.
    for (YEnvelopeGraphPointer& r : pointers_) {
      FirePending(r);
      ResetPointer(r, {0, 0});
    }
    editor.Invalidate();
    return 0;
  }
  const int32_t index = event.contact;
  // The helpers below use envelope_ and pointers_ without testing them again, so this line has to
  // stay ahead of the switch.
  if (index < 0 || index >= kPointerCount || envelope_ == nullptr || !mappingValid_) return 0;
  YEnvelopeGraphPointer& r = pointers_[static_cast<size_t>(index)];
  const bool touch = index > 0;
  const YPoint p = editor.ToEditor({event.x, event.y});
  const uint8_t mods = event.modifiers;
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      return HandleLeftPress(editor, index, p, touch, mods);
    case YInputEvent::kRightPress:
      ResetPointer(r, {0, 0});
      // A plain right press does nothing more; the menu opens on the release. With Ctrl it starts
      // an erasing stroke.
      if (!Held(mods, kKeyModifierControl)) return 0;
      r.lastPosition = p;
      EraseSpan(editor, index, p.x, p.x);
      return 1;
    case YInputEvent::kMiddlePress:
      r.lastPosition = p;
      DrawSpan(editor, index, p.x, p.y, p.x);
      return 1;
    case YInputEvent::kLeftRelease: {
      bool handled = false;
      if (r.target >= 0) {
        // Ends the drag but keeps kind, which the next line still needs.
        r.target = -1;
        if (r.kind == YEnvelopeDragKind::SelectRectangle) {
          YEnvelope& e = *envelope_;
          const YScopedLock lock = Exclusive(e);
          // Without Shift the rectangle replaces the selection; with it, the points inside are
          // added to what was selected.
          if (!Held(mods, kKeyModifierShift)) e.DeselectAll();
          // The rectangle may have been pulled in any direction, so its corners are put in order
          // before the comparison.
          const double x1 = std::min(selection_[0], selection_[2]), x2 = std::max(selection_[0], selection_[2]);
          const double y1 = std::min(selection_[1], selection_[3]), y2 = std::max(selection_[1], selection_[3]);
          for (int32_t i = 0; i < e.GetPointCount(); ++i) {
            YEnvelopePoint& q = e.GetPoint(i);
            if (x1 <= q.X + kSelectionTolerance && q.X <= x2 + kSelectionTolerance &&
                y1 <= q.Y + kSelectionTolerance && q.Y <= y2 + kSelectionTolerance)
              q.Flags |= kSelected;
          }
        }
        editor.Invalidate();
        handled = true;
      }
      // FirePending stands first on purpose: after handled, the short circuit would skip it and a
      // deferred change would stay undelivered.
      return FirePending(r) || handled ? 1 : 0;
    }
    case YInputEvent::kMiddleRelease:
      return FirePending(r) ? 1 : 0;
    case YInputEvent::kRightRelease:
      return HandleRightRelease(editor, r, p, touch, mods);
    case YInputEvent::kLeftDoubleClick:
      return HandleDoubleClick(editor, index, p, touch);
    case YInputEvent::kMove:
      return HandleMove(editor, index, p, touch, mods);
    case YInputEvent::kWheel:
      return HandleWheel(editor, p, touch, mods, event.wheelDelta);
    case YInputEvent::kKeyUp:
      return HandleKeyUp(editor, event.keyCode, mods);
    default:
      return 0;
  }
}

int32_t YEnvelopeGraph::GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) {
  (void)cursor;
  const YEnvelopeGraphPointer& mouse = pointers_[0];
  // A running drag decides the cursor without hit tests, so it does not change when the pointer
  // slips off the dragged element or leaves the hit rectangle.
  if (mouse.target >= 0) {
    if (mouse.warped) return YGraphSurface::kCursorHidden;
    switch (mouse.kind) {
      case YEnvelopeDragKind::SelectRectangle:
        return kCursorArrow;
      case YEnvelopeDragKind::MovePoint:
      case YEnvelopeDragKind::MoveSelection:
        return YGraphSurface::kCursorMove;
      case YEnvelopeDragKind::DragCurvature:
        return kCursorHand;
      case YEnvelopeDragKind::DragLine:
        return YGraphSurface::kCursorResizeVertical;
      case YEnvelopeDragKind::DragSmoothingLeft:
      case YEnvelopeDragKind::DragSmoothingRight:
        return YGraphSurface::kCursorResizeHorizontal;
    }
    return kCursorArrow;
  }
  const uint8_t mods = editor.GetKeyModifiers();
  if (envelope_ == nullptr || !mappingValid_ || Held(mods, kKeyModifierAlt) || !editor.GetHitRect().Contains(point))
    return YGraphSurface::kCursorNone;
  YEnvelope& e = *envelope_;
  if (e.DrawingMode != 0) return kCursorDrawing;
  {
    // Uses the same order and the same lock conditions as HandleLeftPress, so the cursor announces
    // what a press without modifiers would grab. A change to one needs the same change in the
    // other.
    const YScopedLock lock = Shared(e);
    bool left = false;
    int32_t i = HitPoint(editor, false, point.x, point.y);
    if (i >= 0 && !IsLocked(e.GetPoint(i)) && !IsBothFixed(e.GetPoint(i))) return YGraphSurface::kCursorMove;
    if ((i = HitCurvatureHandle(editor, false, point.x, point.y)) >= 0 && !IsLocked(e.GetPoint(i)))
      return kCursorHand;
    if ((i = HitSmoothingBar(editor, false, point.x, point.y, left)) >= 0 && !IsLocked(e.GetPoint(i)))
      return YGraphSurface::kCursorResizeHorizontal;
    if ((i = HitCurve(editor, false, point.x, point.y)) >= 0 && !IsLocked(e.GetPoint(i)) &&
        !IsLocked(e.GetPoint(i + 1)))
      return YGraphSurface::kCursorResizeVertical;
  }
  return Held(mods, kKeyModifierControl) ? kCursorDrawing : kCursorArrow;
}
