// YSkinnedSlider: a fader or slider of the product's layout drawn from its images: a track (a
// resizable image), a fill in a colour and a lit copy of the track between the value's origin and
// the value, then the thumb over its shadow. The thumb runs straight along the control (bottom to
// top, or left to right), or along a path of two segments through three points. Dragging, the
// wheel, the context menu and the value binding are YDragControl's.
//
//   auto* fader = new YSkinnedSlider(window, YString("Volume"), volume.GetSetting());
//   fader->ReadLook(element, &plugin.GetImageRegistry());   // "image" Fader, "height" 900
//   fader->SetLookScale({1.5, 1.5});                        // the window's GUI scale, on relayout
//
// Without "size" the natural size comes from the images: the track's, else the thumb's width and
// "height" (vertical), or "width" and the thumb's height (horizontal). GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YImageVariantList.h"
#include "core/image/YRect.h"
#include "gui/controls/values/YDragControl.h"

class YImageRegistry;
class YXMLItem;

class YSkinnedSlider : public YDragControl {
 public:
  static constexpr uint8_t kDefaultDisabledAlpha = 30;
  static constexpr uint8_t kDefaultShadowAlpha = 128;

  // value (not owned, may be null) is the setting the slider shows and edits.
  YSkinnedSlider(YControl* parent, const YString& name, YValueSettingBase* value);
  // Unlinks the slider from the sliders it follows and that follow it.
  ~YSkinnedSlider() override;

  // Reads the look once after construction: colour adjustments (the children "colorize" and
  // "colorizebg", else the element's own keys for both), the eight image lists, orientation,
  // opacities, colours, the path and the natural size. Throws YException "Slider requires size if
  // there are no images." for an element with neither "size" nor "image", and "Could not find
  // required attribute (height)." for a vertical one with a thumb but no "size", "imagebg" or
  // "height". "verticaldragging" 0 makes the drag follow horizontal movement.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry);

  // The thumb's rectangle in control pixels for the quantised value (0 without a bound value):
  // on the path, the thumb image centred on the point of the two segments at the look scale; else
  // the control's width (height) and the thumb's height (width) at that width, inset by the border.
  YRectF GetThumbRect();
  // Paints the look over (0, 0)-(w - 1, h - 1); always false (no frame or content paint follows).
  // Throws the decoding failures of an image's first use.
  bool Paint(YDrawer& drawer);
  bool PaintFrame(YDrawer& drawer) override { return Paint(drawer); }

  // Its own rectangle, then the slider that follows this one (its own InvalidateSelf, so a chain of
  // followers repaints together); a chain that loops stops at the first slider reached twice.
  void InvalidateSelf() override;
  // This slider follows leader (null: none) on screen and repaints with it: one follower per
  // leader, the link undone when either slider is destroyed.
  void Follow(YSkinnedSlider* leader) noexcept;
  YSkinnedSlider* GetLinkedPrevious() const noexcept { return linkedPrevious_; }
  YSkinnedSlider* GetLinkedNext() const noexcept { return linkedNext_; }

  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }

  bool IsVertical() const noexcept { return vertical_ != 0; }
  bool UsesPath() const noexcept { return usePath_ != 0; }
  bool IsSubpixel() const noexcept { return subpixel_ != 0; }
  uint8_t GetDisabledAlpha() const noexcept { return disabledAlpha_; }
  uint8_t GetShadowAlpha() const noexcept { return shadowAlpha_; }
  uint8_t GetHighlightAlpha() const noexcept { return highlightAlpha_; }
  YPointF GetThumbHalfSize() const noexcept { return thumbHalfSize_; }
  YColor GetColor() const noexcept { return color_; }
  YColor GetBackgroundColor() const noexcept { return backgroundColor_; }
  int32_t GetBorder() const noexcept { return border_; }
  int32_t GetStart() const noexcept { return start_; }
  YPoint GetBgSmaller() const noexcept { return bgSmaller_; }
  YPoint GetBgShift() const noexcept { return bgShift_; }
  YPoint GetBgCorner() const noexcept { return bgCorner_; }
  const YImageVariantList& GetImages() const noexcept { return images_; }
  const YImageVariantList& GetBackgroundImages() const noexcept { return backgroundImages_; }

 private:
  // The track or its lit copy (drawn alike): the variant of the list the disabled rule picks,
  // into track with its border at scale; returns the border scale the drawer reports / f.
  double PaintTrack(YDrawer& drawer, const YRect& track, YImageVariantList& normal, YImageVariantList& disabled,
                    bool enabled, uint32_t weight, bool lit);
  void PaintThumb(YDrawer& drawer, bool enabled);

  YSkinnedSlider* linkedPrevious_ = nullptr;
  YSkinnedSlider* linkedNext_ = nullptr;
  uint8_t invalidating_ = 0;  // inside this slider's InvalidateSelf
  YImageVariantList images_;
  YImageVariantList disabledImages_;
  YImageVariantList shadowImages_;
  YImageVariantList shadowDisabledImages_;
  YImageVariantList backgroundImages_;
  YImageVariantList backgroundDisabledImages_;
  YImageVariantList highlightImages_;
  YImageVariantList highlightDisabledImages_;
  uint8_t disabledAlpha_ = kDefaultDisabledAlpha;
  uint8_t usePath_ = 0;
  uint8_t vertical_ = 1;
  uint8_t subpixel_ = 1;
  YPointF pathPoints_[3] = {};
  YPointF thumbHalfSize_{0.0, 0.0};
  YColor color_ = 0;
  YColor backgroundColor_ = 0;
  YPoint bgSmaller_;
  YPoint bgShift_;
  int32_t border_ = 0;
  YPoint bgCorner_;
  int32_t start_ = 0;
  uint8_t shadowAlpha_ = kDefaultShadowAlpha;
  uint8_t highlightAlpha_ = 255;
  uint8_t bitmapAlpha_ = 255;
  uint8_t bitmapAlphaBg_ = 255;
  YPointF lookScale_{1.0, 1.0};
};
