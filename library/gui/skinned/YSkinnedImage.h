// YSkinnedImage: a picture of the product's images (a meter's background, a panel's decoration)
// drawn at the control's size, with a picture of its own for the disabled state. A plain control of
// style kind "static" that takes its enabled state from the control tree and paints itself instead
// of asking the style for a frame.
//
//   auto* picture = new YSkinnedImage(window, YString("vu-back"));
//   picture->ReadLook(element, &plugin.GetImageRegistry());   // "image", "imagedisabled", "alpha"
//   // its size is now the largest variant's; a layout may stretch it
//
// Enabled it draws "image"; disabled it draws "imagedisabled" or, without one, "image" at the
// disabled opacity. The variant drawn is the one for the control's width, stretched to the whole
// control. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YImageVariantList.h"
#include "gui/controls/base/YControl.h"

class YImageRegistry;
class YXMLItem;

class YSkinnedImage : public YControl {
 public:
  // Both lists empty, opacity 255, disabled opacity 30, style kind 7 ("static").
  YSkinnedImage(YControl* parent, const YString& name);
  // Both picture lists, then the control base.
  ~YSkinnedImage() override;

  // Reads the look once after construction: the pictures named by "image" and "imagedisabled" with
  // their size variants (LoadSkinImage through registry, colours unadjusted), "alpha" (low byte,
  // 255 when absent) and the disabled opacity (ReadDisabledAlpha). The control's size becomes the
  // largest variant's of "image", else of "imagedisabled", else (0, 0). A name found nowhere leaves
  // its list empty.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry);

  // Paints the picture (see the head of this file) over (0, 0, w - 1, h - 1) at opacity
  // ((alpha + 1) x opacity) >> 8, alpha-blended; returns false, as there is no content to paint.
  // Throws the decoding failures of the picture's first use.
  bool PaintFrame(YDrawer& drawer) override;

  const YImageVariantList& GetImages() const noexcept { return images_; }
  const YImageVariantList& GetDisabledImages() const noexcept { return disabledImages_; }
  uint8_t GetBitmapAlpha() const noexcept { return bitmapAlpha_; }
  uint8_t GetDisabledAlpha() const noexcept { return disabledAlpha_; }

 private:
  YImageVariantList images_;
  YImageVariantList disabledImages_;
  uint8_t bitmapAlpha_ = 255;
  uint8_t disabledAlpha_ = 30;
};
