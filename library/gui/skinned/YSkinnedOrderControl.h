// YSkinnedOrderControl: the order control of the product's layout (an "order" control): a row or
// column of 2 to 12 cells the user drags into any order, drawn either as coloured rounded boxes
// with captions or as frames of an image strip, one frame per item. Cell layout, dragging, the
// permutation and the per-item enable parameters are YOrderControl's; this class adds the look.
//
//   auto* order = new YSkinnedOrderControl(window, YString("Chain"), &orderParameter);
//   order->ReadLook(element, &plugin.GetImageRegistry());   // "items" "Comp;EQ;Gate", or "image" + "count"
//   order->SetLookScale({1.5, 1.5});                        // the window's GUI scale, on relayout
//
// Cells come from the element only while the control has none (the MultiParameter may have made
// them); a second reading keeps the cells and the order. With an image strip the item's frame is
// drawn wherever the item is dragged: item k always shows frame k. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YImageVariantList.h"
#include "gui/controls/values/YOrderControl.h"
#include "gui/skinned/YTextStyle.h"

class YImageRegistry;
class YXMLItem;

class YSkinnedOrderControl : public YOrderControl {
 public:
  static constexpr uint8_t kDefaultBackgroundAlpha = 160;
  // The alpha a disabled item's box and caption keep, out of 256.
  static constexpr uint8_t kDisabledItemWeight = 80;

  // orderParameter (not owned, may be null) stores the order as its normalized value.
  YSkinnedOrderControl(YControl* parent, const YString& name, YParameterInterface* orderParameter);

  // Reads the look: "vertical", the required "size", the cell background opacities, the images
  // (colour-adjusted by the element's adjustment keys) or the caption text style and "round", then,
  // while the control has no cells, the cells ("count" frames of the strip, else "items" with their
  // "itemcolors") and the order back from the parameter. Throws YException "Could not find required
  // attribute (size)." (or "count" with images), "Unusable number of items for order control." for
  // fewer than 2 or more than 12 items or frames, and "Incorrect number of item colors for order
  // control." for a colour list that does not match the items; a failed reading adds no cell.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry);

  // Brings the captions' font to the look scale; true: the order control's content paint follows
  // and draws each cell through PaintCell.
  bool PaintFrame(YDrawer& drawer) override;
  // A rounded box in the item's colour under its caption, or the item's frame of the strip
  // stretched over rectangle. A disabled item keeps 80/256 of its alpha (boxes) or shows the
  // disabled strip (frames).
  void PaintCell(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle, bool selected) override;

  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }

  YTextStyle& GetTextStyle() noexcept { return textStyle_; }
  const YImageVariantList& GetImages() const noexcept { return images_; }
  uint8_t GetDisabledAlpha() const noexcept { return disabledAlpha_; }
  int32_t GetCornerRadius() const noexcept { return cornerRadius_; }
  uint8_t GetBackgroundAlpha() const noexcept { return backgroundAlpha_; }
  uint8_t GetSelectedBackgroundAlpha() const noexcept { return selectedBackgroundAlpha_; }

 private:
  void CreateCells(const YXMLItem& element);
  void PaintBox(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle, bool selected);
  void PaintFrameOfStrip(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle);

  YTextStyle textStyle_;
  YImageVariantList images_;
  YImageVariantList disabledImages_;
  YPointF lookScale_{1.0, 1.0};
  uint8_t disabledAlpha_ = YTextStyle::kDefaultDisabledAlpha;
  int32_t cornerRadius_ = 0;
  // The base keeps its opacities to itself: this look reads them back for its boxes.
  uint8_t backgroundAlpha_ = kDefaultBackgroundAlpha;
  uint8_t selectedBackgroundAlpha_ = kDefaultBackgroundAlpha;
  // A caption's text through the text style, kept so a paint makes no string of its own.
  YString paintText_;
};
