// YZoomer: the zoom bar that scrolls and zooms a wide view (the piano keyboard's), here its range
// model: the whole range, the page shown and its position, kept inside the range.
//
//   YZoomer* bar = new YZoomer(piano, YString("Zoomer"), true, false);
//   bar->SetRange(0.0, 1792.0, 300.0, 400.0);   // position kept within 0 ... 1392
//
// GUI thread only.
#pragma once

#include "gui/controls/base/YControl.h"

class YZoomer : public YControl {
 public:
  YZoomer(YControl* parent, const YString& name, bool horizontal, bool withButtons);

  bool IsHorizontal() const noexcept { return horizontal_; }
  bool HasButtons() const noexcept { return withButtons_; }
  double GetMinimum() const noexcept { return minimum_; }
  double GetMaximum() const noexcept { return maximum_; }
  double GetPosition() const noexcept { return position_; }
  double GetPage() const noexcept { return page_; }
  double GetMinimumPage() const noexcept { return minimumPage_; }
  void SetMinimumPage(double page) noexcept { minimumPage_ = page; }
  // The page is at least the minimum page and at most the range; the position keeps the page
  // inside the range. Repaints when anything changed; non-finite arguments change nothing.
  void SetRange(double minimum, double maximum, double position, double page);

 private:
  bool horizontal_;
  bool withButtons_;
  double minimum_ = 0.0;
  double maximum_ = 1.0;
  double position_ = 0.0;
  double page_ = 1.0;
  double minimumPage_ = 1e-8;
};
