#include "gui/controls/values/YZoomer.h"

#include <algorithm>
#include <cmath>

YZoomer::YZoomer(YControl* parent, const YString& name, bool horizontal, bool withButtons)
    : YControl(parent, name), horizontal_(horizontal), withButtons_(withButtons) {}

void YZoomer::SetRange(double minimum, double maximum, double position, double page) {
  // A range made of non-numbers has no meaning: the bar keeps the one it shows.
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(position) || !std::isfinite(page)) return;
  if (maximum < minimum) maximum = minimum;
  page = std::clamp(page, std::min(minimumPage_, maximum - minimum), std::max(maximum - minimum, minimumPage_));
  position = std::clamp(position, minimum, std::max(minimum, maximum - page));
  if (minimum == minimum_ && maximum == maximum_ && position == position_ && page == page_) return;
  minimum_ = minimum;
  maximum_ = maximum;
  position_ = position;
  page_ = page;
  InvalidateSelf();
}
