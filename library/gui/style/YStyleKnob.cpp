/*
 * Loads, paints and measures the look of a knob. Loading points the states of the picture, centre
 * picture and arc at two fields of the look itself, the value and the arc's origin; painting
 * stores the control's numbers there before it paints those sets, which is how one look can serve
 * several controls in turn. The look must therefore stay at its address while its sets are in use.
 * Measuring takes the same caption lock and follows the same font and capitals rules as painting,
 * so that the size found suits the text drawn.
 */
#include "gui/style/YStyleKnob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/font/YFont.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/style/YStyle.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/style/YStyleAttributes.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr uint8_t kKnobCentredText = kTextAlignSingleLine | kTextAlignVCenter | kTextAlignCenter;  // 25
constexpr uint8_t kKnobLeftText = kTextAlignSingleLine | kTextAlignVCenter;                        // 24
constexpr int32_t kKnobLeastValueButtonWidth = 60;

// Only the low byte counts: 256 reads as 0 and -1 as 255, while other nonzero values up to 255
// switch the flag on.
uint8_t KnobReadFlag(const YXMLItem& element, const char* key, int32_t fallback) {
  return static_cast<uint8_t>(ReadStyleInteger(element, key, fallback) & 0xFF);
}
YXMLItem* KnobChild(const YXMLItem& element, const char* name) {
  return element.FindSubitem(YString::FromStaticText(name));
}

// The sources are addresses inside look, but the base angle is copied, so it must be read before
// this runs. Arc states never rotate: their rotation is forced to 0.
void KnobWireValue(YStyleStateSet& set, YStyleKnob& look, bool arc, uint8_t rotation) noexcept {
  for (YStyleState& state : set.states) {
    state.valueSource = &look.value;
    state.arcStartSource = &look.arcOrigin;
    state.hasArc = arc ? 1 : 0;
    state.rotation = arc ? 0 : rotation;
    state.baseAngle = look.baseAngle;
  }
}

// Every image of the normal state at the style's size, from its native size when oversampled.
void KnobScaleNormalImages(YStyleStateSet& set, const YStyle& style) {
  YStyleState& normal = set.states[YStyleStateSet::kNormal];
  for (int32_t i = 0; i < normal.images.Count(); ++i) {
    YStyleImageEntry& entry = *normal.images[i];
    const int32_t os = std::max(entry.settings.oversampling, 1);
    // Oversampling is divided out before scaling: a bitmap 128 wide with oversampling 2 becomes
    // ScaleX(64), which is 128 again at 200 %. The entry's oversampling and the state's
    // firstImageSize are left as loaded, because PaintStyleKnob divides one by the other and
    // scales the result itself.
    const YSize size{style.ScaleX(entry.bitmap.Width() / os), style.ScaleY(entry.bitmap.Height() / os)};
    // A picture that was missing stays empty rather than becoming a sized blank.
    if (entry.bitmap.Width() <= 0 || entry.bitmap.Height() <= 0 || size.width <= 0 || size.height <= 0) continue;
    entry.bitmap.Resize(size, 1);
    // The variants were made from the bitmap at its former size, so they are dropped along with
    // it.
    entry.variants.Clear(YKeep::Destroy, YFreeStorage::Yes);
  }
}

// The value's normalized position and the origin its arc starts from; 0 and 0 without a value.
double KnobValue(const YKnob& control) {
  const YValueSettingBase* value = control.GetValueObject();
  // The limit keeps a value beyond its range from carrying the pointer past the ends of its
  // travel.
  return value != nullptr ? std::clamp(value->GetNormalized(), 0.0, 1.0) : 0.0;
}

// Clears a control flag for a scope, so that the style's font does not turn a text into capitals.
class YKnobFlagClear {
 public:
  // The flag's earlier value is remembered, not assumed to be set, so leaving the scope brings
  // back exactly what the control had, on an early return too. With clear false the flag is not
  // touched at either end.
  YKnobFlagClear(YControl& control, YControlFlag flag, bool clear) noexcept
      : control_(control), flag_(flag), was_(control.HasFlag(flag)), clear_(clear) {
    if (clear_) control_.SetFlag(flag_, false);
  }
  ~YKnobFlagClear() {
    if (clear_) control_.SetFlag(flag_, was_);
  }
  YKnobFlagClear(const YKnobFlagClear&) = delete;
  YKnobFlagClear& operator=(const YKnobFlagClear&) = delete;

 private:
  YControl& control_;
  YControlFlag flag_;
  bool was_;
  bool clear_;
};

void KnobRecolour(const YStyleColorization& record, YColor& colour, YColor background, const YStyle& style) noexcept {
  // The background decides the tint only when the record asks for it and there is a background to
  // see; a fully transparent one falls through to the main colours.
  if (record.backgroundAmount > 0 && (background >> 24) != 0)
    ColorizeColorByBackground(record, colour, false, background);
  else
    record.ApplyMainColors(colour, false, style);
}

}  // namespace

void ResetStyleKnob(YStyleKnob& look) noexcept {
  look.image.Reset();
  look.centerImage.Reset();
  look.selector.Reset();
  look.valueButton.Reset();
}

// Only a missing attribute gives the fallback. An empty or unknown name gives 0, so a rotator's
// label font is 4 without the attribute but 0 with an empty one.
int32_t ReadStyleFontIndex(const YXMLItem& element, const YString& key, int32_t fallback) {
  const YXMLAttribute* attribute = element.FindAttribute(YHashedName(key));
  if (attribute == nullptr) return fallback;
  const YString text = attribute->GetValue().ToString();
  if (text.IsEmpty()) return 0;
  return std::max(gFontKeywords.Find(text), 0);
}

// Brings each oversampled image to its plain size together with the lengths measured in its
// pixels: with oversampling 2, a 128 by 128 bitmap with corners of 6 becomes 64 by 64 with corners
// of 3.
void DownscaleOversampledImages(YStyleState& state) {
  for (int32_t i = 0; i < state.images.Count(); ++i) {
    YStyleImageEntry& entry = *state.images[i];
    const int32_t os = entry.settings.oversampling;
    if (os <= 1) continue;
    const YSize size{entry.bitmap.Width() / os, entry.bitmap.Height() / os};
    if (size.width > 0 && size.height > 0) entry.bitmap.Resize(size, 1);
    entry.variants.Clear(YKeep::Destroy, YFreeStorage::Yes);
    entry.settings.hcorner /= os;
    entry.settings.vcorner /= os;
    entry.settings.minw /= os;
    entry.settings.minh /= os;
    // Marks the entry as done: a second call skips it, and the frame side PaintStyleKnob computes
    // stays the same because firstImageSize shrinks by the same factor.
    entry.settings.oversampling = 1;
    // The state records the size of its first image only, so the later ones must not divide it
    // again.
    if (i == 0) state.firstImageSize = {state.firstImageSize.width / os, state.firstImageSize.height / os};
  }
}

void LoadStyleKnob(YStyleKnob& look, YXMLItem& element, YStyle& style, bool rotator) {
  // 1. The sets and switches, in the element's reading order.
  if (YXMLItem* image = KnobChild(element, "image")) LoadStyleStateSet(look.image, *image, style, kStyleScaleNone);
  // Cleared first and set only once the set has been loaded, so an element that asks for a centre
  // image without supplying one keeps painting the ordinary picture.
  look.hasCenterImage = 0;
  if (ReadStyleInteger(element, "hascenterimage", 0) != 0) {
    if (YXMLItem* centre = KnobChild(element, "imagecenter")) {
      LoadStyleStateSet(look.centerImage, *centre, style, kStyleScaleNone);
      look.hasCenterImage = 1;
    }
  }
  if (YXMLItem* selector = KnobChild(element, "selector")) LoadStyleStateSet(look.selector, *selector, style, kStyleScaleNone);
  (void)ReadStyleInteger(element, "enabled", 0);  // the style loader's concern: whether an in-context look replaces the plain one
  look.hasArc = KnobReadFlag(element, "hasarc", 0);
  if (look.hasArc != 0)
    LoadStyleStateSet(look.arc, element.GetSubitem(YString::FromStaticText("imagearc")), style, kStyleScaleAll);
  look.hasBackground = KnobReadFlag(element, "hasbackground", 0);
  if (look.hasBackground != 0)
    LoadStyleStateSet(look.background, element.GetSubitem(YString::FromStaticText("imagebackground")), style,
                      kStyleScaleAll);
  // Must come before the wiring below, which copies the angle into each state.
  look.baseAngle = ReadStyleNumber(element, "baseangle", std::numbers::pi / 4.0);
  look.selectorRatio = ReadStyleNumber(element, "selectorratio", 0.5);
  look.enableValueButton = KnobReadFlag(element, "enablevaluebutton", 0);
  look.enablePointer = KnobReadFlag(element, "enablepointer", 0);
  look.enableMultiImage = KnobReadFlag(element, "enablemultiimage", 0);
  const uint8_t rotation = KnobReadFlag(element, "enablerotation", 0);

  // 2. The value wiring.
  look.value = 0.0;
  look.arcOrigin = 0.0;
  KnobWireValue(look.image, look, false, rotation);
  if (look.hasCenterImage != 0) KnobWireValue(look.centerImage, look, false, rotation);
  if (look.hasArc != 0) KnobWireValue(look.arc, look, true, 0);

  // 3. Sizes. Several image sizes stay oversampled above 100 %, to be stretched when painted.
  const int32_t percent = style.ScaleX(100);
  // With several image sizes, the oversampled pixels are given up only at 100 % or less, where
  // they add no detail. Otherwise the images are resized once here, and at exactly 100 % they stay
  // as loaded.
  if (look.enableMultiImage != 0) {
    if (percent <= 100) {
      DownscaleOversampledImages(look.image.states[YStyleStateSet::kNormal]);
      if (look.hasCenterImage != 0) DownscaleOversampledImages(look.centerImage.states[YStyleStateSet::kNormal]);
    }
  } else if (percent != 100) {
    KnobScaleNormalImages(look.image, style);
    if (look.hasCenterImage != 0) KnobScaleNormalImages(look.centerImage, style);
  }

  // 4. The texts.
  look.centerText = KnobReadFlag(element, "centertext", 1);
  look.upperCaseName = KnobReadFlag(element, "uppercasename", 1);
  look.valueButtonOffsetX = ReadStyleInteger(element, "valuebuttonoffsetx", 0);
  look.valueButtonOffsetY = ReadStyleInteger(element, "valuebuttonoffsety", 0);
  look.fontLabel = ReadStyleFontIndex(element, YString::FromStaticText("fontlabel"), rotator ? 4 : 1);
  look.fontUnits = ReadStyleFontIndex(element, YString::FromStaticText("fontunits"), 0);
  // Both readings start from the same untouched defaults, so what the label sets does not leak
  // into the units.
  const YStyleColorization start;
  LoadStyleColorization(look.label, element, start, YString::FromStaticText("label"));
  LoadStyleColorization(look.units, element, start, YString::FromStaticText("units"));
  look.valueAlpha = ReadStyleInteger(element, "valuealpha", 255);
  look.valueLightness = ReadStyleInteger(element, "valuelightness", 0);

  // 5. The value button, wide enough for a value text.
  if (look.enableValueButton != 0) {
    LoadStyleStateSet(look.valueButton, element.GetSubitem(YString::FromStaticText("valuebutton")), style,
                      kStyleScaleOversampled);
    YStyleState& normal = look.valueButton.states[YStyleStateSet::kNormal];
    if (normal.images.Count() > 0) {
      int32_t& minw = normal.images[0]->settings.minw;
      // The least width applies before scaling, so it grows with the style: at 150 % a width of 40
      // is raised to 60 and becomes 90, and one of 80 becomes 120.
      minw = style.ScaleX(std::max(minw, kKnobLeastValueButtonWidth));
    }
    // The shape gets the same floor, outside the image check, so a button drawn without images is
    // wide enough too.
    normal.shape.width = style.ScaleX(std::max(normal.shape.width, kKnobLeastValueButtonWidth));
  }
}

YColor StyleKnobLabelColor(const YStyleKnob& look, YColor text, YColor background, const YStyle& style) noexcept {
  KnobRecolour(look.label, text, background, style);
  return text;
}

YColor StyleKnobValueColor(const YStyleKnob& look, YColor text, YColor background, const YStyle& style) noexcept {
  // The text's own alpha is scaled by valueAlpha: 255 with 128 gives 256 * 128 >> 8 = 128. The
  // limits catch settings below 0 or above 255.
  int32_t alpha = std::clamp(((static_cast<int32_t>(text >> 24) + 1) * look.valueAlpha) >> 8, 0, 255);
  YColor colour = (text & 0x00FFFFFFu) | (static_cast<YColor>(alpha) << 24);
  if (look.valueLightness != 0) {
    uint8_t hue = 0, saturation = 0, value = 0;
    ConvertRGBToHSV(colour, hue, saturation, value);
    // Limited before the cast to a byte: 200 lightened by 80 stays at 255 instead of wrapping
    // round to 24.
    ConvertHSVToRGB(colour, hue, saturation, static_cast<uint8_t>(std::clamp(value + look.valueLightness, 0, 255)));
  }
  // The value text is always fainter than the label: 255 becomes 180 and 128 becomes 90. Alpha is
  // kept in its own variable and put back here, so the trip through HSV cannot lose it.
  alpha = (alpha * 180 + 180) >> 8;
  colour = (colour & 0x00FFFFFFu) | (static_cast<YColor>(alpha) << 24);
  KnobRecolour(look.units, colour, background, style);
  return colour;
}

void PaintStyleKnob(YStyleKnob& look, YStyle& style, YDrawer& drawer, YKnob& control, uint8_t flags) {
  using Set = YStyleStateSet;
  // 1, 2. The value and the size.
  const double v = KnobValue(control);
  YSize size = control.GetSize();
  // A collapsed knob is laid out at its collapsed height, but keeps its present width when that is
  // the larger.
  if (control.IsCollapsed()) size = {std::max(size.width, control.GetCollapsedSize().width), control.GetCollapsedSize().height};

  // 3. Square frames of the strip.
  int32_t fw = 0, fh = 0;
  const YStyleState& normal = look.image.states[Set::kNormal];
  if (normal.images.Count() > 0) {
    const int32_t os = std::max(normal.images[0]->settings.oversampling, 1);
    // The frame's side is taken from the strip's width alone, so frames must be square: a strip
    // 128 wide with oversampling 2 has frames of 64. Without an image both sides stay 0 and the
    // knob's box is empty.
    fw = fh = normal.firstImageSize.width / os;
  }
  // The side on screen, 128 for a frame of 64 at 200 %. A knob taller than the control gets a
  // negative top and sticks out above and below.
  const int32_t b = style.ScaleY(fh);
  const int32_t l = (size.height - b) / 2;
  const int32_t bottom = l + b - 1;
  const int32_t centreY = (l + bottom) / 2;

  // 4. The value button beside the knob, or the knob centred.
  YRect box;
  if (look.enableValueButton != 0) {
    box = {0, l, b - 1, bottom};
    const int32_t mv = style.ScaleY(look.valueButton.states[Set::kNormal].shape.height);
    const int32_t top = centreY + look.valueButtonOffsetY - mv / 2;
    // The button reaches from the knob's last column, moved by the offset, to the control's right
    // edge, so its width follows the control. It is painted before the knob, which therefore
    // covers it where they overlap.
    const YRect button{b - 1 + look.valueButtonOffsetX, top, size.width - 1, top + mv - 1};
    look.valueButton.Paint(control, drawer, button, flags, YStyleImageFit::kResizable);
  } else {
    const int32_t k = (size.width - b) / 2;
    box = {k, l, k + b - 1, bottom};
  }

  // 5. The background.
  if (look.hasBackground != 0) look.background.Paint(control, drawer, box, flags, YStyleImageFit::kResizable);

  // 6. The frame fitted into the box.
  const int32_t boxWidth = box.right - box.left + 1;
  // One divisor for both sides keeps the frame's proportions, and the conditions rule out a
  // division by zero. For a frame of 64 in a box of 128 it is 0.5, giving 128. From here on fh and
  // fw are screen pixels, which the pointer's orbit relies on.
  if (fh != 0 && b > 0 && boxWidth > 0 && fw != 0) {
    const double r = std::max(static_cast<double>(fh) / b, static_cast<double>(fw) / boxWidth);
    fh = static_cast<int32_t>(std::trunc(fh / r));
    fw = static_cast<int32_t>(std::trunc(fw / r));
  }

  // 7, 8. The frame, or the centre picture for a value whose origin is the middle.
  look.value = v;
  // Halving can land one pixel too high: with l = 12 and a height of 128 the centre is 75, and 75
  // - 64 = 11 would lie above the box.
  const int32_t top = std::max(centreY - fh / 2, l);
  const YRect imageRect{box.left, top, box.right, top + fh - 1};
  const YValueSettingBase* value = control.GetValueObject();
  const double s = value != nullptr ? value->GetReferencePosition() : 0.0;
  look.arcOrigin = s;
  // Compared with a tolerance because the position is a floating-point number. A control without a
  // value has origin 0 and so uses the ordinary picture.
  if (look.hasCenterImage != 0 && std::fabs(s - 0.5) < 0.00001)
    look.centerImage.Paint(control, drawer, imageRect, flags, YStyleImageFit::kResizable);
  else
    look.image.Paint(control, drawer, imageRect, flags, YStyleImageFit::kResizable);

  // 9. The arc from the origin to the value.
  if (look.hasArc != 0) look.arc.Paint(control, drawer, imageRect, flags, YStyleImageFit::kResizable);

  // 10. The pointer orbiting the centre: from the lower left through the top to the lower right.
  if (look.enablePointer != 0) {
    // With a base angle of 45 degrees the sweep is 270: v = 0 gives -45 (lower left), 0.5 gives 90
    // (top) and 1 gives 225 (lower right). The signs are turned below because y grows downwards
    // and the angle starts from the left.
    const double u = look.baseAngle - std::numbers::pi / 2 + (2 * std::numbers::pi - 2 * look.baseAngle) * v;
    const YSize pointer = look.selector.states[Set::kNormal].firstImageSize;
    const int32_t cx = (box.left + box.right) / 2;
    // The orbit is an ellipse inside the fitted frame, shrunk by the ratio: at the top of a
    // 128-pixel frame with ratio 0.5, dy is -32.
    const int32_t dx = static_cast<int32_t>(std::rint(std::trunc(-std::cos(u) * (fw / 2.0)) * look.selectorRatio));
    const int32_t dy = static_cast<int32_t>(std::rint(std::trunc(-std::sin(u) * (fh / 2.0)) * look.selectorRatio));
    const int32_t left = cx - pointer.width / 2 + dx;
    const int32_t pointerTop = centreY - pointer.height / 2 + dy;
    const YRect at{left, pointerTop, left + pointer.width - 1, pointerTop + pointer.height - 1};
    // A selector without a picture has no size, so there is nothing to place.
    if (!at.IsEmpty()) look.selector.Paint(control, drawer, at, flags, YStyleImageFit::kResizable);
  }

  // 11. The name above and the value text below the middle of the client area.
  control.UpdateFromValue();
  const YRect client = control.GetClientArea();
  // Held until the function returns, because the label and caption are used through references
  // into the control.
  YScopedLock hold(control.GetCaptionLock());
  const YCaptionRef& caption = control.GetCaptionRef();
  // A border set explicitly on the caption wins over the style's metric, and the one margin serves
  // both texts.
  const int32_t g = !caption.IsNull() && (caption.Get().GetFlags() & kCaptionExplicitBorderX) != 0
                        ? caption.Get().GetBorderX(drawer)
                        : style.GetMetric(2);
  const YColor background = control.GetBackgroundColor();
  const YColor text = style.GetColor(1, &control, flags);
  const uint8_t alignment = look.centerText != 0 ? kKnobCentredText : kKnobLeftText;
  const int32_t middle = (client.top + client.bottom) / 2;
  {
    // The inner scope ends before the value text is drawn, so the flag is back in place when the
    // next guard remembers it.
    const YKnobFlagClear lower(control, YControlFlag::UpperCaseText, look.upperCaseName == 0);
    const YCaptionRef& name = control.GetLabelRef();
    if (!name.IsNull() && !name.Get().GetText().IsEmpty()) {
      YRect area{client.left + g, client.top, client.right - g, middle};
      YDrawer::AlignedTextOut(drawer, style.GetFont(look.fontLabel, &control), area, name.Get().GetText(), alignment,
                              StyleKnobLabelColor(look, text, background, style), kDrawAlphaBlend);
    }
  }
  if (caption.IsNull() || caption.Get().GetText().IsEmpty()) return;
  // Capitals are switched off for the value text whatever the look says, since they would change
  // units such as "ms".
  const YKnobFlagClear lower(control, YControlFlag::UpperCaseText, true);
  YRect area{client.left + g, middle, client.right - g, client.bottom};
  const YColor colour = StyleKnobValueColor(look, text, background, style);
  YFont* font = style.GetFont(look.fontUnits, &control);
  // Only the knob option lets the text run past its half of the client area; otherwise it is
  // clipped there, and an empty clip skips the drawing.
  if ((control.GetKnobOptions() & YKnob::kOptionKnob) != 0) {
    YDrawer::AlignedTextOut(drawer, font, area, caption.Get().GetText(), alignment, colour, kDrawAlphaBlend);
    return;
  }
  YDrawerClipGuard clip(drawer, area);
  if (clip.IsEmpty()) return;
  YDrawer::AlignedTextOut(drawer, font, area, caption.Get().GetText(), alignment, colour, kDrawAlphaBlend);
}

// The sizes passed in are only ever raised, so the caller must set a starting size; without a
// style they stay untouched.
void MeasureStyleKnobText(const YStyleKnob& look, YKnob& control, int32_t& width, int32_t& height) {
  YStyle* style = control.GetStyle();
  if (style == nullptr) return;
  YScopedLock hold(control.GetCaptionLock());
  YMeasuringDrawer measuring(control);
  (void)measuring.Get();
  const auto raise = [&](const YFont* font, const YString& text) {
    if (font == nullptr || text.IsEmpty()) return;
    const YSize size = font->MeasureText(text);
    width = std::max(width, size.width);
    height = std::max(height, size.height);
  };
  // The value text counts only where PaintStyleKnob draws it unclipped. This guard is gone before
  // the one for the name is made, so that one sees the control's real flag.
  if ((control.GetKnobOptions() & YKnob::kOptionKnob) != 0) {
    const YCaptionRef& caption = control.GetCaptionRef();
    const YKnobFlagClear lower(control, YControlFlag::UpperCaseText, true);
    if (!caption.IsNull()) raise(style->GetFont(look.fontUnits, &control), caption.Get().GetText());
  }
  // The name is measured under the same capitals rule it is painted with, as capitals usually take
  // more room.
  const YKnobFlagClear lower(control, YControlFlag::UpperCaseText, look.upperCaseName == 0);
  const YCaptionRef& name = control.GetLabelRef();
  if (name.IsNull()) return;
  raise(style->GetFont(look.fontLabel, &control), name.Get().GetText());
}

// ---- the textured style's knob hook ----

void YTexturedStyle::GetKnobTextSize(YKnob& knob, int32_t& width, int32_t& height) {
  // Starts from zero because the measuring only raises the two sizes.
  width = 0;
  height = 0;
  MeasureStyleKnobText(GetKnobLookOf(knob), knob, width, height);
}
