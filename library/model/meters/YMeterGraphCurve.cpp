/*
 * Maps a curve's values to pixels and finds the band of a time cursor. UpdateTransform turns graph
 * area and zoom into an offset and scale per axis; PixelY applies the y half to points and
 * baseline row alike, so the transform must be current before ComputePoints runs. The x positions
 * come from the rectangle given to ComputePoints, not from the transform.
 */
#include "model/meters/YMeterGraphCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/graph/YGraphSurface.h"

namespace {

// Pixels of an inclusive span; 0 for an empty one.
int64_t Extent(int32_t low, int32_t high) noexcept { return high < low ? 0 : int64_t{high} - low + 1; }

int32_t RoundToInt(double v) noexcept {
  if (!(v == v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // The limits come before the cast, since converting an out-of-range double to int32_t is
  // undefined.
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), lo, hi));
}

double Clamp01(float v) noexcept {
  // A NaN from a broken history is drawn at the bottom, not through the clamp's undefined order.
  if (!(v == v)) return 0.0;
  return std::clamp(static_cast<double>(v), 0.0, 1.0);
}

}  // namespace

void YMeterGraphCurve::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = 0.0;
  maxX = 1.0;
  minY = 0.0;
  maxY = 1.0;
}

void YMeterGraphCurve::UpdateTransform(YGraphSurface& editor) {
  const YGraphView view = editor.GetView();
  const YRect graph = editor.GetGraphRect();
  double minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
  GetRange(minX, maxX, minY, maxY);
  auto visible = [](double lo, double hi, bool zoomed, double from, double to, double& outLo, double& outHi) {
    outLo = lo;
    outHi = hi;
    // Zoom limits are fractions of the range; non-finite, equal or reversed ones leave the full
    // range in place.
    if (zoomed && std::isfinite(from) && std::isfinite(to) && to > from) {
      outLo = lo + (hi - lo) * from;
      outHi = lo + (hi - lo) * to;
    }
  };
  double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;
  visible(minX, maxX, (GetFlags() & kFollowsZoomX) != 0, view.zoomXMin, view.zoomXMax, x0, x1);
  visible(minY, maxY, (GetFlags() & kFollowsZoomY) != 0, view.zoomYMin, view.zoomYMax, y0, y1);
  const double width = static_cast<double>(Extent(graph.left, graph.right));
  // One less than the row count, so that 0 lands on the bottom row and 1 on the top: rows 0 to 99
  // give scale -99, and value 1 gives 99 - 99 = 0.
  const double height = static_cast<double>(std::max<int64_t>(Extent(graph.top, graph.bottom) - 1, 0));
  transform_.xShift = -x0;
  transform_.xOffset = graph.left;
  transform_.xScale = x1 > x0 ? width / (x1 - x0) : 0.0;
  transform_.yShift = -y0;
  transform_.yOffset = graph.bottom;
  transform_.yScale = y1 > y0 ? -height / (y1 - y0) : 0.0;
}

double YMeterGraphCurve::PixelY(double value) const noexcept {
  return transform_.yOffset + transform_.yScale * (value + transform_.yShift);
}

int32_t YMeterGraphCurve::GetBaselineRow() const noexcept { return RoundToInt(PixelY(std::clamp(baseline_, 0.0, 1.0))); }

int32_t YMeterGraphCurve::ComputePoints(const YRect& graph) {
  points_.SetCount(0);
  secondPoints_.SetCount(0);
  markers_.SetCount(0);
  const int64_t w = Extent(graph.left, graph.right);
  const int32_t available = values_ != nullptr ? values_->GetLength() : 0;
  // No more points than pixels, so the step is at least 1: 50 values over 200 pixels step by 4,
  // while of 300 values the last 100 are not drawn.
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(available, w));
  if (n < 1) return 0;
  const double step = static_cast<double>(w) / n;
  const int32_t baselineRow = GetBaselineRow();
  const bool markers = markerAlpha_ > 0.0f;
  points_.SetCapacity(std::max(points_.Capacity(), n));
  const float* values = values_->GetData();
  for (int32_t i = 0; i < n; ++i) {
    const YPointF p{graph.left + i * step, PixelY(Clamp01(values[i]))};
    points_.Add(p);
    // Rows are compared after rounding, so a point sharing the baseline's pixel row gets no
    // marker.
    if (markers && RoundToInt(p.y) != baselineRow) markers_.Add(YPointF{std::nearbyint(p.x), std::nearbyint(p.y)});
  }
  if ((curveOptions_ & kSecondCurve) != 0 && secondValues_ != nullptr) {
    const int32_t m = std::min(n, secondValues_->GetLength());
    secondPoints_.SetCapacity(std::max(secondPoints_.Capacity(), m));
    const float* second = secondValues_->GetData();
    for (int32_t i = 0; i < m; ++i) secondPoints_.Add(YPointF{graph.left + i * step, PixelY(Clamp01(second[i])) - 2.0});
  }
  return n;
}

YRect YTimeGraphCursor::GetBand(const YRect& graph, int32_t bandWidth) const noexcept {
  // 64-bit sums keep a large position from overflowing. The span is inclusive: position 50 and
  // width 10 cover 40 to 50, 11 columns.
  const int64_t right = int64_t{graph.left} + position_;
  const int64_t left = right - std::max(bandWidth, 0);
  if (graph.IsEmpty() || right < graph.left || left > graph.right) return YRect{0, 0, -1, -1};
  return YRect{static_cast<int32_t>(std::max<int64_t>(left, graph.left)), graph.top,
               static_cast<int32_t>(std::min<int64_t>(right, graph.right)), graph.bottom};
}

uint8_t YTimeGraphCursor::BandAlpha(uint8_t a) noexcept {
  // The sum is an int, so 255 gives 256 x 120 / 256 = 120; 0 gives 0 and is raised to 1.
  return static_cast<uint8_t>(std::max((a + 1) * 120 / 256, 1));
}
