/*
 * Paints one picture stretched over the control, choosing the list, the opacity and the variant
 * anew at each paint. ReadLook fills the two lists and takes the control's first size from them,
 * and PaintFrame later works from whatever size the control then has. The enabled state is asked
 * while painting, so no picture has to be reloaded when it changes.
 */
#include "gui/skinned/YSkinnedImage.h"

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YTeardownTrace.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/skinned/YTextStyle.h"

namespace {

// The size the largest variant's header gave (entries are known before they are decoded).
YSize LargestVariantSize(const YImageVariantList& list) noexcept {
  // Without entries there is no last index to read.
  if (list.Count() == 0) return {};
  const YBitmap& bitmap = list[list.Count() - 1]->bitmap;
  return {bitmap.Width(), bitmap.Height()};
}

}  // namespace

YSkinnedImage::YSkinnedImage(YControl* parent, const YString& name) : YControl(parent, name) {
  SetControlType(YStatic::kControlType);
}

YSkinnedImage::~YSkinnedImage() { TraceTeardown("YSkinnedImage"); }

void YSkinnedImage::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  // The picture's colours are its own: the element's colour adjustment keys belong to other kinds.
  const YColorAdjustment neutral;
  const YString noFolder;
  LoadSkinImage(images_, element.GetAttributeText(YHashedName(YString("image")), YString()), registry, neutral,
                noFolder);
  LoadSkinImage(disabledImages_, element.GetAttributeText(YHashedName(YString("imagedisabled")), YString()),
                registry, neutral, noFolder);
  const YXMLAttribute* alpha = element.FindAttribute(YHashedName(YString("alpha")));
  bitmapAlpha_ = alpha != nullptr ? static_cast<uint8_t>(alpha->GetValue().ToInt32()) : 255;
  disabledAlpha_ = ReadDisabledAlpha(element);
  SetSize(images_.Count() > 0 ? LargestVariantSize(images_) : LargestVariantSize(disabledImages_));
}

bool YSkinnedImage::PaintFrame(YDrawer& drawer) {
  YImageVariantList* list = &images_;
  uint32_t opacity = 255;
  if (!IsEnabled()) {
    if (disabledImages_.Count() > 0) {
      list = &disabledImages_;
    } else {
      opacity = disabledAlpha_;
    }
  }
  const YSize size = GetSize();
  if (list->Count() == 0 || size.width < 1 || size.height < 1) return false;
  const YBitmap* picture = SelectImageVariant(*list, size.width, YHalfVariant::Allow);
  if (picture == nullptr) return false;
  // Rectangles here include their last column and row, hence the - 1 on both sizes.
  const YRect whole{0, 0, picture->Width() - 1, picture->Height() - 1};
  // The + 1 lets an alpha of 255 keep the opacity: 256 x 30 >> 8 is 30, while an alpha of 127
  // gives 128 x 30 >> 8 = 15.
  const auto alpha = static_cast<uint8_t>(((uint32_t{bitmapAlpha_} + 1) * opacity) >> 8);
  drawer.StretchBlt({0, 0, size.width - 1, size.height - 1}, picture, whole, alpha, kDrawAlphaBlend);
  return false;
}
