// YSizeMeasure: how much room a layout reserves for one child, in pixels, effective layout border
// included on both sides. A layout is handed one of the two constant measures and asks it about
// each child it places.
//
//   const YSizeMeasure& measure = gRatioSizeMeasure;
//   const int32_t width = measure.GetWidth(*child);   // minimum only on an axis the ratio shares out
//
// YRatioSizeMeasure claims only the minimum on an axis with a layout ratio (the layout shares out
// the rest by ratio); YNaturalSizeMeasure always counts the control's own size. A plastic control
// never claims more than its minimum under either. Stateless: any thread may use them.
#pragma once

#include <cstdint>

class YControl;

class YSizeMeasure {
 public:
  virtual int32_t GetWidth(const YControl& control) const noexcept = 0;
  virtual int32_t GetHeight(const YControl& control) const noexcept = 0;

 protected:
  constexpr YSizeMeasure() noexcept = default;
  ~YSizeMeasure() = default;
};

// YControl::GetLayoutMeasureSize: while collapsed the collapsed size; otherwise the minimum, or on
// an axis with ratio 0 (not plastic) the larger of minimum and size.
class YRatioSizeMeasure final : public YSizeMeasure {
 public:
  constexpr YRatioSizeMeasure() noexcept = default;
  int32_t GetWidth(const YControl& control) const noexcept override;
  int32_t GetHeight(const YControl& control) const noexcept override;
};

// Plastic: the minimum (height 0 while collapsed). Otherwise the larger of minimum and size; while
// collapsed the width also covers the collapsed width, and the height is the collapsed height.
class YNaturalSizeMeasure final : public YSizeMeasure {
 public:
  constexpr YNaturalSizeMeasure() noexcept = default;
  int32_t GetWidth(const YControl& control) const noexcept override;
  int32_t GetHeight(const YControl& control) const noexcept override;
};

extern const YRatioSizeMeasure gRatioSizeMeasure;
extern const YNaturalSizeMeasure gNaturalSizeMeasure;
