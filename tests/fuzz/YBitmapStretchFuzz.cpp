// The stretch and rotated copies and the samplers on any positions: source rectangles, angles and
// sample positions are raw float bits (huge, infinite, not a number), destination and clip
// rectangles raw int32 values. Nothing may be read outside the source (the sanitizers watch) and
// nothing written outside the target's clip.
//
// Input: source width and height (a byte each, 0 to 15), target clip (4 bytes, each 0 to 15), the
// destination rectangle (4 x int32), the source rectangle (4 x float), the angle and two sample
// positions (float), the quality (a byte).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

uint32_t Word(yfuzz::Input& input) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t{input.Byte()} << (8 * i);
  return value;
}

float Float(yfuzz::Input& input) {
  const uint32_t bits = Word(input);
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

constexpr int32_t kTarget = 16;
constexpr uint32_t kBackground = 0x5A5A5A5Au;

// Every pixel outside the clip still holds the background.
bool OutsideUntouched(const YBitmap& target, const YRect& clip) {
  for (int32_t y = 0; y < kTarget; ++y)
    for (int32_t x = 0; x < kTarget; ++x)
      if (!clip.Contains(YPoint{x, y}) && target.Pixel(x, y) != kBackground) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const int32_t width = input.Byte() % 16, height = input.Byte() % 16;
  YRect clip;
  clip.left = input.Byte() % 16;
  clip.top = input.Byte() % 16;
  clip.right = input.Byte() % 16;
  clip.bottom = input.Byte() % 16;
  YRect dest;
  dest.left = static_cast<int32_t>(Word(input));
  dest.top = static_cast<int32_t>(Word(input));
  dest.right = static_cast<int32_t>(Word(input));
  dest.bottom = static_cast<int32_t>(Word(input));
  const float x0 = Float(input), y0 = Float(input), x1 = Float(input), y1 = Float(input);
  const float angle = Float(input), u = Float(input), v = Float(input);
  const int32_t quality = input.Byte() % 4;

  YBitmap source(YSize{width, height});
  for (int32_t i = 0; i < width * height; ++i) source.Pixels()[i] = 0x01010101u * static_cast<uint32_t>(i);
  YColor sample;
  source.SampleBilinear(&sample, u, v);
  source.SampleBicubic(&sample, u, v);

  YBitmap target(YSize{kTarget, kTarget});
  target.Fill(kBackground);
  target.SetClipRect(clip);
  const YRect visible = target.GetClipRect();
  YRect stretched = dest;
  target.StretchCopy(stretched, source, x0, y0, x1, y1, 0xFFFFFFFFu, quality);
  Check(OutsideUntouched(target, visible));
  YRect rotated = dest;
  target.RotatedCopy(rotated, source, x0, y0, x1, y1, angle, 0xFFFFFFFFu);
  Check(OutsideUntouched(target, visible));

  YAlphaMask mask, maskSource;
  mask.Create(YSize{kTarget, kTarget});
  mask.Fill(0x5A);
  mask.SetClipRect(clip);
  maskSource.Create(YSize{width, height});
  if (maskSource.Mask() != nullptr) std::memset(maskSource.Mask(), 0xC3, static_cast<size_t>(width * height));
  YRect masked = dest;
  mask.StretchFrom(masked, maskSource, x0, y0, x1, y1, 200, quality);
  for (int32_t y = 0; y < kTarget; ++y)
    for (int32_t x = 0; x < kTarget; ++x)
      Check(visible.Contains(YPoint{x, y}) || mask.Mask()[y * kTarget + x] == 0x5A);
  return 0;
}
