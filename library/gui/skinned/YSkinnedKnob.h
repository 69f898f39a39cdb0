// YSkinnedKnob: a value control of the product's layout drawn wholly from its images: a knob, a
// meter, a lamp. The value picks a frame of a vertical image strip (frame 0 the minimum, the last
// the maximum), and optionally reveals an image along an arc, turns an image, reveals a highlight
// bar between the value's origin and the value, or uncovers part of the control ("fillers", the
// meters' bars). The value text may be drawn inside, always or only while the knob is dragged.
// Dragging, the wheel, the context menu and the value binding are YDragControl's.
//
//   auto* knob = new YSkinnedKnob(window, YString("Gain"), gain.GetSetting());
//   knob->ReadLook(element, &plugin.GetImageRegistry());   // size: the strip's width x frame height
//   knob->SetLookScale({1.5, 1.5});                        // the window's GUI scale, on relayout
//
// Frames: "count" fixes their number, "height" their height (which must divide the strip's),
// neither makes them square (recounted for each size variant). A knob with no image and no value
// text paints as a plain drag control. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image/YImageVariantList.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/skinned/YTextStyle.h"

class YImageRegistry;
class YParameterInterface;
class YXMLItem;

class YSkinnedKnob : public YDragControl {
 public:
  static constexpr double kDefaultBaseAngleDegrees = 40.0;

  // value (not owned, may be null) is the setting the knob shows and edits.
  YSkinnedKnob(YControl* parent, const YString& name, YValueSettingBase* value);
  // Unlinks the knob from the knobs it follows and that follow it.
  ~YSkinnedKnob() override;

  // Reads the look once after construction: images (colour-adjusted by the element's adjustment
  // keys), angles, flags, the frame layout, fillers, corner, the value text's look and the drag
  // direction; the control's size becomes its natural size. Throws YException "Incorrect image
  // size W,H not vertically divisible by ImageHeight h." for a "height" that does not divide the
  // strip, and "Height not available." when neither an image nor "size" gives a height. A "height"
  // of 0 or less (without "count") makes the whole strip one frame.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry);

  // Paints the look (see the head of this file) over (0, 0)-(w - 1, h - 1). True only when the knob
  // has no image and no value text of its own: then the drag control's own paint (the style's
  // frame, then its content) runs. Throws the decoding failures of an image's first use.
  bool Paint(YDrawer& drawer);
  bool PaintFrame(YDrawer& drawer) override { return Paint(drawer); }
  // A drag that ends repaints the whole window (a value text shown inside while dragging may spill
  // over neighbours' pictures, and followers show it too), then clears the dragging flag.
  void EndDrag() override;
  // The drag control's update, and the knob following this one repainted with it.
  void Actualise() override;
  // Its own rectangle, then the knob that follows this one (its own InvalidateSelf, so a chain of
  // followers repaints together): the follower shows the leader's value text while the leader is
  // dragged. A chain that loops stops at the first knob reached twice in the same repaint.
  void InvalidateSelf() override;

  // This knob follows leader (null: none): while leader is dragged, this one shows its value text
  // as if it were dragged itself. The link is undone when either knob is destroyed.
  void Follow(YSkinnedKnob* leader) noexcept;
  YSkinnedKnob* GetLinkedPrevious() const noexcept { return linkedPrevious_; }
  YSkinnedKnob* GetLinkedNext() const noexcept { return linkedNext_; }
  // The parameter whose value text is drawn (not owned; null: the bound setting's text).
  void SetValueSource(YParameterInterface* source) noexcept { valueSource_ = source; }
  // The shown value is 1 when the paint state's pressed bit (8) is set, else 0: for switches drawn
  // by their pressed state rather than their value.
  void SetUsePaintState(bool on) noexcept { usePaintState_ = on ? 1 : 0; }
  bool UsesPaintState() const noexcept { return usePaintState_ != 0; }
  // Fillers uncover from the far end (the "down" meters); ReadLook sets it from "fillerinverted".
  void SetFillerInverted(bool on) noexcept { fillerInverted_ = on ? 1 : 0; }
  bool IsFillerInverted() const noexcept { return fillerInverted_ != 0; }
  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }

  YTextStyle& GetTextStyle() noexcept { return textStyle_; }
  const YImageVariantList& GetImages() const noexcept { return images_; }
  int32_t GetFrameCount() const noexcept { return frameCount_; }
  int32_t GetFrameHeight() const noexcept { return frameHeight_; }
  bool HasFramesFromVariant() const noexcept { return framesFromVariant_ != 0; }
  double GetBaseAngle() const noexcept { return baseAngle_; }
  const std::vector<int32_t>& GetFillerX() const noexcept { return fillerX_; }
  const std::vector<int32_t>& GetFillerY() const noexcept { return fillerY_; }
  YPoint GetCorner() const noexcept { return corner_; }
  bool IsUnitsInside() const noexcept { return unitsInside_ != 0; }
  // "blend": a value between two frames cross-fades them.
  bool IsBlended() const noexcept { return blend_ != 0; }

 protected:
  // Without "count" and "height" the frames are square; a class on the knob may clear it before
  // ReadLook.
  void SetSquareFrames(bool on) noexcept { squareFrames_ = on ? 1 : 0; }
  // For classes that read their own frame layout or sample the strip (the switch's hit test).
  void SetFrameHeight(int32_t height) noexcept { frameHeight_ = height; }
  YImageVariantList& GetImageList() noexcept { return images_; }
  // The normalised value the strip, fillers and arcs are painted at, given the bound setting's
  // (a switch on its way between two states shows a value between them).
  virtual double GetPaintedValue(double settingValue) const { return settingValue; }

 private:
  bool HasOwnLook() const noexcept;
  void PaintStrip(YDrawer& drawer, double v);
  void PaintValueText(YDrawer& drawer);

  YTextStyle textStyle_;
  uint8_t invalidating_ = 0;  // inside this knob's InvalidateSelf
  YSkinnedKnob* linkedPrevious_ = nullptr;
  YSkinnedKnob* linkedNext_ = nullptr;
  YParameterInterface* valueSource_ = nullptr;
  YImageVariantList images_;
  YImageVariantList disabledImages_;
  YImageVariantList arcImages_;
  YImageVariantList arcDisabledImages_;
  YImageVariantList rotatedImages_;
  YImageVariantList rotatedDisabledImages_;
  YImageVariantList highlightImages_;
  YImageVariantList highlightDisabledImages_;
  uint8_t bitmapAlpha_ = 255;
  double baseAngle_;
  int32_t frameHeight_ = 0;
  int32_t frameCount_ = 2;
  uint8_t squareFrames_ = 1;
  uint8_t framesFromVariant_ = 0;
  uint8_t blend_ = 0;
  uint8_t fillerInverted_ = 0;
  uint8_t alwaysShowArc_ = 0;
  std::vector<int32_t> fillerX_;
  std::vector<int32_t> fillerY_;
  YPoint corner_;
  uint8_t usePaintState_ = 0;
  YPointF lookScale_{1.0, 1.0};
  uint8_t unitsInside_ = 0;
  uint8_t unitsInsideWhenDragging_ = 0;
  uint8_t unitsInsideDepth_ = 255;
  YColor unitsInsideColor_ = 0xFFFFFFFF;
  YColor unitsInsideBgColor_ = 0;
  YPoint unitsInsideBorder_;
};
