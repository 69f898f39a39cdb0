// YStyleState::Paint: the one routine every textured painter ends in; and the outline alone, for marks
// laid over content.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YStyleShape.h"
#include "gui/style/YStyleColorization.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleState.h"

namespace {

// Recolouring costs a pass over every pixel, so each image keeps the copies it made for the
// backgrounds met most recently; a control seldom shows more than a few.
constexpr int32_t kKeptVariants = 32;

// The first image meant for a width x height rectangle, or null: a lone image is drawn whatever
// its least size, several are tried in the definition's order.
YStyleImageEntry* ChooseImage(const YStyleState& state, int64_t width, int64_t height) noexcept {
  const int32_t count = state.images.Count();
  if (count == 1) return state.images[0];
  for (int32_t i = 0; i < count; ++i) {
    YStyleImageEntry* entry = state.images[i];
    if (entry != nullptr && entry->settings.minw <= width && entry->settings.minh <= height) return entry;
  }
  return nullptr;
}

// entry's picture recoloured towards background, from its cache, most recently used first.
const YBitmap& VariantFor(YStyleImageEntry& entry, const YStyleColorization& colorization, YColor background) {
  YStyleImageVariantArray& variants = entry.variants;
  const int32_t key = static_cast<int32_t>(background);
  for (int32_t i = 0; i < variants.Count(); ++i) {
    YStyleImageVariant* variant = variants[i];
    if (variant == nullptr || variant->key != key) continue;
    YStyleImageVariant** slots = variants.Items();
    std::rotate(slots, slots + i, slots + i + 1);
    return variant->bitmap;
  }
  // Made whole before it joins the cache: a copy that fails leaves the cache as it was.
  auto made = std::make_unique<YStyleImageVariant>();
  made->key = key;
  made->bitmap = entry.bitmap;
  ColorizeBitmapByBackground(colorization, made->bitmap, background);
  if (variants.Count() >= kKeptVariants) {
    variants.Truncate(kKeptVariants, YKeep::Destroy);
    variants.SetCapacity(kKeptVariants);
  }
  variants.InsertAt(0, made.get());
  return made.release()->bitmap;
}

// The frame of a film strip of square frames for value: the strip's rows n w .. n w + w - 1 with
// n = rint((frames - 1) x value). A picture lower than it is wide is one frame, all of it.
YRect StripFrame(int32_t w, int32_t h, double value) noexcept {
  const int32_t frames = std::max(h / w, 1);
  double index = std::rint((frames - 1) * value);
  if (!(index >= 0.0)) index = 0.0;  // NaN too
  if (index > frames - 1) index = frames - 1;
  const int32_t n = static_cast<int32_t>(index);
  const int32_t frameHeight = std::min(w, h);
  return YRect{0, n * w, w - 1, n * w + frameHeight - 1};
}

void DrawImage(const YStyleState& state, YStyleImageEntry& entry, YDrawer& drawer, const YRect& rect, uint8_t opacity,
               YStyleImageFit fit, YColor background) {
  const YBitmap* bitmap = &entry.bitmap;
  if ((background >> 24) != 0 && state.colorization.backgroundAmount > 0) {
    bitmap = &VariantFor(entry, state.colorization, background);
  }
  const int32_t w = bitmap->Width(), h = bitmap->Height();
  if (w <= 0 || h <= 0) return;
  const uint8_t alpha = static_cast<uint8_t>(((uint32_t{state.shape.alpha} + 1) * opacity) >> 8);
  const YDrawMode mode = state.shape.op;
  const YRect full{0, 0, w - 1, h - 1};
  const YStyleImageSettings& settings = entry.settings;
  if (fit == YStyleImageFit::kFitted) {
    (void)FitImageInRect(drawer, rect, bitmap, full, 0, alpha, mode, YSize{-1, -1});
    return;
  }
  const double value = state.valueSource != nullptr ? *state.valueSource : 0.0;
  constexpr double kTurn = 2.0 * std::numbers::pi;
  if (state.rotation != 0) {
    drawer.RotatedBlt(rect, bitmap, full, static_cast<float>((2.0 * state.baseAngle - kTurn) * value), alpha, mode);
    return;
  }
  if (state.valueSource == nullptr) {
    (void)drawer.DrawResizableBitmap(rect, bitmap, full, settings.hcorner, settings.vcorner, settings.fill,
                                     settings.hfill, settings.vfill, alpha, mode, 1.0);
    return;
  }
  const YRect frame = StripFrame(w, h, value);
  if (state.hasArc == 0) {
    (void)drawer.DrawResizableBitmap(rect, bitmap, frame, settings.hcorner, settings.vcorner, settings.fill,
                                     settings.hfill, settings.vfill, alpha, mode, 1.0);
    return;
  }
  const double start = state.arcStartSource != nullptr ? *state.arcStartSource : 0.0;
  // A full arc is the whole frame: the plain stretch draws it without the arc's edge.
  if (start < 0.0001 && value > 0.9999) {
    drawer.StretchBlt(rect, bitmap, frame, alpha, mode);
    return;
  }
  const double span = kTurn - 2.0 * state.baseAngle;
  drawer.StretchBltArc(rect, bitmap, frame, state.baseAngle + start * span, state.baseAngle + value * span, alpha,
                       mode);
}

uint32_t ScaledAlpha(YColor colour, uint8_t opacity) noexcept { return (((colour >> 24) + 1) * opacity) >> 8; }

// The second colour of the fill: the colour's channels brought g steps of the largest one towards
// the middle (a bright colour darker, a dark one lighter), the colour's own alpha kept.
YColor GradientColour(YColor colour, int32_t g) noexcept {
  const int32_t red = (colour >> 16) & 255, green = (colour >> 8) & 255, blue = colour & 255;
  const int32_t v = std::max({red, green, blue});
  const int32_t t = v >= 128 ? std::max(v - g, 0) : std::min(v + g, 255);
  const YColor alpha = colour & 0xFF000000u;
  if (v == 0) return alpha | static_cast<YColor>(t) << 16 | static_cast<YColor>(t) << 8 | static_cast<YColor>(t);
  return alpha | static_cast<YColor>(red * t / v) << 16 | static_cast<YColor>(green * t / v) << 8 |
         static_cast<YColor>(blue * t / v);
}

// The shape's rectangle in rect: moved in by its borders and along by its offsets.
YRect ShapeRect(const YStyleShapeSettings& settings, const YRect& rect) noexcept {
  return YRect{rect.left + settings.rectangleBorderX + settings.rectangleOffsetX,
               rect.top + settings.rectangleBorderY + settings.rectangleOffsetY,
               rect.right - settings.rectangleBorderX + settings.rectangleOffsetX,
               rect.bottom - settings.rectangleBorderY + settings.rectangleOffsetY};
}

void DrawShape(const YStyleState& state, const YControl& control, YDrawer& drawer, const YRect& rect, uint8_t opacity) {
  const YStyleShapeSettings& settings = state.shape;
  if ((settings.color >> 24) == 0 && (settings.rectangleColor >> 24) == 0) return;
  YColor colour = 0, rectangleColour = 0;
  YStyleState::ColorizeByBackground(state, control, colour, rectangleColour);
  const uint32_t fillAlpha = ScaledAlpha(colour, opacity);
  const uint32_t outlineAlpha = ScaledAlpha(rectangleColour, opacity);
  YStyleShape shape;
  shape.fillColour = (colour & 0x00FFFFFFu) | fillAlpha << 24;
  shape.borderColour = (rectangleColour & 0x00FFFFFFu) | outlineAlpha << 24;
  // The gradient's far colour fades with the state's opacity like its near one: a disabled face
  // drawn at half opacity would otherwise turn solid towards its far edge.
  shape.secondFillColour =
      settings.gradient > 0 ? GradientColour(shape.fillColour, settings.gradient) : shape.fillColour;
  shape.rectangle = ShapeRect(settings, rect);
  shape.fillMode = shape.borderMode = settings.op;
  // Copy over a picture would punch a hole through it wherever the colour is not opaque.
  if (settings.op == kDrawCopy && state.images.Count() > 0) {
    shape.fillMode = fillAlpha == 255 ? kDrawCopy : kDrawAlphaBlend;
    shape.borderMode = outlineAlpha == 255 ? kDrawCopy : kDrawAlphaBlend;
  }
  shape.borderWidth = settings.lineWidth;
  shape.cornerSize = settings.cornerSize;
  shape.gradientType = settings.gradientType;
  shape.cornerType = settings.cornerType;
  drawer.DrawStyleShape(shape);
}

}  // namespace

void YStyleState::Paint(YStyleState& state, const YControl& control, YDrawer& drawer, const YRect& rect,
                        uint8_t opacity, YStyleImageFit fit) {
  const YColor background = control.GetBackgroundColor();
  const int64_t width = int64_t{rect.right} - rect.left + 1;
  const int64_t height = int64_t{rect.bottom} - rect.top + 1;
  if (YStyleImageEntry* entry = ChooseImage(state, width, height)) {
    DrawImage(state, *entry, drawer, rect, opacity, fit, background);
  }
  DrawShape(state, control, drawer, rect, opacity);
}

void YStyleState::PaintOutline(const YStyleState& state, const YControl& control, YDrawer& drawer, const YRect& rect,
                               uint8_t opacity) {
  const YStyleShapeSettings& settings = state.shape;
  if ((settings.rectangleColor >> 24) == 0 || settings.lineWidth < 1) return;
  YColor colour = 0, rectangleColour = 0;
  ColorizeByBackground(state, control, colour, rectangleColour);
  const uint32_t alpha = ScaledAlpha(rectangleColour, opacity);
  if (alpha == 0) return;
  YStyleShape shape;
  shape.fillColour = 0;
  shape.secondFillColour = 0;
  shape.borderColour = (rectangleColour & 0x00FFFFFFu) | alpha << 24;
  shape.rectangle = ShapeRect(settings, rect);
  // Laid over content the control painted already: the outline blends, it never punches through.
  shape.fillMode = shape.borderMode = settings.op == kDrawCopy ? kDrawAlphaBlend : settings.op;
  shape.borderWidth = settings.lineWidth;
  shape.cornerSize = settings.cornerSize;
  shape.gradientType = settings.gradientType;
  shape.cornerType = settings.cornerType;
  drawer.DrawStyleShape(shape);
}
