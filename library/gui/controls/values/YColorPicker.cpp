#include "gui/controls/values/YColorPicker.h"

#include <algorithm>

#include <emmintrin.h>

#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YTeardownTrace.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "core/threads/YDeferredCallQueue.h"

namespace {

constexpr int32_t kContentWidth = 312;
constexpr uint8_t kFull = 255;

uint32_t Opaque(uint8_t h, uint8_t s, uint8_t v) noexcept {
  uint32_t colour = 0xFF000000u;
  ConvertHSVToRGB(colour, h, s, v);
  return colour;
}

// ConvertHSVToRGB writes each channel as one of v, p, q and t, and all four share one form:
// ((v + 1) x (255 - (((s + 1) x g) >> 8))) >> 8 with g = 0 for v (as (v + 1) x 255 >> 8 is v), 255
// for p, f for q and 255 - f for t. A sector is the three channels' g; saturation 0 needs no case
// (every channel comes out as v). Every product stays below 2^16, so eight pixels go at once in
// 16-bit lanes.
struct SectorWeights {
  uint16_t red, green, blue;
};

SectorWeights WeightsOf(uint32_t hue) noexcept {
  const auto f = static_cast<uint16_t>((hue * 6) & 255);
  const auto rising = static_cast<uint16_t>(255 - f);
  switch ((hue * 6) >> 8) {
    case 0: return {0, rising, 255};
    case 1: return {f, 0, 255};
    case 2: return {255, 0, rising};
    case 3: return {255, f, 0};
    case 4: return {rising, 255, 0};
    default: return {0, 255, f};
  }
}

// One channel's 255 - (((s + 1) x g) >> 8), ready to be scaled by v + 1.
uint16_t Reduced(uint32_t saturationPlusOne, uint32_t weight) noexcept {
  return static_cast<uint16_t>(255 - ((saturationPlusOne * weight) >> 8));
}

// Eight opaque pixels from their channels (each 0 .. 255 in a 16-bit lane).
inline void StorePixels(uint32_t* out, __m128i red, __m128i green, __m128i blue) noexcept {
  const __m128i low = _mm_or_si128(_mm_slli_epi16(green, 8), blue);
  const __m128i high = _mm_or_si128(red, _mm_set1_epi16(static_cast<int16_t>(0xFF00)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(low, high));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(low, high));
}

// A row whose columns differ only in the reduced channels: each is scaled by valuePlusOne.
void ScaleRow(uint32_t* out, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
              uint32_t valuePlusOne) noexcept {
  const __m128i scale = _mm_set1_epi16(static_cast<int16_t>(valuePlusOne));
  for (int32_t x = 0; x < 256; x += 8) {
    const auto at = [&](const uint16_t* channel) {
      const __m128i reduced = _mm_loadu_si128(reinterpret_cast<const __m128i*>(channel + x));
      return _mm_srli_epi16(_mm_mullo_epi16(reduced, scale), 8);
    };
    StorePixels(out + x, at(red), at(green), at(blue));
  }
}

// A row of one saturation and value whose columns differ in the channels' weights (the hue).
void WeighRow(uint32_t* out, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
              uint32_t saturationPlusOne, uint32_t valuePlusOne) noexcept {
  const __m128i saturation = _mm_set1_epi16(static_cast<int16_t>(saturationPlusOne));
  const __m128i scale = _mm_set1_epi16(static_cast<int16_t>(valuePlusOne));
  const __m128i full = _mm_set1_epi16(255);
  for (int32_t x = 0; x < 256; x += 8) {
    const auto at = [&](const uint16_t* channel) {
      const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(channel + x));
      const __m128i reduced = _mm_sub_epi16(full, _mm_srli_epi16(_mm_mullo_epi16(weight, saturation), 8));
      return _mm_srli_epi16(_mm_mullo_epi16(reduced, scale), 8);
    };
    StorePixels(out + x, at(red), at(green), at(blue));
  }
}

}  // namespace

YColorPicker::YColorPicker(YControl* parent, const YString& name) : YControl(parent, name) {
  plane_.SetSize(kPlaneSize, kPlaneSize);
  strip_.SetSize(kStripWidth, kPlaneSize);
  RenderStrip();
  RenderPlane();
}

YColorPicker::~YColorPicker() { TraceTeardown("YColorPicker"); }

void YColorPicker::SetColor(uint8_t hue, uint8_t saturation, uint8_t value) {
  if (hue == hue_ && saturation == saturation_ && value == value_) return;
  hue_ = hue;
  saturation_ = saturation;
  value_ = value;
  RenderStrip();
  RenderPlane();
  InvalidateSelf();
}

void YColorPicker::SetMode(int32_t mode) {
  if (mode < kModeHue || mode > kModeValue) throw YException(YString("Invalid colour picker mode."), kErrorInvalidArgument);
  if (mode == mode_) return;
  mode_ = mode;
  RenderStrip();
  RenderPlane();
  InvalidateSelf();
}

void YColorPicker::RenderStrip() noexcept {
  uint32_t* pixels = strip_.Pixels();
  if (pixels != nullptr) {
    const YRect& clip = strip_.GetClipRect();
    const int32_t left = std::max(clip.left, 0), right = std::min(clip.right, kStripWidth - 1);
    for (int32_t j = 0; j < kPlaneSize; ++j) {
      const int32_t row = kPlaneSize - 1 - j;
      if (row < clip.top || row > clip.bottom) continue;
      const auto c = static_cast<uint8_t>(j);
      const uint32_t colour = mode_ == kModeHue          ? Opaque(c, kFull, kFull)
                              : mode_ == kModeSaturation ? Opaque(hue_, c, value_)
                                                         : Opaque(hue_, saturation_, c);
      std::fill(pixels + row * kStripWidth + left, pixels + row * kStripWidth + right + 1, colour);
    }
  }
  strip_.SetChanged(true);
}

void YColorPicker::RenderPlane() noexcept {
  uint32_t* pixels = plane_.Pixels();
  if (pixels != nullptr) {
    // Per column: the reduced channels (hue and saturation modes, where the rows differ only in the
    // value) or the weights (value mode, where they differ in the saturation).
    constexpr uint32_t kSide = kPlaneSize;
    alignas(16) uint16_t red[kSide], green[kSide], blue[kSide];
    if (mode_ == kModeHue) {
      const SectorWeights w = WeightsOf(hue_);
      for (uint32_t x = 0; x < kSide; ++x) {
        red[x] = Reduced(x + 1, w.red);
        green[x] = Reduced(x + 1, w.green);
        blue[x] = Reduced(x + 1, w.blue);
      }
    } else if (mode_ == kModeSaturation) {
      for (uint32_t x = 0; x < kSide; ++x) {
        const SectorWeights w = WeightsOf(x);
        red[x] = Reduced(saturation_ + 1u, w.red);
        green[x] = Reduced(saturation_ + 1u, w.green);
        blue[x] = Reduced(saturation_ + 1u, w.blue);
      }
    } else {
      for (uint32_t x = 0; x < kSide; ++x) {
        const SectorWeights w = WeightsOf(x);
        red[x] = w.red;
        green[x] = w.green;
        blue[x] = w.blue;
      }
    }
    for (uint32_t y = 0; y < kSide; ++y) {
      uint32_t* row = pixels + (kSide - 1 - y) * kSide;
      if (mode_ == kModeValue)
        WeighRow(row, red, green, blue, y + 1, value_ + 1u);
      else
        ScaleRow(row, red, green, blue, y + 1);
    }
  }
  plane_.SetChanged(true);
}

uint8_t YColorPicker::GetPlaneX() const noexcept { return mode_ == kModeHue ? saturation_ : hue_; }

uint8_t YColorPicker::GetPlaneY() const noexcept { return mode_ == kModeValue ? saturation_ : value_; }

uint8_t YColorPicker::GetStripComponent() const noexcept {
  return mode_ == kModeHue ? hue_ : mode_ == kModeSaturation ? saturation_ : value_;
}

YColor YColorPicker::RingColorOver(YColor colour) noexcept {
  const uint32_t r = (colour >> 16) & 0xFFu, g = (colour >> 8) & 0xFFu, b = colour & 0xFFu;
  const bool light = ((r * 19595u + g * 38469u + b * 7471u) >> 23) != 0;
  return (colour & 0xFF000000u) | (light ? 0x000000u : 0xFFFFFFu);
}

void YColorPicker::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  minimum = {kContentWidth, kPlaneSize};
  preferred = minimum;
}

void YColorPicker::PaintContent(YDrawer& drawer) {
  // Everything stands on the client area's corner, so the marks stay over the colours they name
  // whatever frame the control has.
  const YRect& area = GetClientArea();
  const int32_t l = area.left, t = area.top;
  drawer.BitBlt(area, &plane_, YPoint{0, 0}, 255, kDrawCopy);
  const int32_t px = GetPlaneX(), row = kPlaneSize - 1 - GetPlaneY();
  drawer.Circle(YPoint{l + px, t + row}, kRingRadius, RingColorOver(plane_.Pixel(px, row)), kDrawAlphaBlend);
  const YRect stripArea{l + kPlaneSize + kStripGap, t, area.right, area.bottom};
  drawer.BitBlt(stripArea, &strip_, YPoint{0, 0}, 255, kDrawCopy);
  YLineStyle tick;
  drawer.GetColor(tick.colour, 1);
  tick.width = 1;
  tick.mode = kDrawAlphaBlend;
  const int32_t y = t + kPlaneSize - 1 - GetStripComponent();
  drawer.Line(YPoint{l + kPlaneSize + 8, y}, YPoint{l + kPlaneSize + 15, y}, tick);
  drawer.Line(YPoint{l + kPlaneSize + 40, y}, YPoint{l + kPlaneSize + 48, y}, tick);
}

int32_t YColorPicker::HandleEvent(YInputEvent& event) {
  if (event.kind != YInputEvent::kLeftPress && event.kind != YInputEvent::kMove) return YControl::HandleEvent(event);
  if (!HasFlag(YControlFlag::MousePressed)) return 1;
  const YPoint origin = GetWindowOrigin();
  const YRect& area = GetClientArea();
  Pick(event.x - origin.x - area.left, event.y - origin.y - area.top);
  return 1;
}

void YColorPicker::Pick(int32_t dx, int32_t dy) {
  const auto a = static_cast<uint8_t>(kFull - std::clamp(dy, 0, int32_t{kFull}));
  if (dx > kPlaneSize + kStripGap / 2 - 1) {
    (mode_ == kModeHue ? hue_ : mode_ == kModeSaturation ? saturation_ : value_) = a;
    RenderPlane();
  } else {
    const auto c = static_cast<uint8_t>(std::clamp(dx, 0, int32_t{kFull}));
    if (mode_ == kModeHue) {
      saturation_ = c;
      value_ = a;
    } else if (mode_ == kModeSaturation) {
      hue_ = c;
      value_ = a;
    } else {
      hue_ = c;
      saturation_ = a;
    }
    RenderStrip();
  }
  InvalidateSelf();
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}
