// YSkinnedNeedle: the pointer of a meter drawn on the product's background: a line from a fixed
// centre whose direction follows a value between the direction at the minimum and the one at the
// maximum. Its length is always the centre's distance to the minimum point. It takes no pointer input.
//
//   auto* needle = new YSkinnedNeedle(window, YString("GR"), reduction.GetSetting());
//   needle->ReadLook(element);            // "size", "center", "min", "max" (layout coordinates)
//   needle->SetLookScale({1.5, 1.5});     // the window's GUI scale, on relayout
//
// The direction is a straight blend of the two (v x max + (1 - v) x min, not an angle), so with
// opposite directions the needle shrinks to its centre half way. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "gui/controls/base/YControl.h"

class YImageRegistry;
class YValueSettingBase;
class YXMLItem;

class YSkinnedNeedle : public YControl {
 public:
  static constexpr int32_t kDefaultLineWidth = 4;
  // A blended direction shorter than this counts as this long (opposite directions cancel).
  static constexpr double kMinimumLength = 1e-10;

  // value (not owned, may be null: the needle rests at its minimum) is the setting it shows.
  YSkinnedNeedle(YControl* parent, const YString& name, YValueSettingBase* value);

  // Reads the look once after construction, with the control's position already the element's
  // "pos": the required "size", the required "center", "min" and "max" (layout coordinates, made
  // relative to the position), "color" (opaque black), "linewidth" (4) and the disabled opacity.
  // Throws YException "Could not find required attribute (name)." for a missing one.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry = nullptr);

  // The line for the current value, anti-aliased; returns false (nothing follows).
  bool Paint(YDrawer& drawer);
  bool PaintFrame(YDrawer& drawer) override { return Paint(drawer); }

  // The needle's free end at position v (0 to 1), in scaled control pixels.
  YPointF GetEndPoint(double v) const noexcept;

  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }
  YPoint GetCenter() const noexcept { return center_; }
  YPoint GetMinPoint() const noexcept { return minPoint_; }
  YPoint GetMaxPoint() const noexcept { return maxPoint_; }
  YColor GetColor() const noexcept { return color_; }
  int32_t GetLineWidth() const noexcept { return lineWidth_; }
  uint8_t GetDisabledAlpha() const noexcept { return disabledAlpha_; }

 private:
  YValueSettingBase* value_;
  YPoint center_;
  YPoint minPoint_;
  YPoint maxPoint_;
  YColor color_ = 0xFF000000u;
  int32_t lineWidth_ = 1;
  YPointF lookScale_{1.0, 1.0};
  uint8_t disabledAlpha_ = 30;
};
