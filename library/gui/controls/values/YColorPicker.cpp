#include "gui/controls/values/YColorPicker.h"

#include <algorithm>

#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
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

// The identity ramp 0 .. 255 the varying component of a row is read from.
struct Ramp {
  uint8_t values[256];
  constexpr Ramp() : values() {
    for (int32_t i = 0; i < 256; ++i) values[i] = static_cast<uint8_t>(i);
  }
};
constexpr Ramp kRamp;

// The plane's rows hold one to six runs of one hue sector each; inside a run the conversion is
// ConvertHSVToRGB's arithmetic without the sector's branch. Saturation 0 needs no case either: p,
// q and t all come out as the value then.
template <uint32_t Sector, int32_t HueStep, int32_t SaturationStep, int32_t ValueStep>
void FillSectorRun(uint32_t* out, int32_t count, const uint8_t* hue, const uint8_t* saturation,
                   const uint8_t* value) noexcept {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t h = hue[i * HueStep], s = saturation[i * SaturationStep], v = value[i * ValueStep];
    const uint32_t f = (h * 6) & 255;
    const uint32_t p = ((v + 1) * (255 - s)) >> 8;
    const uint32_t q = ((v + 1) * (255 - (((s + 1) * f) >> 8))) >> 8;
    const uint32_t t = ((v + 1) * (255 - (((s + 1) * (255 - f)) >> 8))) >> 8;
    uint32_t r, g, b;
    if constexpr (Sector == 0) r = v, g = t, b = p;
    else if constexpr (Sector == 1) r = q, g = v, b = p;
    else if constexpr (Sector == 2) r = p, g = v, b = t;
    else if constexpr (Sector == 3) r = p, g = q, b = v;
    else if constexpr (Sector == 4) r = t, g = p, b = v;
    else r = v, g = p, b = q;
    out[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

// A row of 256 opaque pixels: column x gets the components with the varying one (hue, saturation
// or value, the one whose step is 1) equal to x.
template <int32_t HueStep, int32_t SaturationStep, int32_t ValueStep>
void FillHSVRow(uint32_t* out, const uint8_t* hue, const uint8_t* saturation, const uint8_t* value) noexcept {
  int32_t x = 0;
  while (x < 256) {
    const uint32_t sector = (uint32_t{hue[x * HueStep]} * 6) >> 8;
    int32_t end = x + 1;
    while (end < 256 && ((uint32_t{hue[end * HueStep]} * 6) >> 8) == sector) ++end;
    const int32_t n = end - x;
    uint32_t* o = out + x;
    const uint8_t* hh = hue + x * HueStep;
    const uint8_t* ss = saturation + x * SaturationStep;
    const uint8_t* vv = value + x * ValueStep;
    switch (sector) {
      case 0: FillSectorRun<0, HueStep, SaturationStep, ValueStep>(o, n, hh, ss, vv); break;
      case 1: FillSectorRun<1, HueStep, SaturationStep, ValueStep>(o, n, hh, ss, vv); break;
      case 2: FillSectorRun<2, HueStep, SaturationStep, ValueStep>(o, n, hh, ss, vv); break;
      case 3: FillSectorRun<3, HueStep, SaturationStep, ValueStep>(o, n, hh, ss, vv); break;
      case 4: FillSectorRun<4, HueStep, SaturationStep, ValueStep>(o, n, hh, ss, vv); break;
      default: FillSectorRun<5, HueStep, SaturationStep, ValueStep>(o, n, hh, ss, vv); break;
    }
    x = end;
  }
}

}  // namespace

YColorPicker::YColorPicker(YControl* parent, const YString& name) : YControl(parent, name) {
  plane_.SetSize(kPlaneSize, kPlaneSize);
  strip_.SetSize(kStripWidth, kPlaneSize);
  RenderStrip();
  RenderPlane();
}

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
    const uint8_t* ramp = kRamp.values;
    for (int32_t y = 0; y < kPlaneSize; ++y) {
      uint32_t* row = pixels + (kPlaneSize - 1 - y) * kPlaneSize;
      const uint8_t* fixedY = ramp + y;
      if (mode_ == kModeHue)
        FillHSVRow<0, 1, 0>(row, &hue_, ramp, fixedY);
      else if (mode_ == kModeSaturation)
        FillHSVRow<1, 0, 0>(row, ramp, &saturation_, fixedY);
      else
        FillHSVRow<1, 0, 0>(row, ramp, fixedY, &value_);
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
