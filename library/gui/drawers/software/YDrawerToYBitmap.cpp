/*
 * Forwards style look-ups and starts the basic paint operations of the software drawer. Look-ups
 * pass through LookUpStyle, which falls back to a shared base style. Paint calls first reject
 * undrawable arguments, then copy the rectangle and colour and run the mode's pixel loop on the
 * bitmap inside YGuarded.
 */
#include "gui/drawers/software/YDrawerToYBitmap.h"

#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/software/YBitmapBlit.h"
#include "gui/style/YStyle.h"

namespace {

// What a drawer without a style answers: the frameless base style's look-ups.
YStyle& BaseStyle() {
  // Built on first use and shared by every drawer that has no style.
  static YStyle style;
  return style;
}

}  // namespace

YStyle& YDrawerToYBitmap::LookUpStyle() const { return style_ != nullptr ? *style_ : BaseStyle(); }

const YAlphaMask* YDrawerToYBitmap::GetStyleIcon(int32_t number) {
  return LookUpStyle().GetStandardIcon(number);
}

const YBitmap* YDrawerToYBitmap::GetStyleRecord(int32_t number) {
  return LookUpStyle().GetMessageBitmap(number);
}

YFont* YDrawerToYBitmap::GetFont(int32_t number) {
  // Only -1 is replaced; other numbers reach the style as given.
  if (number == -1) number = control_ != nullptr ? control_->GetFontNumber() : 0;
  return LookUpStyle().GetFont(number, control_);
}

YColor& YDrawerToYBitmap::GetColor(YColor& out, int32_t number) {
  out = LookUpStyle().GetColor(number, control_, controlState_);
  return out;
}

YColor& YDrawerToYBitmap::AdjustColor(YColor& out, YColor colour) {
  out = LookUpStyle().AdjustColor(colour, control_, controlState_);
  return out;
}

int32_t YDrawerToYBitmap::GetMetric(int32_t number) { return LookUpStyle().GetMetric(number); }
int32_t YDrawerToYBitmap::Scale(int32_t length) { return LookUpStyle().ScaleX(length); }
int32_t YDrawerToYBitmap::Scale2(int32_t length) { return LookUpStyle().ScaleY(length); }

void YDrawerToYBitmap::SetClipRect(const YRect& clip) {
  // Right and bottom are inclusive, hence the - 1: a 64 x 32 bitmap limits the clip to (0, 0, 63,
  // 31).
  bitmap_.SetClipRect(Intersect(clip, YRect{0, 0, bitmap_.Width() - 1, bitmap_.Height() - 1}));
}

void YDrawerToYBitmap::BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                              YDrawMode mode) {
  if (!IsDrawingMode(mode) || source == nullptr) return;
  YGuarded("YDrawerToYBitmap::BitBlt", [&] {
    YRect dest = destination;
    // Widening alpha before the shift avoids signed overflow. Alpha 128 gives 0x80FFFFFF, and the
    // addition cannot carry because the low 24 bits are zero.
    const YColor call = (YColor{alpha} << 24) + 0xFFFFFFu;
    BlitBitmapInMode(mode, bitmap_, dest, *source, sourcePos, call);
  });
}

void YDrawerToYBitmap::AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos,
                                 const YColor& colour, YDrawMode mode) {
  if (!IsDrawingMode(mode) || mask == nullptr) return;
  YGuarded("YDrawerToYBitmap::AlphaMask", [&] {
    YRect dest = destination;
    // The reference might name a pixel of the target bitmap; the copy keeps the colour constant
    // while the loop writes.
    const YColor copy = colour;
    BlendAlphaMaskInMode(mode, bitmap_, dest, *mask, maskPos, copy);
  });
}

void YDrawerToYBitmap::AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                                      const YColor& colour, YDrawMode mode) {
  // The null test must precede GetFace, which is called through the pointer.
  if (font == nullptr || font->GetFace() == nullptr || !IsDrawingMode(mode)) return;
  YGuarded("YDrawerToYBitmap::AlignedTextOut", [&] {
    const YRect rect = rectangle;
    const YColor copy = colour;
    // The text is passed by reference, not copied, so it must stay unchanged during the call.
    PaintTextInMode(mode, bitmap_, rect, text, font, flags, copy);
  });
}
