// YSkinnedXYPad: the XY pad of the product's layout drawn from its images: a background (a
// resizable image), in the round form optionally the pad's lines to its sources, and the handle
// image on the pad's point. Each paint insets the pad rectangle by margins (the border plus half
// the handle), so the handle stays inside the background; the mouse uses the same rectangle. The
// behaviour (dragging both values, keys, wheel, reset) is YXYPad's.
//
//   auto* pad = new YSkinnedXYPad(window, YString("Pad"), pan.GetSetting(), depth.GetSetting());
//   pad->SetSourceCount(5);                               // round form, five sources
//   pad->ReadLook(element, &plugin.GetImageRegistry());   // "image", "size" required
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YImageVariantList.h"
#include "core/image/YRect.h"
#include "gui/controls/values/YXYPad.h"

class YImageRegistry;
class YXMLItem;

class YSkinnedXYPad : public YXYPad {
 public:
  static constexpr uint8_t kDefaultDisabledAlpha = 30;

  // x and y (not owned, may be null) are the settings of the horizontal and the vertical value.
  YSkinnedXYPad(YControl* parent, const YString& name, YValueSettingBase* x, YValueSettingBase* y);

  // n sources: 4 keeps the square pad; any other count switches the round form on.
  void SetSourceCount(int32_t n);

  // Reads the look once after construction; the control's size becomes "size". Throws YException
  // "No images are available for an XY pad." without a registered "image", and "Could not find
  // required attribute (size)." without "size". "circle" (when present) sets the round form.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry);

  // The content follows (this control has no frame of the style's).
  bool PaintFrame(YDrawer& drawer) override;
  // Background colour and image, the round form's lines when asked for, then the handle. Sets the
  // margins the pad rectangle uses from then on. Throws the decoding failures of an image's first
  // use.
  void PaintContent(YDrawer& drawer) override;
  // The client area inset by the margins of the last paint.
  YRect GetPadRect() override;
  // round(n x the look's horizontal scale).
  int32_t ScaleLength(int32_t n) override;

  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }
  YPoint GetMargins() const noexcept { return margins_; }
  YPoint GetHandleSize() const noexcept { return handleSize_; }
  YPoint GetBorder() const noexcept { return border_; }
  YPoint GetCorner() const noexcept { return corner_; }
  double GetResize() const noexcept { return resize_; }
  double GetResizeBg() const noexcept { return resizeBg_; }
  bool IsCircular() const noexcept { return (GetStateB() & kCircular) != 0; }
  bool PaintsLines() const noexcept { return paintLines_ != 0; }
  uint8_t GetDisabledAlpha() const noexcept { return disabledAlpha_; }
  YColor GetLineColor() const noexcept { return lineColor_; }

 private:
  YImageVariantList images_;
  YImageVariantList disabledImages_;
  YImageVariantList backgroundImages_;
  YImageVariantList backgroundDisabledImages_;
  uint8_t disabledAlpha_ = kDefaultDisabledAlpha;
  YPointF lookScale_{1.0, 1.0};
  YColor backgroundColor_ = 0;
  YColor lineColor_ = 0xFF000000u;
  YPoint corner_;
  YPoint border_;
  YPoint handleSize_;
  double resize_ = 1.0;
  double resizeBg_ = 1.0;
  uint8_t coloredLines_ = 1;
  uint8_t paintLines_ = 0;
  uint8_t bitmapAlpha_ = 255;
  uint8_t bitmapAlphaBg_ = 255;
  YPoint margins_;
};
