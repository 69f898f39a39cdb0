// YColorPicker: the hue / saturation / value field of the colour editor: a 256 x 256 plane in
// which two of the three components vary and, 16 pixels to its right, a 24-pixel strip in which the
// third varies. The mode chooses the strip's component (0 hue, 1 saturation, 2 value); a press or a
// drag on the plane sets the plane's two components, on the strip the third, then the picker
// repaints and posts Changed.
//
//   auto* field = new YColorPicker(editor, YString("field"));
//   field->SetMode(YColorPicker::kModeValue);           // the strip shows the value
//   field->SetColor(20, 200, 180);                      // both pictures follow at once
//   field->Changed.AddCallback(editor, &YColorEditor::OnField);   // reads GetHue() and the rest
//
// Both pictures are drawn only when a component or the mode changes; painting is two copies, a ring
// and two ticks, all placed from the client area's corner. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"

class YColorPicker : public YControl {
 public:
  static constexpr int32_t kModeHue = 0;
  static constexpr int32_t kModeSaturation = 1;
  static constexpr int32_t kModeValue = 2;
  static constexpr int32_t kPlaneSize = 256;
  static constexpr int32_t kStripWidth = 24;
  // The gap between the plane and the strip; presses from the plane's width plus half of it on
  // count as the strip.
  static constexpr int32_t kStripGap = 16;
  static constexpr int32_t kRingRadius = 4;

  // H 0, S 128, V 128, mode 0, both pictures drawn.
  YColorPicker(YControl* parent, const YString& name);
  // The strip's picture, then the plane's, then the control base.
  ~YColorPicker() override;

  uint8_t GetHue() const noexcept { return hue_; }
  uint8_t GetSaturation() const noexcept { return saturation_; }
  uint8_t GetValue() const noexcept { return value_; }
  int32_t GetMode() const noexcept { return mode_; }
  // Each redraws the pictures that show a component that changed and repaints the control.
  void SetColor(uint8_t hue, uint8_t saturation, uint8_t value);
  // Throws YException "Invalid colour picker mode." (kErrorInvalidArgument) outside 0 to 2, the
  // picker unchanged.
  void SetMode(int32_t mode);

  // Redraw one picture from the current components and mode and mark it changed.
  void RenderStrip() noexcept;
  void RenderPlane() noexcept;
  const YBitmap& GetPlane() const noexcept { return plane_; }
  const YBitmap& GetStrip() const noexcept { return strip_; }

  // The components the plane's x and y and the strip show in the current mode.
  uint8_t GetPlaneX() const noexcept;
  uint8_t GetPlaneY() const noexcept;
  uint8_t GetStripComponent() const noexcept;

  // 312 x 256: the plane, the gap and the strip, with the ticks' room.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void PaintContent(YDrawer& drawer) override;
  // A left press, and a move while it is held, pick; other events go to the base.
  int32_t HandleEvent(YInputEvent& event) override;

  // The colour of a ring over colour: white when it is dark by the contrast rule, else black, with
  // colour's alpha.
  static YColor RingColorOver(YColor colour) noexcept;

 private:
  void Pick(int32_t dx, int32_t dy);

  uint8_t hue_ = 0;
  uint8_t saturation_ = 128;
  uint8_t value_ = 128;
  int32_t mode_ = kModeHue;
  YBitmap plane_;
  YBitmap strip_;
};
