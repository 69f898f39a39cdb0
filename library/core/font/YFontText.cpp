// Measuring and painting a plain text through the text layout, and vertical labels.
#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"

namespace {

// The open edges of a measurement: no line is ever wrapped.
constexpr int32_t kOpenEdge = 0x7FFFFFFD;

}  // namespace

YSize YFont::MeasureText(const YString& text) const {
  YPlainTextSource source(text, this);
  YTextLayout layout;
  layout.Measure(YRect{0, 0, kOpenEdge, kOpenEdge}, source, 0);
  return YSize{layout.WidestLine(), layout.TotalHeight()};
}

void YFont::PaintText(YAlphaMask& mask, const YRect& rect, const YString& text, uint32_t flags, uint8_t alpha) const {
  if (face_ == nullptr || !face_->HasFreeTypeFace()) return;
  YPlainTextSource source(text, this);
  YTextLayout layout;
  layout.Start(rect, source, flags);
  mask.AddText(layout, alpha);
}

void YFont::RenderRotatedText(const YString& text, YAlphaMask& mask, YTextRotation rotation) const {
  const YSize size = MeasureText(text);
  YAlphaMask upright;
  upright.Create(size);
  upright.Fill(0);
  // Single line, centred both ways: the first line sits in the middle of the height all lines take.
  PaintText(upright, YRect{0, 0, size.width - 1, size.height - 1}, text, kTextSingleLine | kTextCentered | kTextMiddle,
            255);
  if (rotation == YTextRotation::kCounterclockwise) {
    upright.RotateCounterclockwise(mask);
  } else {
    upright.RotateClockwise(mask);
  }
}
