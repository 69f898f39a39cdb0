/*
 * Draws an XY pad from bitmaps, colours and sizes taken from one layout element. ReadLook stores
 * them unscaled, and each PaintContent applies lookScale_ afresh, so a new scale needs no second
 * read. The paint also stores margins_, which GetPadRect subtracts from the base class's
 * rectangle, so the geometry follows the latest paint. Call SetSourceCount before ReadLook when
 * the element's "circle" is to have the last word on the round form.
 */
#include "gui/skinned/YSkinnedXYPad.h"

#include <algorithm>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "gui/skinned/YTextStyle.h"

namespace {

// Carries a corner measured on the last image variant over to the chosen one: a corner of 15 on a
// 200 wide variant becomes 7 on a 100 wide one, the fraction being dropped. The product is taken
// in 64 bits so it cannot overflow, and a zero c gives 0 instead of a division by zero.
int32_t PadScaled(int32_t a, int32_t b, int32_t c) noexcept {
  return c != 0 ? static_cast<int32_t>(int64_t{a} * b / c) : 0;
}

}  // namespace

YSkinnedXYPad::YSkinnedXYPad(YControl* parent, const YString& name, YValueSettingBase* x, YValueSettingBase* y)
    : YXYPad(parent, name, YString(), x, YString(), y, false, false, 4) {}

void YSkinnedXYPad::SetSourceCount(int32_t n) {
  // Returns before touching points or flags, so the form stays whatever it was.
  if (n == 4) return;
  SetPointCount(n);
  SetStateB(static_cast<uint8_t>(GetStateB() | kCircular));
}

void YSkinnedXYPad::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  // The handle takes the element's own adjustment keys, the background the child "colorizebg"'s
  // (the defaults without one). Loading only reads the items.
  YColorAdjustment foreground, background;
  foreground.Store(YStoreContext{0, const_cast<YXMLItem*>(&element)});
  if (const YXMLItem* colorizeBg = element.FindSubitem(YString("colorizebg")))
    background.Store(YStoreContext{0, const_cast<YXMLItem*>(colorizeBg)});

  const YString noFolder;
  LoadSkinImage(images_, ReadTextAttribute(element, "image"), registry, foreground, noFolder);
  LoadSkinImage(disabledImages_, ReadTextAttribute(element, "imagedisabled"), registry, foreground, noFolder);
  // A disabled image alone does not satisfy this check. The throw comes before the corner, colours
  // and size are touched, so those keep their earlier values.
  if (images_.Count() == 0) throw YException(YString("No images are available for an XY pad."));
  LoadSkinImage(backgroundImages_, ReadTextAttribute(element, "imagebg"), registry, background, noFolder);
  LoadSkinImage(backgroundDisabledImages_, ReadTextAttribute(element, "imagebgdisabled"), registry, background, noFolder);

  corner_ = ReadPointAttribute(element, "corner", {0, 0});
  disabledAlpha_ = ReadDisabledAlpha(element);
  // The current value is the default here, so an absent attribute keeps it, whereas an absent
  // "corner" resets to (0, 0).
  border_ = ReadPointAttribute(element, "border", border_);
  backgroundColor_ = ReadColorAttribute(element, "colorbg", backgroundColor_);
  lineColor_ = ReadColorAttribute(element, "colorlines", lineColor_);

  if (const YXMLAttribute* handle = FindSkinAttribute(element, "handlesize")) {
    const int32_t s = handle->GetValue().ToInt32();
    // One number gives a square. It only feeds the margins; the picture is drawn at its own scaled
    // size.
    handleSize_ = {s, s};
  } else {
    const YSize last = LastVariantSize(images_);
    handleSize_ = {last.width, last.height};
  }
  resize_ = ReadDoubleAttribute(element, "resize", 1.0);
  resizeBg_ = ReadDoubleAttribute(element, "resizebg", 1.0);
  // Absent, the round form stays as the source count left it.
  if (const YXMLAttribute* circle = FindSkinAttribute(element, "circle")) {
    // Only the low byte counts: 2 is on, 256 is off.
    const bool on = static_cast<uint8_t>(circle->GetValue().ToInt32()) != 0;
    SetStateB(on ? static_cast<uint8_t>(GetStateB() | kCircular) : static_cast<uint8_t>(GetStateB() & ~kCircular));
  }
  coloredLines_ = static_cast<uint8_t>(ReadIntAttribute(element, "coloredlines", 1));
  paintLines_ = static_cast<uint8_t>(ReadIntAttribute(element, "paintlines", 0));
  bitmapAlpha_ = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
  bitmapAlphaBg_ = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalphabg", 255));

  // Only read, never added: the required attribute throws when it is missing.
  const YPoint size =
      ScanIntPair(const_cast<YXMLItem&>(element).GetRequiredAttribute(YHashedName(YString("size"))).ToString());
  SetSize({size.x, size.y});
}

bool YSkinnedXYPad::PaintFrame(YDrawer& drawer) {
  (void)drawer;
  return true;
}

YRect YSkinnedXYPad::GetPadRect() {
  const YRect pad = YXYPad::GetPadRect();
  return {pad.left + margins_.x, pad.top + margins_.y, pad.right - margins_.x, pad.bottom - margins_.y};
}

int32_t YSkinnedXYPad::ScaleLength(int32_t n) { return SkinRound(n * lookScale_.x); }

void YSkinnedXYPad::PaintContent(YDrawer& drawer) {
  const YSize size = GetSize();
  const int32_t W = size.width, H = size.height;
  const YSize image = LastVariantSize(images_);
  const bool enabled = IsEnabled();
  const uint8_t A = enabled ? 255 : disabledAlpha_;
  const double sx = lookScale_.x, sy = lookScale_.y;

  // The top byte is the alpha; a fully transparent colour, the default, skips the fill.
  if ((backgroundColor_ >> 24) != 0)
    drawer.FillRectangle({0, 0, W - 1, H - 1},
                         (backgroundColor_ & 0x00FFFFFFu) | (uint32_t{WeightAlpha(backgroundColor_ >> 24, A)} << 24),
                         kDrawAlphaBlend);

  if (backgroundImages_.Count() > 0) {
    const double rb = resizeBg_ * sx;
    const YSkinImages chosen = ChooseSkinImages(backgroundImages_, backgroundDisabledImages_, enabled, disabledAlpha_);
    const YSize last = LastVariantSize(backgroundImages_);
    // Fixed borders want the variant drawn at the look's scale; a stretched picture the one that
    // fits the pad.
    const YBitmap* picture = corner_.x != 0
                                 ? SelectImageVariant(*chosen.list, SkinRound(last.width * rb), YHalfVariant::Refuse)
                                 : SelectImageVariant(*chosen.list, W, YHalfVariant::Allow);
    if (picture != nullptr) {
      const int32_t vw = picture->Width(), vh = picture->Height();
      // The last factor undoes the variant's own enlargement. With a corner of 20 on a 200 wide
      // last variant, a 400 wide choice and rb 2, the corner becomes 40 and the factor 1, which
      // still matches 20 x 2.
      drawer.DrawResizableBitmap({0, 0, W - 1, H - 1}, picture, {0, 0, vw - 1, vh - 1},
                                 PadScaled(corner_.x, vw, last.width), PadScaled(corner_.y, vh, last.height), 0, 0, 0,
                                 static_cast<uint8_t>(((uint32_t{bitmapAlphaBg_} + 1) * chosen.opacity) >> 8),
                                 kDrawAlphaBlend, rb * std::max(last.width, 1) / std::max(vw, 1));
    }
  }

  // Rounding happens twice, after the scale and after the resize: 33 at scale 1.1 with resize 2
  // gives 36, then 72, not 73.
  const int32_t hw = SkinRound(SkinRound(image.width * sx) * resize_);
  const int32_t hh = SkinRound(SkinRound(image.height * sy) * resize_);
  const int32_t ex = SkinRound(SkinRound(handleSize_.x * sx) * resize_);
  const int32_t ey = SkinRound(SkinRound(handleSize_.y * sy) * resize_);
  // Must precede PaintPad and GetPointPosition below, since the handle's place depends on the pad
  // rectangle. Half the handle rounds up: a border of 4 and a handle of 21 give 15.
  margins_ = {SkinRound(border_.x * sx) + (ex + 1) / 2, SkinRound(border_.y * sy) + (ey + 1) / 2};

  // Without both values the pad has no point to put the handle on.
  if (GetValueObject() == nullptr || GetMaximumObject() == nullptr) return;
  const YPoint centre = IsCircular() && paintLines_ != 0 ? PaintPad(drawer, lineColor_, coloredLines_ != 0, false)
                                                          : GetPointPosition();

  const YSkinImages chosen = ChooseSkinImages(images_, disabledImages_, enabled, disabledAlpha_);
  if (const YBitmap* picture = SelectImageVariant(*chosen.list, hw, YHalfVariant::Allow)) {
    // Edges are inclusive: a width of 21 centred on 50 covers 40 to 60.
    const int32_t left = centre.x - hw / 2, top = centre.y - hh / 2;
    drawer.StretchBlt({left, top, left + hw - 1, top + hh - 1}, picture, {0, 0, picture->Width() - 1, picture->Height() - 1},
                      static_cast<uint8_t>(((uint32_t{bitmapAlpha_} + 1) * chosen.opacity) >> 8), kDrawAlphaBlend);
  }
}
