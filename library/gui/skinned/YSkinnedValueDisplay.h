// YSkinnedValueDisplay: the value box of the product's layout (a "units" control): the current
// value text of one parameter, number and unit, over a resizable background image, optionally
// with a highlight bar from the value's origin to the value. Dragging, the wheel, the context menu
// and the binding are YDragControl's; this class adds the look.
//
//   auto* display = new YSkinnedValueDisplay(window, YString("GainText"), &multi.GetValueParameter());
//   display->ReadLook(element, &plugin.GetImageRegistry());   // its natural size: "size" or the image's
//   display->SetLookScale({1.5, 1.5});                        // the window's GUI scale, on relayout
//
// An empty value text draws nothing, not even the background. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YImageVariantList.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/skinned/YTextStyle.h"

class YImageRegistry;
class YParameterInterface;
class YXMLItem;

class YSkinnedValueDisplay : public YDragControl {
 public:
  static constexpr int32_t kDefaultHighlightAlpha = 52;

  // source (not owned, may be null) gives the value text; its setting is the value the display
  // edits.
  YSkinnedValueDisplay(YControl* parent, const YString& name, YParameterInterface* source);

  // Reads the look once after construction: the text style, background images (colour-adjusted
  // by the element's adjustment keys), corners, insets, the highlight and the natural size ("size",
  // else the largest background variant's, else (0, 0)). Absent attributes give the defaults.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry);

  // Paints background, highlight bar and text over (0, 0)-(w - 1, h - 1); returns false (nothing
  // follows). Throws the decoding failures of an image's first use and what the text style's font
  // selection throws.
  bool Paint(YDrawer& drawer);
  bool PaintFrame(YDrawer& drawer) override { return Paint(drawer); }

  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }

  YTextStyle& GetTextStyle() noexcept { return textStyle_; }
  YPoint GetCorner() const noexcept { return corner_; }
  YPoint GetHighlightCorner() const noexcept { return hlCorner_; }
  YPoint GetHighlightBorder() const noexcept { return hlBorder_; }
  YPoint GetHighlightOffset() const noexcept { return hlOffset_; }
  YColor GetHighlightColor() const noexcept { return hlColor_; }
  int32_t GetHighlightRound() const noexcept { return hlRound_; }
  double GetResize() const noexcept { return resize_; }
  uint8_t GetBitmapAlpha() const noexcept { return bitmapAlpha_; }

 private:
  void PaintHighlight(YDrawer& drawer, double r);

  YTextStyle textStyle_;
  YParameterInterface* valueSource_;
  YPointF lookScale_{1.0, 1.0};
  YImageVariantList images_;
  YImageVariantList disabledImages_;
  YPoint corner_;
  YPoint hlCorner_;
  YPoint hlBorder_;
  YPoint hlOffset_;
  double resize_ = 1.0;
  uint8_t bitmapAlpha_ = 255;
  YColor hlColor_ = 0;
  int32_t hlRound_ = 0;
};
