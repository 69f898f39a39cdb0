// YSkinnedText: a fixed label of the product's layout, drawn in a YTextStyle (font, colour,
// alignment, shift and transforms from the element). It takes no pointer input.
//
//   auto* label = new YSkinnedText(window, YString("Title"));
//   label->ReadLook(element);             // "text" "Drive^Amount", "size" "80,30", text style keys
//   label->SetLookScale({1.5, 1.5});      // the window's GUI scale, on relayout
//
// The text is transformed once, when the look is read; an empty one draws nothing. GUI thread only.
#pragma once

#include "core/containers/YInlineArray.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/skinned/YTextStyle.h"

class YImageRegistry;
class YXMLItem;

class YSkinnedText : public YControl {
 public:
  YSkinnedText(YControl* parent, const YString& name);

  // The text style, "text" (absent: empty) through the style's transforms, and the required "size".
  // Throws YException "Could not find required attribute (size)." without it.
  virtual void ReadLook(const YXMLItem& element, YImageRegistry* registry = nullptr);

  // The text aligned in the control moved by the style's shift (scaled), faded by the style's
  // disabled opacity while disabled; returns false (nothing follows). Throws what the text style's
  // font selection throws.
  bool Paint(YDrawer& drawer);
  bool PaintFrame(YDrawer& drawer) override { return Paint(drawer); }

  // The box the text is aligned in, in control pixels.
  YRect GetTextBox() const noexcept;

  const YString& GetText() const noexcept { return text_; }
  YTextStyle& GetTextStyle() noexcept { return textStyle_; }
  YPointF GetLookScale() const noexcept { return lookScale_; }
  void SetLookScale(YPointF scale) noexcept { lookScale_ = scale; }
  // The pair itself, for the window that re-scales its placements.
  YPointF* GetLookScaleSlot() noexcept { return &lookScale_; }

 private:
  YTextStyle textStyle_;
  YString text_;
  YPointF lookScale_{1.0, 1.0};
};
