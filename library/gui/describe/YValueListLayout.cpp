// Laying a value list out along an axis, and the meter scales that forward to their lists.
//
// The steps of YValueList::LayoutLabels:
//  1. Zoom: a zoomed scale (start or end more than 1e-10 away from 0 and 1) maps p to
//     (p - start) / span and shows levels up to L = 0, 1, 2 or 3 as the span is above 0.5, 0.25, 0.1
//     or not; an unzoomed one maps p to itself and shows level 0.
//  2. Every entry up to level L is measured (its caption's width on a horizontal axis, height on a
//     vertical one); entries above keep the extent of an earlier layout.
//  3. The axis runs from lo to hi: the area's left and right, or 0 and its height - 1 upwards.
//  4. An entry lies at px = z(position) * length + lo, its label's pixel p = px truncated.
//  5. The first entry's label starts at p, the last one's ends at p; both are placed wherever they lie.
//  6. Then level by level from 0 to L, in list order, every other entry centred on p that reaches into
//     the axis is placed when it keeps the gap to its placed neighbours, else it becomes a tick.
//  7. The entries of level L + 1 become ticks without being measured.
//  8. A vertical axis is turned upside down: the scale's start is at the area's bottom.
//  9. The layout is good when the visible span is at least 0.2 or four candidates lay in view.
// On a zoomed scale only entries with 0 <= z(position) < 1 become ticks.
#include "gui/describe/YValueList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/drawers/base/YDrawer.h"

namespace {

// Pixel positions compare within this tolerance.
constexpr double kPixelTolerance = 1e-10;

// A placed label along the axis, before a vertical axis is turned.
int32_t ClampToInt32(int64_t v) noexcept {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Whether a pixel position converts to an integer: a position that is not a number (equal bounds,
// a frequency scale without 0 < min < max) or lies beyond the int32 range has no pixel.
bool HasPixel(double px) noexcept {
  return px >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
         px <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

}  // namespace

// One layout's state, with its steps in the order LayoutLabels runs them. It lives for one call,
// under the list's lock.
class YValueList::LabelLayout {
 public:
  LabelLayout(YValueList& list, YDrawer& drawer, const YRect& area, YScaleAxis axis, YScaleLabels& result,
              const YScaleLabelOptions& options) noexcept
      : items_(list.items_), placed_(list.placed_), drawer_(drawer), area_(area), result_(result),
        options_(options), horizontal_(axis == YScaleAxis::Horizontal) {}

  // 1. A zoom whose span is not a positive number (or below 1e-10) maps nothing to a pixel.
  bool Zoom(double zoomStart, double zoomEnd) noexcept {
    zoomed_ = !(std::fabs(zoomStart) < 1e-10 && std::fabs(zoomEnd - 1.0) < 1e-10);
    zoomStart_ = zoomStart;
    span_ = zoomEnd - zoomStart;
    if (zoomed_) {
      if (!(span_ >= 1e-10)) return false;
      finest_ = span_ > 0.5 ? 0 : span_ > 0.25 ? 1 : span_ > 0.1 ? 2 : 3;
    }
    return true;
  }

  // 2.
  void MeasureCaptions(int32_t captionColor) {
    for (const auto& item : items_) {
      if (item->TickLevel > finest_) continue;
      if (!options_.ShowCaptions || item->Caption.IsNull()) {
        item->Extent = 0;
        continue;
      }
      // Written only where it differs: the result's copies share the captions, and writing an equal
      // colour would copy every caption on every layout.
      if (captionColor != -1 && item->Caption.Get().GetColorIndex() != captionColor)
        item->Caption.Edit().SetColorIndex(captionColor);
      int32_t width = 0, height = 0;
      item->Caption.Get().GetSize(item->Caption, drawer_, width, height);
      item->Extent = std::max(horizontal_ ? width : height, 0);
    }
  }

  // 3. With the list's own scratch, under its lock: a repaint of an unchanged axis allocates nothing.
  void SetAxis() {
    lo_ = horizontal_ ? area_.left : 0;
    hi_ = horizontal_ ? area_.right : int64_t{area_.bottom} - area_.top;
    length_ = static_cast<double>(hi_ - lo_);
    placed_.clear();
    placed_.reserve(static_cast<size_t>(std::min(static_cast<int32_t>(items_.size()), 64)));
    labelBase_ = result_.Labels.size();
  }

  // 4. The entry's zoomed and pixel positions; false when it has no pixel.
  bool Locate(YValueListItem& item, double& px, int64_t& p) const noexcept {
    item.ZoomedPosition = zoomed_ ? (item.Position - zoomStart_) / span_ : item.Position;
    px = item.ZoomedPosition * length_ + static_cast<double>(lo_);
    if (!HasPixel(px)) return false;
    item.PixelPosition = Shown(px);
    p = static_cast<int64_t>(px);
    return true;
  }

  // 5.
  void PlaceEnds() {
    double px = 0.0;
    int64_t p = 0;
    if (YValueListItem& first = *items_.front(); Locate(first, px, p)) {
      const int64_t end = p + first.Extent - 1;
      Place(first, px, p, end);
      visible_ += Meets(p, end) ? 1 : 0;
    }
    if (items_.size() >= 2) {
      if (YValueListItem& last = *items_.back(); Locate(last, px, p)) {
        const int64_t start = p - last.Extent + 1;
        Place(last, px, start, p);
        visible_ += Meets(start, p) ? 1 : 0;
      }
    }
  }

  // 6.
  void PlaceInnerLevels() {
    const int32_t n = static_cast<int32_t>(items_.size());
    double px = 0.0;
    int64_t p = 0;
    for (int32_t level = 0; level <= finest_; ++level) {
      for (int32_t i = 1; i <= n - 2; ++i) {
        YValueListItem& item = *items_[static_cast<size_t>(i)];
        if (item.TickLevel != level || !Locate(item, px, p)) continue;
        const int64_t start = p - item.Extent / 2;
        const int64_t end = start + item.Extent - 1;
        if (end < lo_ || start > hi_) continue;
        ++visible_;
        if (Fits(px, start, end)) {
          Place(item, px, start, end);
        } else {
          Tick(item);
        }
      }
    }
  }

  // 7.
  void TickFinerLevel() {
    const int32_t n = static_cast<int32_t>(items_.size());
    double px = 0.0;
    int64_t p = 0;
    for (int32_t i = 1; i <= n - 2; ++i) {
      YValueListItem& item = *items_[static_cast<size_t>(i)];
      if (item.TickLevel == finest_ + 1 && Locate(item, px, p)) Tick(item);
    }
  }

  // 8. The final pixel of an axis pixel.
  double Shown(double px) const noexcept { return horizontal_ ? px : static_cast<double>(area_.bottom) - px; }

  // 9.
  bool IsGood() const noexcept { return span_ >= 0.2 || visible_ >= 4; }

 private:
  bool Meets(int64_t start, int64_t end) const noexcept { return !(end < lo_ || start > hi_); }

  // Whether a label over start ... end keeps the gap to its neighbours: the last placed label before
  // px and the one after it; the first two when none is before, the last two when px is not before
  // the last.
  bool Fits(double px, int64_t start, int64_t end) const noexcept {
    const PlacedRange* left = nullptr;
    const PlacedRange* right = nullptr;
    if (placed_.size() >= 2) {
      size_t l = 0;
      if (!(px < placed_.back().pixel - kPixelTolerance)) {
        l = placed_.size() - 2;
      } else {
        for (size_t j = 0; j < placed_.size(); ++j)
          if (placed_[j].pixel < px - kPixelTolerance) l = j;
      }
      left = &placed_[l];
      right = &placed_[l + 1];
    } else if (placed_.size() == 1) {
      // Only one end has a pixel: the label is measured against it on its own side.
      (px < placed_[0].pixel - kPixelTolerance ? right : left) = &placed_[0];
    }
    return (left == nullptr || start >= left->end + options_.Gap) &&
           (right == nullptr || end <= right->start - options_.Gap);
  }

  // Into the placed list and its copy into the result, both in pixel order; an entry equal within
  // the tolerance goes before the one already there.
  void Place(YValueListItem& item, double px, int64_t start, int64_t end) {
    const auto at = std::find_if(placed_.begin(), placed_.end(),
                                 [&](const PlacedRange& r) { return r.pixel >= px - kPixelTolerance; });
    const auto index = at - placed_.begin();
    placed_.insert(at, {px, start, end});
    if (horizontal_) {
      item.Rectangle = {ClampToInt32(start), area_.top, ClampToInt32(end), area_.bottom};
    } else {
      item.Rectangle = {area_.left, ClampToInt32(int64_t{area_.bottom} - end), area_.right,
                        ClampToInt32(int64_t{area_.bottom} - start)};
    }
    result_.Labels.insert(result_.Labels.begin() + static_cast<std::ptrdiff_t>(labelBase_) + index,
                          static_cast<const YScaleLabel&>(item));
  }

  void Tick(const YValueListItem& item) {
    if (zoomed_ && !(item.ZoomedPosition >= 0.0 && item.ZoomedPosition < 1.0)) return;
    result_.Ticks.push_back({item.PixelPosition, item.Position});
  }

  std::vector<std::unique_ptr<YValueListItem>>& items_;
  std::vector<PlacedRange>& placed_;
  YDrawer& drawer_;
  const YRect& area_;
  YScaleLabels& result_;
  const YScaleLabelOptions& options_;
  const bool horizontal_;
  bool zoomed_ = false;
  double zoomStart_ = 0.0;
  double span_ = 0.0;
  int32_t finest_ = 0;
  int64_t lo_ = 0;
  int64_t hi_ = 0;
  double length_ = 0.0;
  size_t labelBase_ = 0;
  int32_t visible_ = 0;
};

bool YValueList::LayoutLabels(YDrawer& drawer, const YRect& area, YScaleAxis axis, YScaleLabels& result,
                              const YScaleLabelOptions& options, double zoomStart, double zoomEnd, int32_t captionColor) {
  YScopedLock hold(lock_);
  if (Count() == 0) return false;
  LabelLayout layout(*this, drawer, area, axis, result, options);
  if (!layout.Zoom(zoomStart, zoomEnd)) return false;
  layout.MeasureCaptions(captionColor);
  layout.SetAxis();
  layout.PlaceEnds();
  if (Count() >= 3) {
    layout.PlaceInnerLevels();
    layout.TickFinerLevel();
  }
  return layout.IsGood();
}

// ---- meter scales ----

YValueList* YMeterScale::GetList(int32_t type) {
  if (type < 1 || type > kTypeCount) return nullptr;
  std::unique_ptr<YValueList>& list = lists_[static_cast<size_t>(type - 1)];
  if (list != nullptr) return list.get();
  switch (type) {
    case 1:
      list = std::make_unique<YValueList>();
      list->BuildPercentScale(0, 100, 20);
      break;
    case 2:
      list = std::make_unique<YValueList>();
      list->BuildPercentScale(-100, 100, 20);
      break;
    case 3:
      list = std::make_unique<YValueList>(BuildMeterDecibelScale(0));
      break;
    case 4:
      list = std::make_unique<YValueList>(-48.0, 48.0, 6, YString("dB"));
      break;
    case 5:
      list = std::make_unique<YValueList>(-80.0, 0.0, 10, YString("dB"));
      break;
    case 6:
      list = std::make_unique<YValueList>(-40.0, 0.0, 10, YString("dB"));
      break;
    case 7:
      list = std::make_unique<YValueList>(-18.0, 9.0, 3, YString("LU"));
      break;
    case 8:
      list = std::make_unique<YValueList>(-36.0, 18.0, 6, YString("LU"));
      break;
    default:
      list = std::make_unique<YValueList>(-54.0, 27.0, 9, YString("LU"));
      break;
  }
  return list.get();
}

bool YMeterScale::LayoutLabels(YDrawer& drawer, const YRect& area, YScaleAxis axis, YScaleLabels& result,
                               const YScaleLabelOptions& options, double zoomStart, double zoomEnd,
                               int32_t captionColor) {
  YValueList* list = GetList(type_);
  return list != nullptr && list->LayoutLabels(drawer, area, axis, result, options, zoomStart, zoomEnd, captionColor);
}
