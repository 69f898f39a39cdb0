// YEnvelopeGraph's painting: fill, curve, smoothing bars, points, curvature handles, the rectangle
// selection and the readout. The envelope is read only while it is copied under its lock; every
// step after that reads the copy and the segment table, so the audio side is never kept waiting by
// the drawing.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/text/YFormat.h"
#include "core/text/YValueText.h"
#include "core/threads/YLock.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YGraphEditor.h"

namespace {

// Unscaled lengths of the picture.
constexpr int32_t kEnvelopePenWidth = 2;
// These lengths pass through the editor's ScaleLength before use, so each is meant for a scale of
// 1.
constexpr int32_t kEnvelopePointRadius = 3;
constexpr int32_t kEnvelopeBarThickness = 3;
constexpr int32_t kEnvelopeEndMarkHeight = 10;
constexpr int32_t kEnvelopeMinimumBarHalfWidth = 8;
constexpr int32_t kEnvelopeHandleRadius = 4;
constexpr int32_t kEnvelopePointHitRadius = 6;

constexpr YColor kEnvelopeSelectedColour = 0xFF00FF00u;
constexpr YColor kEnvelopeLockedColour = 0xFFFF0000u;
// Absolute slack in envelope units, used by the rectangle test so that rounding does not drop a
// point lying on an edge.
constexpr double kEnvelopeInsideTolerance = 1e-10;

// Far outside any drawer, yet with room for the arithmetic of a rectangle's edges: a deep zoom maps
// values to pixels beyond the int32 range, where a conversion would be undefined.
constexpr double kEnvelopePixelLimit = 1073741824.0;

// NaN fails the comparison with itself and becomes 0, because clamp would hand it on to an integer
// conversion that is undefined for it. Infinities end at the limit.
double EnvelopeLimited(double v) noexcept {
  if (!(v == v)) return 0.0;
  return std::clamp(v, -kEnvelopePixelLimit, kEnvelopePixelLimit);
}
// Halves round upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Limiting comes first,
// so the cast stays within int32.
int32_t EnvelopeNearest(double v) noexcept { return static_cast<int32_t>(std::floor(EnvelopeLimited(v) + 0.5)); }
// Drops the fraction towards zero, so 3.9 gives 3 and -0.7 gives 0.
int32_t EnvelopeTruncated(double v) noexcept { return static_cast<int32_t>(EnvelopeLimited(v)); }

// Replaces the alpha byte and keeps the colour. Only the low 8 bits of alpha count: 256 would come
// out as 0, so callers scale their values to stay below it.
YColor EnvelopeWithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }

// Bits of a segment type the graph reads: cx adjustable (1), c adjustable (2), the handle on the
// curve (4); types 0 to 12.
constexpr uint8_t kEnvelopeTypeProperties[13] = {6, 6, 6, 3, 6, 6, 4, 4, 2, 2, 2, 2, 2};

// A type outside the table has no bits set, so it gets no handle and the table is never read out
// of bounds.
uint8_t EnvelopeTypeProperties(int32_t type) noexcept {
  return type >= 0 && type < 13 ? kEnvelopeTypeProperties[type] : 0;
}

// The x lock alone is enough, while the fixed and protected flags count only when both are set.
bool EnvelopeIsLocked(const YEnvelopePoint& p) noexcept {
  constexpr uint32_t both = YEnvelopePoint::kFlagFixed | YEnvelopePoint::kFlagProtected;
  return (p.Flags & YEnvelopePoint::kFlagXLocked) != 0 || (p.Flags & both) == both;
}

// Edges are inclusive, so a rectangle with left equal to right is one pixel wide. Rectangles that
// do not meet give right < left or bottom < top, which is what EnvelopeIsEmpty looks for.
YRect EnvelopeIntersect(const YRect& a, const YRect& b) noexcept {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool EnvelopeIsEmpty(const YRect& r) noexcept { return r.right < r.left || r.bottom < r.top; }

// Sets clip when it is not empty; the guard of the caller restores the drawer's clip at the end.
void EnvelopeClipTo(YDrawer& drawer, const YRect& clip) {
  // An empty rectangle leaves the drawer's current clip in force.
  if (!EnvelopeIsEmpty(clip)) drawer.SetClipRect(clip);
}

}  // namespace

// Either adjustable direction is enough for a handle. Types 6 and 7 hold only bit 4 and therefore
// have none, although the curve bit is set.
bool YEnvelopeGraph::HasCurvatureHandle(int32_t type) noexcept { return (EnvelopeTypeProperties(type) & 3) != 0; }

uint8_t YEnvelopeGraph::GetTypeProperties(int32_t type) noexcept { return EnvelopeTypeProperties(type); }

// Needs i + 1 to be a valid point, and a table built from the same state of the envelope, since
// the two are combined here.
YPointF YEnvelopeGraph::GetCurvatureHandle(const YEnvelope& envelope, YEnvelopeSegmentTable& table, int32_t i) noexcept {
  const YEnvelopePoint& a = envelope.GetPoint(i);
  const YEnvelopePoint& b = envelope.GetPoint(i + 1);
  if ((EnvelopeTypeProperties(a.Type) & 4) != 0) {
    // On a nearly vertical segment one x stands for the whole jump, so the curve has no useful
    // value there and the middle height is taken.
    if (std::fabs(a.X - b.X) < 1e-5) return {a.X, (a.Y + b.Y) / 2.0};
    const double hx = (a.X + b.X) / 2.0;
    return {hx, table.ValueAt(hx)};
  }
  // Each curvature slides the handle between the two points: -1 lies on a, 0 halfway, 1 on b. With
  // a.X = 0, b.X = 4 and CurvatureX = 0.5 the handle is at (0.5 * 0 + 1.5 * 4) / 2 = 3.
  return {((1.0 - a.CurvatureX) * a.X + (1.0 + a.CurvatureX) * b.X) / 2.0,
          ((1.0 - a.Curvature) * a.Y + (1.0 + a.Curvature) * b.Y) / 2.0};
}

// Fills samples_ with n curve values starting at x0. segments_ must be built first. Both arrays
// are resized together, so testing the capacity of one covers the other; n = 1000 reserves 1024
// and n = 1024 reserves 2048.
void YEnvelopeGraph::SampleCurve(int32_t n, double x0, double step) {
  if (samples_.GetCapacity() < n) {
    // The next power of two above the count, so a slowly growing editor does not reallocate.
    const int32_t capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n) + 1u));
    sampleX_.Resize(capacity);
    samples_.Resize(capacity);
  }
  sampleX_.SetLength(n);
  samples_.SetLength(n);
  // Each x is computed from k in double precision, so rounding does not add up across a wide
  // editor.
  for (int32_t k = 0; k < n; ++k) sampleX_[k] = static_cast<float>(x0 + k * step);
  segments_.Evaluate(samples_.GetData(), sampleX_.GetData(), n);
}

// A text function set on the graph takes precedence. Otherwise the point is turned into pixels and
// the editor formats that position.
YString YEnvelopeGraph::PointReadout(YGraphEditor& editor, const YEnvelopePoint& point) const {
  if (pointText_ != nullptr) return pointText_(point);
  YString text;
  editor.FormatPixelPosition(text, mapping_.XToPixel(point.X), mapping_.YToPixel(point.Y));
  return text;
}

// Reads the painted copy, not the live envelope, so the text agrees with the picture. Without a
// drag target it looks for a point under the cursor; during a drag the kind of drag picks the
// text. An empty result means there is nothing to show.
YString YEnvelopeGraph::ReadoutText(YGraphEditor& editor, const YEnvelope& copy) {
  const YEnvelopeGraphPointer& mouse = pointers_[0];
  const int32_t count = copy.GetPointCount();
  if (mouse.target < 0) {
    const YPoint at = editor.GetCursorPos();
    const double radius = editor.ScaleLength(kEnvelopePointHitRadius);
    for (int32_t i = 0; i < count; ++i) {
      const YEnvelopePoint& p = copy.GetPoint(i);
      // The hit area is a square around the point, and where points overlap the one with the
      // lowest index wins.
      if (std::fabs(mapping_.XToPixel(p.X) - at.x) <= radius && std::fabs(mapping_.YToPixel(p.Y) - at.y) <= radius)
        return PointReadout(editor, p);
    }
    return {};
  }
  const int32_t t = mouse.target;
  // The target index comes from the drag and is checked against the copy before a point is read
  // through it.
  const bool point = t < count;
  switch (mouse.kind) {
    case YEnvelopeDragKind::SelectRectangle:
      return YFormat("{0}, {1}\n{2}, {3}")
          .AddString(editor.FormatX(selection_[0]))
          .AddString(editor.FormatY(selection_[1]))
          .AddString(editor.FormatX(selection_[2]))
          .AddString(editor.FormatY(selection_[3]))
          .GetResult();
    case YEnvelopeDragKind::MovePoint:
    case YEnvelopeDragKind::MoveSelection:
      return point ? PointReadout(editor, copy.GetPoint(t)) : YString();
    case YEnvelopeDragKind::DragCurvature:
      return point ? copy.GetPoint(t).GetShapeText() : YString();
    case YEnvelopeDragKind::DragLine:
      // A line drag reads both ends of the segment, so the last point cannot be its start.
      if (t + 1 >= count) return {};
      return YFormat("A = {0}\nB = {1}")
          .AddString(PointReadout(editor, copy.GetPoint(t)))
          .AddString(PointReadout(editor, copy.GetPoint(t + 1)))
          .GetResult();
    case YEnvelopeDragKind::DragSmoothingLeft:
      return point ? FormatPercent(copy.GetPoint(t).SmoothX1) : YString();
    case YEnvelopeDragKind::DragSmoothingRight:
      return point ? FormatPercent(copy.GetPoint(t).SmoothX2) : YString();
  }
  return {};
}

// Draws from back to front: fill, curve, selection rectangle, smoothing bars with their points,
// curvature handles. The mapping must be valid, and the guard puts the drawer's clip back on every
// return.
void YEnvelopeGraph::Paint(YGraphSurface& editor, YDrawer& drawer) {
  if (envelope_ == nullptr || envelope_->GetPointCount() == 0 || !mappingValid_) return;
  const YDrawerClipGuard guard(drawer, editor.GetFrameRect());
  if (guard.IsEmpty()) return;
  // The clip from before the guard is kept because the bars and points later use the panel
  // rectangle, which the frame clip would cut off.
  const YRect saved = guard.GetSavedClip();
  const YRect clip = drawer.GetClipRect();

  const YColor g = GetGraphObjectColor(*this, drawer);
  const uint32_t a = g >> 24;
  const int32_t pen = drawer.Scale(kEnvelopePenWidth);
  const int32_t pointRadius = editor.ScaleLength(kEnvelopePointRadius);
  const int32_t barHalf = editor.ScaleLength(kEnvelopeBarThickness) / 2;
  const int32_t markHalf = editor.ScaleLength(kEnvelopeEndMarkHeight) / 2;
  const int32_t minimumHalfWidth = editor.ScaleLength(kEnvelopeMinimumBarHalfWidth);
  const int32_t handleRadius = editor.ScaleLength(kEnvelopeHandleRadius);

  const YRect area = editor.GetGraphRect();
  const int32_t left = std::max(clip.left, area.left);
  const int32_t right = std::min(clip.right, area.right);
  if (right < left) return;
  // Both edge columns are included, so columns 10 to 19 make 10 samples.
  const int32_t n = right - left + 1;
  const double x0 = mapping_.PixelToX(left);
  const double step = (mapping_.PixelToX(right) - x0) / n;

  {
    const YScopedLock lock = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, 0);
    // Not Assign: that allocates every point and draws a fresh stamp from the shared random state.
    paintCopy_.CopyReusingPoints(*envelope_);
    // Built under the same lock as the copy, so both describe one state of the envelope; the
    // curvature handles below need values from each.
    segments_.Build(*envelope_, true);
  }
  const YEnvelope& copy = paintCopy_;
  const int32_t count = copy.GetPointCount();
  // The count is tested again on the copy, which is what everything below indexes.
  if (count == 0) return;
  SampleCurve(n, x0, step);
  auto pixelX = [this](double v) { return mapping_.XToPixel(v); };
  auto pixelY = [this](double v) { return mapping_.YToPixel(v); };

  if (FillsArea()) {
    const YRect columns = EnvelopeIntersect(drawer.GetClipRect(), {left, area.top, right, area.bottom});
    if (!EnvelopeIsEmpty(columns)) {
      drawer.SetClipRect(columns);
      if (fillPoints_.Capacity() < n)
        fillPoints_.SetCapacity(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n))));
      fillPoints_.SetCount(n);
      for (int32_t k = 0; k < n; ++k) {
        // The fill is kept within the envelope's y range, whereas the curve line below uses the
        // samples unclamped.
        const double v = std::min(std::max(static_cast<double>(samples_[k]), copy.MinY), copy.MaxY);
        fillPoints_[k] = {static_cast<double>(left + k), EnvelopeLimited(pixelY(v))};
      }
      // Scales the graph's own alpha down to at most 100: an alpha of 255 gives 256 * 100 / 256 =
      // 100, and 127 gives 50.
      const uint32_t fillAlpha = std::min<uint32_t>(((a + 1) * 100 / 256) & 0x7F, 100);
      const YColor fill = EnvelopeWithAlpha(g, fillAlpha);
      const YGraphColors colours(fill, fill);
      drawer.PaintHorizontalGraph(fillPoints_, EnvelopeNearest(pixelY(copy.BaselineY)), colours, kDrawAlphaBlend, YPoint{0, 0});
      // The curve is drawn with the wider clip again, not just the filled columns.
      drawer.SetClipRect(clip);
    }
  }

  const bool editable = IsEditable();
  const YLineStyle line{g, pen, kDrawAlphaBlend};
  // Each segment is a polyline of its own, with one vertex per visible pixel column between its
  // two points.
  for (int32_t i = 0; i + 1 < count; ++i) {
    const YEnvelopePoint& p = copy.GetPoint(i);
    const YEnvelopePoint& q = copy.GetPoint(i + 1);
    const int32_t sa = EnvelopeNearest(pixelX(p.X));
    const int32_t sb = EnvelopeNearest(pixelX(q.X));
    if (sb < 0 || sa >= area.right) continue;
    // Clamping to the visible columns keeps s - left and c - left inside the n samples, even for a
    // segment that starts far off screen.
    const int32_t s = std::clamp(sa, left, right);
    const int32_t e = std::clamp(sb, left, right);
    // While editable, a visible start uses the point's exact height instead of the sample, so the
    // line meets the point's circle even on a steep curve. A clamped start has no point there and
    // takes the sample.
    if (editable && s == sa)
      drawer.LineToF(YPointF{static_cast<double>(sa), EnvelopeLimited(pixelY(p.Y))}, line);
    else
      drawer.LineToF(YPointF{static_cast<double>(s), EnvelopeLimited(pixelY(samples_[s - left]))}, line);
    for (int32_t c = s + 1; c <= e; ++c)
      drawer.LineToF(YPointF{static_cast<double>(c), EnvelopeLimited(pixelY(samples_[c - left]))}, line);
    if (editable) drawer.LineToF(YPointF{EnvelopeLimited(pixelX(q.X)), EnvelopeLimited(pixelY(q.Y))}, line);
    // Ends the polyline; without it the next segment would be joined to this one.
    drawer.LineToF();
  }

  // In drawing mode, or when the graph is not editable, only fill and curve appear, and the
  // readout is not touched either.
  if (copy.DrawingMode != 0 || !editable) return;

  bool selecting = false;
  for (const YEnvelopeGraphPointer& pointer : pointers_)
    if (pointer.target >= 0 && pointer.kind == YEnvelopeDragKind::SelectRectangle) selecting = true;
  double lowX = 0.0, lowY = 0.0, highX = 0.0, highY = 0.0;
  if (selecting) {
    const auto& r = selection_;
    drawer.PaintSelectionRectangle(
        {EnvelopeNearest(pixelX(r[0])), EnvelopeNearest(pixelY(r[1])), EnvelopeNearest(pixelX(r[2])), EnvelopeNearest(pixelY(r[3]))}, 3);
    // The corners are in drag order, so they are sorted before points are compared with them.
    lowX = std::min(r[0], r[2]);
    highX = std::max(r[0], r[2]);
    lowY = std::min(r[1], r[3]);
    highY = std::max(r[1], r[3]) + kEnvelopeInsideTolerance;
  }

  EnvelopeClipTo(drawer, EnvelopeIntersect(saved, editor.GetPanelRect()));
  // An opaque graph gives bars of alpha 200, and an alpha of 127 gives 100.
  const YColor barColour = EnvelopeWithAlpha(g, (a + 1) * 200 / 256);
  for (int32_t i = 0; i < count; ++i) {
    const YEnvelopePoint& p = copy.GetPoint(i);
    const int32_t o = EnvelopeNearest(pixelX(p.X));
    const int32_t y = EnvelopeNearest(pixelY(p.Y));
    // A single point has no neighbour to smooth towards, so it gets no bar.
    if (count >= 2) {
      const auto [l, r] = copy.GetSmoothingSpan(i);
      // A narrow span is widened to stay visible: at scale 1, a point at column 100 with a span of
      // 98 to 103 gets a bar from 92 to 108.
      const int32_t bl = std::min(EnvelopeNearest(pixelX(l)), o - minimumHalfWidth);
      const int32_t br = std::max(EnvelopeNearest(pixelX(r)), o + minimumHalfWidth);
      drawer.FillRectangle({bl, y - barHalf, br, y + barHalf}, barColour, kDrawAlphaBlend);
      drawer.FillRectangle({bl - barHalf, y - markHalf, bl + barHalf, y + markHalf}, barColour, kDrawAlphaBlend);
      drawer.FillRectangle({br - barHalf, y - markHalf, br + barHalf, y + markHalf}, barColour, kDrawAlphaBlend);
    }
    // Points inside the running rectangle are coloured as selected without their flag being
    // changed; painting only previews the result.
    const bool inside = selecting && p.X + kEnvelopeInsideTolerance >= lowX && p.X <= highX &&
                        p.Y + kEnvelopeInsideTolerance >= lowY && p.Y <= highY;
    // Selection outranks the lock, so a point that is both shows the selected colour.
    YColor colour = g;
    if ((p.Flags & YEnvelopePoint::kFlagSelected) != 0 || inside)
      colour = kEnvelopeSelectedColour;
    else if (EnvelopeIsLocked(p))
      colour = kEnvelopeLockedColour;
    drawer.FillCircle({o, y}, pointRadius, colour, kDrawAlphaBlend);
  }

  // Handles go back to the frame clip, again taken from the saved one because the panel clip
  // replaced it.
  EnvelopeClipTo(drawer, EnvelopeIntersect(saved, editor.GetFrameRect()));
  const YColor handleFill = YCaptionControl::BackgroundFill(g);
  for (int32_t i = 0; i + 1 < count; ++i) {
    if (!HasCurvatureHandle(copy.GetPoint(i).Type)) continue;
    const YPointF h = GetCurvatureHandle(copy, segments_, i);
    const YPoint at{EnvelopeTruncated(pixelX(h.x)), EnvelopeTruncated(pixelY(h.y))};
    drawer.FillCircle(at, handleRadius, handleFill, kDrawAlphaBlend);
    drawer.Circle(at, handleRadius, g, kDrawAlphaBlend);
  }

  // Other surfaces can be painted on too, but only a YGraphEditor takes a readout.
  if (auto* graphEditor = dynamic_cast<YGraphEditor*>(&editor)) {
    const YString text = ReadoutText(*graphEditor, copy);
    if (!text.IsEmpty()) graphEditor->SetReadout(text, YColor{0});
  }
}
