/*
 * Fills the small looks from their XML elements: picture sets come from named child elements,
 * plain numbers from attributes of the element itself. Each loader writes straight into the look
 * it is given, one set after another.
 */
#include "gui/style/YStyleButtonLooks.h"

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleAttributes.h"

namespace {


// The element is not const because GetSubitem may add the child, so loading can change the
// definition tree.
void LoadLookChild(YStyleStateSet& set, YXMLItem& element, const char* name, YStyle& style, YStyleScaling scaling) {
  LoadStyleStateSet(set, element.GetSubitem(YString::FromStaticText(name)), style, scaling);
}

}  // namespace

void LoadStyleButton(YStyleButton& look, YXMLItem& element, YStyle& style) {
  LoadLookChild(look.image, element, "image", style, kStyleScaleOversampled);
  look.contentMoveX = ReadStyleInteger(element, "contentmovex", 0);
  look.contentMoveY = ReadStyleInteger(element, "contentmovey", 0);
}

void ResetStyleFourSetLook(YStyleCheckBox& look) noexcept {
  // Four arguments select the overload that takes the separate sets, so this does not call itself.
  ResetStyleFourSetLook(look.image, look.on, look.off, look.grayed);
}

void LoadStyleCheckBox(YStyleCheckBox& look, YXMLItem& element, YStyle& style) {
  LoadLookChild(look.image, element, "image", style, kStyleScaleOversampled);
  // The marks are small pictures drawn at their own size: they grow with the style or they would
  // shrink inside a box that does.
  LoadLookChild(look.on, element, "on", style, kStyleScaleAll);
  LoadLookChild(look.off, element, "off", style, kStyleScaleAll);
  LoadLookChild(look.grayed, element, "grayed", style, kStyleScaleAll);
  // The default is written as well, so loading again without the attribute brings back 2 instead
  // of keeping an earlier value.
  look.contentSpace = ReadStyleInteger(element, "contentspace", 2);
}

void ResetStyleBar(YStyleBar& look) noexcept {
  look.image.Reset();
  look.item.Reset();
  look.selectedItem.Reset();
}

void LoadStyleBar(YStyleBar& look, YXMLItem& element, YStyle& style) {
  LoadLookChild(look.image, element, "image", style, kStyleScaleOversampled);
  LoadLookChild(look.item, element, "item", style, kStyleScaleOversampled);
  LoadLookChild(look.selectedItem, element, "selecteditem", style, kStyleScaleOversampled);
}
