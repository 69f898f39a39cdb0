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

bool YValueList::LayoutLabels(YDrawer& drawer, const YRect& area, YScaleAxis axis, YScaleLabels& result,
                              const YScaleLabelOptions& options, double zoomStart, double zoomEnd, int32_t captionColor) {
  YScopedLock hold(lock_);
  const int32_t n = Count();
  if (n == 0) return false;

  // 1. A zoom whose span is not a positive number (or below 1e-10) maps nothing to a pixel.
  const bool zoomed = !(std::fabs(zoomStart) < 1e-10 && std::fabs(zoomEnd - 1.0) < 1e-10);
  const double span = zoomEnd - zoomStart;
  int32_t finest = 0;
  if (zoomed) {
    if (!(span >= 1e-10)) return false;
    finest = span > 0.5 ? 0 : span > 0.25 ? 1 : span > 0.1 ? 2 : 3;
  }
  const auto zoom = [&](double p) { return zoomed ? (p - zoomStart) / span : p; };
  const bool horizontal = axis == YScaleAxis::Horizontal;

  // 2.
  for (const auto& item : items_) {
    if (item->TickLevel > finest) continue;
    if (!options.ShowCaptions || item->Caption.IsNull()) {
      item->Extent = 0;
      continue;
    }
    // Written only where it differs: the result's copies share the captions, and writing an equal
    // colour would copy every caption on every layout.
    if (captionColor != -1 && item->Caption.Get().GetColorIndex() != captionColor)
      item->Caption.Edit().SetColorIndex(captionColor);
    int32_t width = 0, height = 0;
    item->Caption.Get().GetSize(item->Caption, drawer, width, height);
    item->Extent = std::max(horizontal ? width : height, 0);
  }

  // 3.
  const int64_t lo = horizontal ? area.left : 0;
  const int64_t hi = horizontal ? area.right : int64_t{area.bottom} - area.top;
  const double length = static_cast<double>(hi - lo);
  // 8. The final pixel of an axis pixel.
  const auto shown = [&](double px) { return horizontal ? px : static_cast<double>(area.bottom) - px; };

  // The list's own scratch, under its lock: a repaint of an unchanged axis allocates nothing.
  std::vector<PlacedRange>& placed = placed_;
  placed.clear();
  placed.reserve(static_cast<size_t>(std::min(n, 64)));
  const size_t labelBase = result.Labels.size();
  int32_t visible = 0;
  const auto meets = [&](int64_t start, int64_t end) { return !(end < lo || start > hi); };

  // 4. The entry's zoomed and pixel positions; false when it has no pixel.
  const auto locate = [&](YValueListItem& item, double& px, int64_t& p) {
    item.ZoomedPosition = zoom(item.Position);
    px = item.ZoomedPosition * length + static_cast<double>(lo);
    if (!HasPixel(px)) return false;
    item.PixelPosition = shown(px);
    p = static_cast<int64_t>(px);
    return true;
  };
  // Into the placed list and its copy into the result, both in pixel order; an entry equal within
  // the tolerance goes before the one already there.
  const auto place = [&](YValueListItem& item, double px, int64_t start, int64_t end) {
    const auto at = std::find_if(placed.begin(), placed.end(),
                                 [&](const PlacedRange& r) { return r.pixel >= px - kPixelTolerance; });
    const auto index = at - placed.begin();
    placed.insert(at, {px, start, end});
    if (horizontal) {
      item.Rectangle = {ClampToInt32(start), area.top, ClampToInt32(end), area.bottom};
    } else {
      item.Rectangle = {area.left, ClampToInt32(int64_t{area.bottom} - end), area.right,
                        ClampToInt32(int64_t{area.bottom} - start)};
    }
    result.Labels.insert(result.Labels.begin() + static_cast<std::ptrdiff_t>(labelBase) + index,
                         static_cast<const YScaleLabel&>(item));
  };
  const auto tick = [&](const YValueListItem& item) {
    if (zoomed && !(item.ZoomedPosition >= 0.0 && item.ZoomedPosition < 1.0)) return;
    result.Ticks.push_back({item.PixelPosition, item.Position});
  };

  // 5.
  double px = 0.0;
  int64_t p = 0;
  if (YValueListItem& first = *items_.front(); locate(first, px, p)) {
    const int64_t end = p + first.Extent - 1;
    place(first, px, p, end);
    visible += meets(p, end) ? 1 : 0;
  }
  if (n >= 2) {
    if (YValueListItem& last = *items_.back(); locate(last, px, p)) {
      const int64_t start = p - last.Extent + 1;
      place(last, px, start, p);
      visible += meets(start, p) ? 1 : 0;
    }
  }

  if (n >= 3) {
    // 6.
    for (int32_t level = 0; level <= finest; ++level) {
      for (int32_t i = 1; i <= n - 2; ++i) {
        YValueListItem& item = *items_[static_cast<size_t>(i)];
        if (item.TickLevel != level || !locate(item, px, p)) continue;
        const int64_t start = p - item.Extent / 2;
        const int64_t end = start + item.Extent - 1;
        if (end < lo || start > hi) continue;
        ++visible;
        // The neighbours: the last placed label before px and the one after it; the first two when
        // none is before, the last two when px is not before the last.
        const PlacedRange* left = nullptr;
        const PlacedRange* right = nullptr;
        if (placed.size() >= 2) {
          size_t l = 0;
          if (!(px < placed.back().pixel - kPixelTolerance)) {
            l = placed.size() - 2;
          } else {
            for (size_t j = 0; j < placed.size(); ++j)
              if (placed[j].pixel < px - kPixelTolerance) l = j;
          }
          left = &placed[l];
          right = &placed[l + 1];
        } else if (placed.size() == 1) {
          // Only one end has a pixel: the label is measured against it on its own side.
          (px < placed[0].pixel - kPixelTolerance ? right : left) = &placed[0];
        }
        const bool fits = (left == nullptr || start >= left->end + options.Gap) &&
                          (right == nullptr || end <= right->start - options.Gap);
        if (fits) {
          place(item, px, start, end);
        } else {
          tick(item);
        }
      }
    }
    // 7.
    for (int32_t i = 1; i <= n - 2; ++i) {
      YValueListItem& item = *items_[static_cast<size_t>(i)];
      if (item.TickLevel == finest + 1 && locate(item, px, p)) tick(item);
    }
  }

  // 9.
  return span >= 0.2 || visible >= 4;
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
