// Formatted-text mark-up of any kind through the parser, the layout and the painting: hostile help
// or caption text (deep rows, self-naming tag sets, huge sizes) must end, without fault, in a tree
// that lays out and paints. A reader failure is an expected outcome; anything else is a finding.
//
// Input: a flag byte (bit 0: 16-bit units, bit 1: single-line document, bits 2-7: the layout width
// in 8-pixel steps), then the mark-up.
#include <cstddef>
#include <cstdint>

#include "core/system/YException.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/text/YFormattedText.h"
#include "YFuzzSupport.h"

namespace {

// Answers the style look-ups and counts the shapes instead of drawing them.
class YCountingDrawer final : public YDrawer {
 public:
  YColor& GetColor(YColor& out, int32_t number) override { return out = 0xFF000000u | static_cast<uint32_t>(number * 40); }
  YColor& AdjustColor(YColor& out, YColor colour) override { return out = colour; }
  int32_t GetMetric(int32_t number) override { return number; }
  int32_t Scale(int32_t length) override { return length; }
  int32_t Scale2(int32_t length) override { return length; }
  YFont* GetFont(int32_t) override { return nullptr; }
  const YAlphaMask* GetStyleIcon(int32_t) override { return nullptr; }
  const YBitmap* GetStyleRecord(int32_t) override { return nullptr; }
  YRect GetClipRect() const override { return {0, 0, 1023, 1023}; }
  void SetClipRect(const YRect&) override {}
  void Rectangle(YRect, YColor, YDrawMode) override { ++shapes; }
  void FillRectangle(YRect, YColor, YDrawMode) override { ++shapes; }
  void FillRectangleGradient(YRect, YColor, YColor, int32_t, YDrawMode) override { ++shapes; }
  void AlphaMask(const YRect&, const YAlphaMask*, YPoint, const YColor&, YDrawMode) override { ++shapes; }

  int64_t shapes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  const YString markup = yfuzz::MakeText(input.Rest(), input.RestSize(), (flags & 1) != 0);
  YFormattedText document((flags & 2) != 0);
  try {
    document.SetMarkup(markup);
  } catch (const YException&) {
    // What was read before stays and must lay out and paint all the same.
  }
  YCountingDrawer drawer;
  const YFormattedTextPaintContext context{&document, &drawer, 0, 0xFFFFFFFFu};
  const int32_t width = (flags >> 2) * 8 + 1;
  int32_t widest = 0;
  static_cast<void>(document.Measure(context, width, &widest));
  static_cast<void>(document.GetMinimumWidth(context));
  static_cast<void>(document.GetMinimumHeight(context));
  yfuzz::Check(document.Layout(context, width, 1024) <= 1024);
  document.Paint(context, YRect{0, 0, width - 1, 1023}, 0);
  const YFormattedText copy(document);
  yfuzz::Check(copy.GetChildCount() == document.GetChildCount());
  return 0;
}
