/*
 * Keeps a text already transformed by its style and draws it in a box the style's shift moves.
 * ReadLook fills the style first, because the text passes through it; Paint refreshes the font for
 * the current look scale before drawing.
 */
#include "gui/skinned/YSkinnedText.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/skinned/YSkinnedAttributes.h"

YSkinnedText::YSkinnedText(YControl* parent, const YString& name) : YControl(parent, name) {
  SetFlag(YControlFlag::MouseTransparent, true);
}

void YSkinnedText::ReadLook(const YXMLItem& element, YImageRegistry*) {
  static const YHashedName kTextKey(YString::FromStaticText("text"));
  static const YHashedName kSizeKey(YString::FromStaticText("size"));
  // The one attribute that can fail first, so that a failing look leaves the label as it was.
  const YPoint size = ReadRequiredPoint(element, kSizeKey);
  textStyle_.Load(element);
  YString text = element.GetAttributeText(kTextKey, YString());
  text_ = textStyle_.TransformText(text);
  SetSize({size.x, size.y});
}

YRect YSkinnedText::GetTextBox() const noexcept {
  const YSize size = GetSize();
  const int32_t hx = SkinRound(textStyle_.shift.x * lookScale_.x);
  const int32_t hy = SkinRound(textStyle_.shift.y * lookScale_.y);
  // The shift moves the box without resizing it, so text may leave the control's bounds: size 80
  // by 30, shift 2,4 and scale 1.5 give 3, 6, 82, 35.
  return {hx, hy, size.width - 1 + hx, size.height - 1 + hy};
}

bool YSkinnedText::Paint(YDrawer& drawer) {
  if (text_.IsEmpty()) return false;
  textStyle_.UpdateFont(lookScale_, StyleFallbackFont(*this));
  YColor colour = textStyle_.color;
  if (!IsEnabled())
    colour = (colour & 0x00FFFFFFu) | (uint32_t{WeightAlpha(colour >> 24, textStyle_.disabledAlpha)} << 24);
  YRect box = GetTextBox();
  YDrawer::AlignedTextOut(drawer, &textStyle_.font, box, text_, textStyle_.alignment, colour, kDrawAlphaBlend);
  return false;
}
