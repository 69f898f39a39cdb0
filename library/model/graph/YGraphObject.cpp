#include "model/graph/YGraphObject.h"

#include <algorithm>
#include <cmath>

YString YGraphMarker::FormatValue(const YGraphValueFormatter& formatter, double value) const {
  if (formatter.format == nullptr) return YString();
  return formatter.format(value, formatter.context);
}

YColor ResolveGraphObjectColor(const YGraphObject& object, YColor styleColor) noexcept {
  const double factor = std::isnan(object.GetAlphaFactor()) ? 0.0 : object.GetAlphaFactor();
  const YColor own = object.GetColor();
  const uint32_t ownAlpha = own >> 24;
  const uint32_t styleAlpha = styleColor >> 24;
  uint32_t alpha = 0;
  YColor rgb = 0;
  if (ownAlpha != 0) {
    const auto scaled = static_cast<uint32_t>(std::clamp(ownAlpha * factor, 0.0, 255.0)) & 0xFFu;
    alpha = ((scaled + 1) * styleAlpha) >> 8;
    rgb = own & 0xFFFFFFu;
  } else {
    alpha = static_cast<uint32_t>(std::clamp(styleAlpha * factor, 0.0, 255.0));
    rgb = styleColor & 0xFFFFFFu;
  }
  return rgb | (std::max(alpha, 1u) << 24);
}
