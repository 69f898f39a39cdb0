/*
 * Turns a normalized value into one line of a meter, computed again on each paint. ReadLook stores
 * the centre and the two end points relative to the control, unscaled; GetEndPoint applies the
 * look scale, blends the directions and fixes the length, and Paint adds colour, width and the
 * disabled opacity. Because scaling happens only while painting, a new look scale needs no second
 * reading.
 */
#include "gui/skinned/YSkinnedNeedle.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YClamp32.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "gui/skinned/YTextStyle.h"
#include "model/parameters/YSetting.h"

YSkinnedNeedle::YSkinnedNeedle(YControl* parent, const YString& name, YValueSettingBase* value)
    : YControl(parent, name), value_(value) {
  SetFlag(YControlFlag::MouseTransparent, true);
}

void YSkinnedNeedle::ReadLook(const YXMLItem& element, YImageRegistry*) {
  static const YHashedName kSizeKey(YString::FromStaticText("size"));
  static const YHashedName kCenterKey(YString::FromStaticText("center"));
  static const YHashedName kMinKey(YString::FromStaticText("min"));
  static const YHashedName kMaxKey(YString::FromStaticText("max"));
  static const YHashedName kColorKey(YString::FromStaticText("color"));
  static const YHashedName kLineWidthKey(YString::FromStaticText("linewidth"));
  // Everything is read before anything is stored: a look that fails (a missing attribute) leaves
  // the needle as it was.
  const YPoint size = ReadRequiredPoint(element, kSizeKey);
  const YPoint at = GetPosition();
  // The position is subtracted here, so moving the control later carries the needle along. With
  // the control at (100, 50), a layout centre of (120, 80) is stored as (20, 30).
  const auto relative = [&](const YHashedName& key) {
    const YPoint p = ReadRequiredPoint(element, key);
    // Saturated: a layout may write any 32-bit number.
    return YPoint{Clamp32(int64_t{p.x} - at.x), Clamp32(int64_t{p.y} - at.y)};
  };
  const YPoint center = relative(kCenterKey);
  const YPoint minPoint = relative(kMinKey);
  const YPoint maxPoint = relative(kMaxKey);
  const YColor color = ParseColorHex(element.GetAttributeText(kColorKey, YString::FromStaticText("000000FF")));
  const YXMLAttribute* width = element.FindAttribute(kLineWidthKey);
  const int32_t lineWidth = width != nullptr ? width->GetValue().ToInt32() : kDefaultLineWidth;
  SetSize({size.x, size.y});
  center_ = center;
  minPoint_ = minPoint;
  maxPoint_ = maxPoint;
  color_ = color;
  lineWidth_ = lineWidth;
  disabledAlpha_ = ReadDisabledAlpha(element);
}

YPointF YSkinnedNeedle::GetEndPoint(double v) const noexcept {
  const double sx = lookScale_.x, sy = lookScale_.y;
  const double cx = center_.x * sx, cy = center_.y * sy;
  const double minX = minPoint_.x * sx - cx, minY = minPoint_.y * sy - cy;
  const double maxX = maxPoint_.x * sx - cx, maxY = maxPoint_.y * sy - cy;
  const double dx = v * maxX + (1.0 - v) * minX, dy = v * maxY + (1.0 - v) * minY;
  // Stretched (or shrunk) to the minimum's length; a blend that cancels out stays at the centre.
  const double f = std::hypot(minX, minY) / std::max(std::hypot(dx, dy), kMinimumLength);
  return {cx + dx * f, cy + dy * f};
}

bool YSkinnedNeedle::Paint(YDrawer& drawer) {
  const double v = value_ != nullptr ? value_->GetNormalized() : 0.0;
  YColor colour = color_;
  if (!IsEnabled()) colour = (colour & 0x00FFFFFFu) | (uint32_t{WeightAlpha(colour >> 24, disabledAlpha_)} << 24);
  // Thickness follows the horizontal scale alone, and the floor of 1 keeps a line visible when the
  // layout's width or a small scale would round to nothing.
  const YLineStyle pen{colour, std::max(1, SkinRound(lineWidth_ * lookScale_.x)), kDrawAlphaBlend};
  drawer.LineToF(YPointF{center_.x * lookScale_.x, center_.y * lookScale_.y}, GetEndPoint(v), pen);
  return false;
}
