// YSkinnedMenu: the menu box of the product's layout (a "menu" control): the current entry of a
// list value as text over a resizable background image. A click opens the popup list of entries;
// click zones at the ends (left and right, or bottom and top with "arrowheight") step to the
// previous or next entry and may be marked by two drawn triangles. With "clickswitch" a left click
// goes to the next entry and a right click to the previous one, both wrapping round.
//
//   auto* menu = new YSkinnedMenu(window, YString("Mode"), multi.GetChoiceSetting(captions, owned), false);
//   menu->ReadLook(element, &plugin.GetImageRegistry());   // its size: the image's, else "size"
//   menu->SetLookScale({1.5, 1.5});                        // the window's GUI scale, on relayout
//
// The bound value is the list value (not owned unless the constructor says so); the popup list is
// the parameter control's value chooser. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YImageVariantList.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/skinned/YTextStyle.h"

class YImageRegistry;
class YXMLItem;

class YSkinnedMenu : public YParameterControl {
 public:
  using YParameterControl::YParameterControl;

  // Reads the look once after construction: the text style, the background images (colour-adjusted
  // by the element's adjustment keys), the size (the largest variant's, else the required "size"),
  // background colour, corners, click zones, flags, the arrows (only with "showarrows") and
  // "resize". Throws YException "Could not find required attribute (size)." when there is neither
  // an image nor "size"; absent attributes give the defaults.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry);

  // Background colour, background image, the entry text and the arrows over (0, 0)-(w - 1, h - 1);
  // an empty entry text leaves only the backgrounds. Returns false: nothing follows. Throws the
  // decoding failures of an image's first use and what the text style's font selection throws.
  bool Paint(YDrawer& drawer);
  bool PaintFrame(YDrawer& drawer) override { return Paint(drawer); }
  // Left press: a step in a zone, else the popup (clickswitch: the next entry); right press: the
  // previous entry with clickswitch, else reset or the context menu; the wheel steps a notch at a
  // time; Up and Down step, Enter opens the popup. Presses with Ctrl, Alt or Shift, and everything
  // else, take the control's standard handling. A list of no entries makes clickswitch presses
  // do nothing.
  int32_t HandleEvent(YInputEvent& event) override;
  // The hand (4) over a click zone, else the arrow (0).
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }

  YTextStyle& GetTextStyle() noexcept { return textStyle_; }
  int32_t GetArrowZoneWidth() const noexcept { return arrowZoneWidth_; }
  int32_t GetArrowZoneHeight() const noexcept { return arrowZoneHeight_; }
  YColor GetBackgroundColor() const noexcept { return backgroundColor_; }
  YPoint GetCorner() const noexcept { return corner_; }
  YPoint GetContentCorner() const noexcept { return contentCorner_; }
  double GetResize() const noexcept { return resize_; }
  uint8_t GetDisabledAlpha() const noexcept { return disabledAlpha_; }
  uint8_t GetBitmapAlpha() const noexcept { return bitmapAlpha_; }
  bool ShowsArrows() const noexcept { return showArrows_ != 0; }
  bool SwitchesOnClick() const noexcept { return clickSwitch_ != 0; }
  bool HidesCategory() const noexcept { return hideCategory_ != 0; }
  YColor GetArrowColor() const noexcept { return arrowColor_; }
  YColor GetArrowFillColor() const noexcept { return arrowFillColor_; }

 private:
  // Which zone a point (control coordinates) is in: -1 the step back, +1 forward, 0 none.
  int32_t ZoneAt(YPoint point) const noexcept;
  // The entries of the list value, and the current one counted from 1 (1 below two entries).
  int32_t EntryCount() const noexcept;
  int32_t CurrentEntry() const noexcept;
  // Steps the value by n entries; when it moved, the control's update and a change notification.
  void StepAndNotify(int32_t n);
  void PaintBackground(YDrawer& drawer, uint8_t a);
  void PaintArrows(YDrawer& drawer, uint8_t a);

  YTextStyle textStyle_;
  int32_t arrowZoneWidth_ = 0;
  int32_t arrowZoneHeight_ = 0;
  YImageVariantList images_;
  YImageVariantList disabledImages_;
  YPointF lookScale_{1.0, 1.0};
  YColor backgroundColor_ = 0;
  YPoint corner_;
  YPoint contentCorner_;
  double resize_ = 1.0;
  uint8_t disabledAlpha_ = YTextStyle::kDefaultDisabledAlpha;
  uint8_t bitmapAlpha_ = 255;
  uint8_t showArrows_ = 0;
  uint8_t clickSwitch_ = 0;
  uint8_t hideCategory_ = 0;
  YColor arrowColor_ = 0;
  YColor arrowFillColor_ = 0;
  int32_t arrowX_ = 0;
  int32_t arrowW_ = 0;
  int32_t arrowH_ = 0;
  // The entry text being drawn, kept so a paint makes no string of its own.
  YString paintText_;
};
