/*
 * Paints a parameter's current text over an optional resizable image and a highlight bar that
 * spans from the value's reference position to the value. ReadLook loads the text style and the
 * images first, because the highlight colour and the natural size are derived from them. Paint
 * asks the source for its text each time, draws the image, then hands the scale the drawer really
 * used to PaintHighlight so that the bar's corners match the image's; the text goes on last.
 */
#include "gui/skinned/YSkinnedValueDisplay.h"

#include <algorithm>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

namespace {

// A display without a source gets a null setting; Paint then finds no text and draws nothing.
YValueSettingBase* SettingOf(YParameterInterface* source) { return source != nullptr ? source->GetSetting() : nullptr; }

}  // namespace

YSkinnedValueDisplay::YSkinnedValueDisplay(YControl* parent, const YString& name, YParameterInterface* source)
    : YDragControl(parent, name, SettingOf(source), false), valueSource_(source) {}

void YSkinnedValueDisplay::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  textStyle_.Load(element);
  // Loading only reads the item.
  YColorAdjustment adjustment;
  adjustment.Store(YStoreContext{0, const_cast<YXMLItem*>(&element)});
  const YString noFolder;
  LoadSkinImage(images_, element.GetAttributeText(YHashedName(YString("image")), YString()), registry, adjustment,
                noFolder);
  LoadSkinImage(disabledImages_, element.GetAttributeText(YHashedName(YString("imagedisabled")), YString()),
                registry, adjustment, noFolder);

  corner_ = ReadPointAttribute(element, "corner", {});
  // Falls back to the image corner, so corner_ has to be read before it.
  hlCorner_ = ReadPointAttribute(element, "hlcorner", corner_);
  hlOffset_ = ReadPointAttribute(element, "hloffset", {});
  hlBorder_ = ReadPointAttribute(element, "hlborder", {});
  const YXMLAttribute* resize = FindSkinAttribute(element, "resize");
  resize_ = resize != nullptr ? resize->GetValue().ToDouble() : 1.0;
  const YXMLAttribute* alpha = FindSkinAttribute(element, "bitmapalpha");
  bitmapAlpha_ = alpha != nullptr ? static_cast<uint8_t>(alpha->GetValue().ToInt32()) : 255;

  const YXMLAttribute* hl = FindSkinAttribute(element, "hl");
  if (hl != nullptr && hl->GetValue().ToInt32() != 0) {
    if (FindSkinAttribute(element, "hlcolor") != nullptr) {
      hlColor_ = ReadColorAttribute(element, "hlcolor", 0);
    } else {
      const YXMLAttribute* hlAlpha = FindSkinAttribute(element, "hlalpha");
      const int32_t weight = hlAlpha != nullptr ? hlAlpha->GetValue().ToInt32() : kDefaultHighlightAlpha;
      // The highlight takes the text's colour at a share of its opacity: text alpha 127 and weight
      // 64 give (128 * 64) >> 8 = 32. The + 1 lets an opaque text pass the weight on unchanged.
      const uint32_t a = ((uint32_t{textStyle_.color >> 24} + 1) * static_cast<uint32_t>(weight)) >> 8;
      hlColor_ = (textStyle_.color & 0x00FFFFFFu) | ((a & 0xFFu) << 24);
    }
    const YXMLAttribute* round = FindSkinAttribute(element, "hlround");
    hlRound_ = round != nullptr ? round->GetValue().ToInt32() : 0;
  } else {
    // Zero alpha is the mark for no highlight, which PaintHighlight tests; the colour bits stay.
    hlColor_ &= 0x00FFFFFFu;
  }

  if (FindSkinAttribute(element, "size") != nullptr) {
    const YPoint size = ReadPointAttribute(element, "size", {});
    SetSize({size.x, size.y});
  } else {
    SetSize(LastVariantSize(images_));
  }
}

bool YSkinnedValueDisplay::Paint(YDrawer& drawer) {
  YString text;
  if (valueSource_ != nullptr) text = valueSource_->GetValueText();
  // An empty text suppresses the image and the highlight too, not just the lettering.
  if (text.IsEmpty()) return false;
  const YSize size = GetSize();
  const int32_t w = size.width, h = size.height;
  double r = resize_ * lookScale_.x;
  const bool enabled = IsEnabled();
  const uint8_t disabledAlpha = textStyle_.disabledAlpha;

  if (images_.Count() > 0) {
    YImageVariantList* list = &images_;
    uint32_t opacity = 255;
    if (!enabled) {
      // A disabled image is shown at full strength in place of the normal one; the fade applies
      // just when there is none.
      if (disabledImages_.Count() > 0) {
        list = &disabledImages_;
      } else {
        opacity = disabledAlpha;
      }
    }
    // Measured on the normal images even when the disabled list is drawn, so both share one
    // reference size for corners and scale.
    const YSize last = LastVariantSize(images_);
    const int32_t W = last.width, H = last.height;
    // Without a horizontal corner the variant is chosen for the control's width; with one, for the
    // image's own width at the drawing scale, as the corners are drawn at that scale and not
    // stretched to the control.
    const YBitmap* picture = corner_.x == 0 ? SelectImageVariant(*list, w, YHalfVariant::Allow)
                                            : SelectImageVariant(*list, SkinRound(W * r), YHalfVariant::Refuse);
    if (picture != nullptr) {
      const int32_t vw = picture->Width(), vh = picture->Height();
      // The corner is written in pixels of the largest variant: scaled to the one drawn.
      const int32_t cornerX = W > 0 ? static_cast<int32_t>(int64_t{corner_.x} * vw / W) : 0;
      const int32_t cornerY = H > 0 ? static_cast<int32_t>(int64_t{corner_.y} * vh / H) : 0;
      // Makes up for a variant smaller than the largest: with widths 200 and 100, f is 2, so a
      // corner of 12 became 6 and at r 1.5 is drawn at 6 * 3 = 18, the same as 12 * 1.5.
      const double f = static_cast<double>(std::max(W, 1)) / std::max(vw, 1);
      const double used = drawer.DrawResizableBitmap(
          {0, 0, w - 1, h - 1}, picture, {0, 0, vw - 1, vh - 1}, cornerX, cornerY, 0, 0, 0,
          static_cast<uint8_t>((opacity * (uint32_t{bitmapAlpha_} + 1)) >> 8), kDrawAlphaBlend, r * f);
      // Divided by f again, so that r is once more in terms of the largest variant, in which
      // hlCorner_ and hlRound_ are scaled.
      r = used / f;
    }
  }

  textStyle_.UpdateFont(lookScale_, StyleFallbackFont(*this));
  PaintHighlight(drawer, r);

  const uint32_t textAlphaBase = textStyle_.color >> 24;
  const uint8_t textAlpha = enabled ? static_cast<uint8_t>(textAlphaBase) : WeightAlpha(textAlphaBase, disabledAlpha);
  const int32_t dx = SkinRound(textStyle_.shift.x * lookScale_.x), dy = SkinRound(textStyle_.shift.y * lookScale_.y);
  YRect area{dx, dy, w - 1 + dx, h - 1 + dy};
  // Transformed at each paint, since the source's text follows the value.
  YDrawer::AlignedTextOut(drawer, &textStyle_.font, area, textStyle_.TransformText(text), textStyle_.alignment,
                          (textStyle_.color & 0x00FFFFFFu) | (uint32_t{textAlpha} << 24), kDrawAlphaBlend);
  return false;
}

void YSkinnedValueDisplay::PaintHighlight(YDrawer& drawer, double r) {
  const YValueSettingBase* value = GetValueObject();
  const uint32_t baseAlpha = hlColor_ >> 24;
  if (value == nullptr || baseAlpha == 0) return;
  const YSize size = GetSize();
  const int32_t w = size.width, h = size.height;
  const int32_t a = SkinRound(hlCorner_.x * r), e = SkinRound(hlCorner_.y * r);
  const int32_t ox = SkinRound(hlOffset_.x * lookScale_.x), bx = SkinRound(hlBorder_.x * lookScale_.x);
  const int32_t oy = SkinRound(hlOffset_.y * lookScale_.y), by = SkinRound(hlBorder_.y * lookScale_.y);
  // Corner and border narrow the track from both sides, while the offset moves it whole. Width
  // 101, corner 4, border 2 and no offset at scale 1 give 6 to 94; value 0.5 with reference 0 then
  // fills 6 to 50.
  const int32_t x0 = ox + bx + a, x1 = w + ox - a - 1 - bx;
  const int32_t top = oy + by + e, bottom = h - 1 - e + oy - by;
  const double v = value->GetNormalizedQuantized(), o = value->GetReferencePosition();
  const auto at = [&](double position) {
    const int32_t x = x0 + SkinRound(position * (x1 - x0));
    // std::clamp needs ordered bounds, so a control too narrow for its insets collapses the bar to
    // x0.
    return x1 >= x0 ? std::clamp(x, x0, x1) : x0;
  };
  // The value may lie on either side of the reference, hence the sorting. When both meet, left
  // equals right and a bar one pixel wide remains.
  const int32_t xv = at(v), xo = at(o);
  const int32_t left = std::min(xv, xo), right = std::max(xv, xo);
  const uint32_t alpha = IsEnabled() ? baseAlpha : WeightAlpha(baseAlpha, textStyle_.disabledAlpha);
  const YColor colour = (hlColor_ & 0x00FFFFFFu) | (alpha << 24);
  if (hlRound_ == 0) {
    drawer.FillRectangle({left, top, right, bottom}, colour, kDrawAlphaBlend);
    return;
  }
  // The whole track's rounded shape seen through the span: the bar's ends stay round only where
  // they meet the track's ends.
  YDrawerClipGuard clip(drawer, {left, top, right, bottom});
  if (clip.IsEmpty()) return;
  YRect track{x0, top, x1, bottom};
  drawer.FillRoundRectangle(track, SkinRound(r * hlRound_), colour, kDrawAlphaBlend);
}
