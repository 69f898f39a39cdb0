/*
 * Turns the waveshaper's static curve into pixel geometry for drawing. UpdateMapping has to
 * succeed first: it stores the plot area and the scales, and while the mapping is invalid
 * ComputeColumns and ComputeBars return 0. Both call RefreshCurve before sampling through CurveAt,
 * so a changed mode or amount shows at their next call. The inherited flags decide, per axis,
 * whether the view's zoom range or 0..1 is mapped.
 */
#include "modules/dynamics/YSaturatorCurveGraph.h"

#include <algorithm>
#include <cmath>

#include "modules/dynamics/YFXSaturatorLimiter.h"

YSaturatorCurveGraph::YSaturatorCurveGraph() {
  SetFlags(static_cast<uint8_t>(GetFlags() | kFollowsZoomX | kFollowsZoomY));
  Shaper.Setup(0, 0.0, true, false);
}

YSaturatorCurveGraph::~YSaturatorCurveGraph() = default;

void YSaturatorCurveGraph::RefreshCurve() {
  if (Owner != nullptr) Shaper.Setup(Owner->GetDisplayedMode(), Owner->GetShaperAmount(), true, false);
  // Written after Setup, and without an owner too, so these two values hold whatever was in the
  // shaper before.
  Shaper.mix = 1.0f;
  Shaper.evenAmount = 0.0f;
}

void YSaturatorCurveGraph::UpdateMapping(const YGraphView& view) noexcept {
  const YRect& a = view.plot;
  const double x0 = (GetFlags() & kFollowsZoomX) != 0 ? view.zoomXMin : 0.0;
  const double x1 = (GetFlags() & kFollowsZoomX) != 0 ? view.zoomXMax : 1.0;
  const double y0 = (GetFlags() & kFollowsZoomY) != 0 ? view.zoomYMin : 0.0;
  const double y1 = (GetFlags() & kFollowsZoomY) != 0 ? view.zoomYMax : 1.0;
  const double width = static_cast<double>(a.right) - a.left;
  const double height = static_cast<double>(a.bottom) - a.top;
  area_ = a;
  // A zero extent would give infinite scales; the display then shows nothing until it has an area.
  mappingValid_ = width > 0.0 && height > 0.0 && std::isfinite(x1 - x0) && std::isfinite(y1 - y0) && x1 != x0 &&
                  y1 != y0;
  // The area is already replaced here while the scales keep their old values, so the flag must be
  // tested before they are used.
  if (!mappingValid_) return;
  XOffset = -x0;
  XOrigin = a.left;
  XScale = width / (x1 - x0);
  XInverseScale = (x1 - x0) / width;
  YOffset = -y0;
  YOrigin = a.bottom;
  // Negative because pixel rows grow downwards: with top 100, bottom 200 and range 0..1 the scale
  // is -100, and a level of 0.25 lands on row 175.
  YScale = -height / (y1 - y0);
  YInverseScale = -(y1 - y0) / height;
}

double YSaturatorCurveGraph::CurveAt(double x) const noexcept {
  // A fresh state for each sample keeps one point from influencing the next, so the curve can be
  // read in any order.
  YWaveshaper::ChannelState state{};
  return Shaper.sampleFunction(Shaper, state, static_cast<float>(x));
}

void YSaturatorCurveGraph::FitColumns(YPointArray& points, int32_t n) {
  int32_t target = YPointArray::kInlineCount;
  while (target < n) target *= 2;
  const int32_t capacity = points.Capacity();
  // The gap between growing and shrinking stops reallocation while a window is being resized: a
  // capacity of 1024 stays for 600 columns and drops to 512 for 500.
  if ((n > capacity || n < capacity / 2 || capacity == 0) && target != capacity) points.SetCapacity(target);
}

int32_t YSaturatorCurveGraph::ComputeColumns(const YRect& clip) {
  // Emptied first, so an early return or a failed allocation leaves no stale points to draw.
  UpperPoints.SetCount(0);
  LowerPoints.SetCount(0);
  const YRect visible = Intersect(area_, clip);
  if (!mappingValid_ || visible.IsEmpty() || visible.Width() > INT32_MAX) return 0;
  RefreshCurve();
  const int32_t n = static_cast<int32_t>(visible.Width());
  const bool split = (CurveFlags & kSplit) != 0;
  FitColumns(UpperPoints, n);
  if (split) FitColumns(LowerPoints, n);
  // Fetched after FitColumns, since a change of capacity may move the storage.
  YPointF* upper = UpperPoints.Items();
  YPointF* lower = LowerPoints.Items();
  for (int32_t i = 0; i < n; ++i) {
    const double p = static_cast<double>(visible.left) + i;
    const double y = CurveAt(PixelToX(p));
    if (split) {
      upper[i] = {p, ToPixelY(std::clamp(y, 0.0, 1.0))};
      lower[i] = {p, ToPixelY(std::clamp(-y, 0.0, 1.0))};
    } else {
      upper[i] = {p, ToPixelY(std::clamp(y, 0.0, 1.0))};
    }
  }
  UpperPoints.SetCount(n);
  LowerPoints.SetCount(split ? n : 0);
  return n;
}

int32_t YSaturatorCurveGraph::GetBaseline() const noexcept {
  return static_cast<int32_t>(std::lround((YOffset + FillBase) * YScale + YOrigin));
}

int32_t YSaturatorCurveGraph::ComputeBars(int32_t n, std::vector<YSaturatorCurveBar>& bars) {
  bars.clear();
  if (n < 1 || !mappingValid_) return 0;
  RefreshCurve();
  bars.resize(static_cast<size_t>(n));
  const double slot = (static_cast<double>(area_.right) - area_.left) / n;
  const int32_t baseline = GetBaseline();
  for (int32_t i = 1; i <= n; ++i) {
    YSaturatorCurveBar& bar = bars[static_cast<size_t>(i - 1)];
    bar.level = std::clamp(CurveAt(std::clamp((i - 0.5) / n, 0.0, 1.0)), 0.0, 1.0);
    bar.gradientPosition = static_cast<double>(i - 1) / n;
    // Both edges are rounded from the exact slot position, so errors don't add up: 100 pixels in 3
    // bars start at offsets 0, 33 and 67 and end at 31, 65 and 98.
    bar.rect.left = area_.left + static_cast<int32_t>(std::lround((i - 1) * slot));
    bar.rect.right = area_.left + static_cast<int32_t>(std::lround(i * slot)) - kBarGap;
    bar.rect.top = static_cast<int32_t>(std::lround(ToPixelY(bar.level)));
    bar.rect.bottom = baseline;
  }
  return n;
}

std::array<uint32_t, 9> YSaturatorCurveGraph::GetGradientColours(float graphAlpha) const noexcept {
  const double a = static_cast<double>(graphAlpha) * 255.0 * GradientAlpha;
  // The negated test also sends NaN to 0, and the upper bound comes before the cast; the cast
  // truncates, so 127.5 gives 127.
  const uint32_t alpha = !(a > 0.0) ? 0u : a >= 255.0 ? 255u : static_cast<uint32_t>(a);
  std::array<uint32_t, 9> colours = kGradientColours;
  for (uint32_t& c : colours) c = (c & 0x00ffffffu) | (alpha << 24);
  return colours;
}
