// YColorSwatch: an area filled with one colour (the colour editor's swatches), with an optional
// caption on top. The owner sets the fields: an explicit colour (used while its alpha is not 0) or
// a style colour index, a fill opacity, a corner radius and an inset from the client area's edges.
//
//   auto* swatch = new YColorSwatch(editor, YString("Current"));
//   swatch->SetColor(0xFF3080C0);
//   swatch->SetCornerRadius(4);
//
// GUI thread only.
#pragma once

#include "gui/controls/captions/YCaptionControl.h"

class YColorSwatch : public YCaptionControl {
 public:
  static constexpr int32_t kControlType = 1;  // "nobackground"
  static constexpr uint8_t kClickable = 0x01;

  // No tab stop, the parent's cursor, an empty caption of text alignment 24.
  YColorSwatch(YControl* parent, const YString& name);

  int32_t GetColorIndex() const noexcept { return colorIndex_; }
  void SetColorIndex(int32_t index) noexcept { colorIndex_ = index; }
  // Only the low byte counts.
  int32_t GetFillOpacity() const noexcept { return fillOpacity_; }
  void SetFillOpacity(int32_t opacity) noexcept { fillOpacity_ = opacity; }
  YColor GetColor() const noexcept { return color_; }
  void SetColor(YColor colour) noexcept { color_ = colour; }
  int32_t GetCornerRadius() const noexcept { return cornerRadius_; }
  void SetCornerRadius(int32_t radius) noexcept { cornerRadius_ = radius; }
  int32_t GetInset() const noexcept { return inset_; }
  void SetInset(int32_t inset) noexcept { inset_ = inset; }
  uint8_t GetSwatchFlags() const noexcept { return swatchFlags_; }
  void SetSwatchFlags(uint8_t flags) noexcept { swatchFlags_ = flags; }

  // 1 x 1 without a picture or text; otherwise the caption's size.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // The area inside the inset filled with the colour, its alpha ((alpha + 1) x opacity) >> 8 and
  // then scaled by the alpha of the style's colour 1 the same way; the caption on top when it shows
  // anything. The swatch is never drawn inverted.
  void PaintContent(YDrawer& drawer) override;
  // 4 ("link") when clickable, else the base's.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

 private:
  bool ShowsCaption() const;

  int32_t colorIndex_ = 1;
  int32_t fillOpacity_ = 255;
  YColor color_ = 0x00FFFFFF;
  int32_t cornerRadius_ = 0;
  int32_t inset_ = 0;
  uint8_t swatchFlags_ = 0;
};
