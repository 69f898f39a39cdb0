#include "gui/style/YStyleScrollBar.h"

#include <algorithm>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleAttributes.h"

namespace {


// A dark set the definition leaves out looks like its bright one, from copies of its own: the two
// are freed and reloaded independently.
void LoadScrollBarDarkSet(YStyleStateSet& dark, const YStyleStateSet& bright, YXMLItem& element, const char* name,
                 YStyle& style) {
  if (YXMLItem* child = element.FindSubitem(YString::FromStaticText(name))) {
    LoadStyleStateSet(dark, *child, style, kStyleScaleAll);
  } else {
    dark = bright;
  }
}

}  // namespace

void ResetStyleFourSetLook(YStyleStateSet& first, YStyleStateSet& second, YStyleStateSet& third,
                           YStyleStateSet& fourth) noexcept {
  first.Reset();
  second.Reset();
  third.Reset();
  fourth.Reset();
}

void ResetStyleFourSetLook(YStyleScrollBar& look) noexcept {
  ResetStyleFourSetLook(look.image, look.locator, look.imageDark, look.locatorDark);
}

void LoadStyleScrollBar(YStyleScrollBar& look, YXMLItem& element, YStyle& style) {
  LoadStyleStateSet(look.image, element.GetSubitem(YString::FromStaticText("image")), style, kStyleScaleAll);
  LoadStyleStateSet(look.locator, element.GetSubitem(YString::FromStaticText("locator")), style, kStyleScaleAll);
  LoadScrollBarDarkSet(look.imageDark, look.image, element, "imagedark", style);
  LoadScrollBarDarkSet(look.locatorDark, look.locator, element, "locatordark", style);

  // A negative length has no meaning for an arrow area or a bar: it is taken as none.
  const int32_t arrow = std::max(ReadStyleInteger(element, "arrowsize", 16), 0);
  look.arrowSizeX = style.ScaleX(arrow);
  look.arrowSizeY = style.ScaleY(arrow);

  int32_t width = 0, height = 0;
  const YStyleState& normal = look.locator.states[YStyleStateSet::kNormal];
  if (normal.images.Count() > 0) {
    const YBitmap& first = normal.images[0]->bitmap;
    width = first.Width();
    // A film strip holds square frames one under the other: one frame is as high as it is wide.
    height = normal.valueSource != nullptr && normal.rotation == 0 ? width : first.Height();
  }
  look.locatorMinimumWidth = style.ScaleX(std::max(width, 16));
  look.locatorMinimumHeight = style.ScaleY(std::max(height, 16));

  look.scrollBarSize = style.ScaleX(std::max(ReadStyleInteger(element, "scrollbarsize", 12), 0));
}
