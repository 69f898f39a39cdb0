// YMeterScaleControl: the scale beside a meter's bars: one of the nine fixed level-meter scales
// (YMeterScale) laid out over the control's client area, its captions painted where the layout put
// them and a tick mark at every labelled and every tick-only entry, on the side facing the bars.
//
//   auto* scale = new YMeterScaleControl(metersPanel, YString("Scale"), 6, false);  // -40 ... 0 dB
//   layout->AddControl(*scale);
//
// GUI thread only (the scale's lists are built and laid out there).
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"
#include "gui/controls/base/YControl.h"
#include "gui/describe/YValueList.h"

class YMeterScaleControl : public YControl {
 public:
  // The tick marks' lengths in pixels: labelled entries and tick-only ones.
  static constexpr int32_t kMajorTick = 4;
  static constexpr int32_t kMinorTick = 2;
  // Pixels kept free between two captions.
  static constexpr int32_t kLabelGap = 2;

  // type: the meter scale (1 ... 9, 0 none); horizontal: the scale runs left to right under a
  // horizontal meter, else bottom to top beside a vertical one.
  YMeterScaleControl(YControl* parent, const YString& name, int32_t type, bool horizontal);

  void SetType(int32_t type) noexcept;
  [[nodiscard]] int32_t GetType() const noexcept { return scale_.GetType(); }
  [[nodiscard]] bool IsHorizontal() const noexcept { return horizontal_; }
  // What the last paint placed (empty before it, and for type 0).
  [[nodiscard]] const YScaleLabels& GetLabels() const noexcept { return labels_; }

  // The scale in style colour 1: captions, then the ticks in a strip of their own (a vertical
  // scale's at the area's right edge, beside bars right of it; a horizontal one's at its top, under
  // bars above it).
  void PaintContent(YDrawer& drawer) override;

  // The same for any area and colours; labels is emptied and refilled. False (nothing painted)
  // for a scale without a type.
  static bool PaintScale(YDrawer& drawer, YMeterScale& scale, const YRect& area, YScaleAxis axis, YScaleLabels& labels,
                         YColor text, YColor tick);

 private:
  YMeterScale scale_;
  YScaleLabels labels_;
  bool horizontal_;
};
