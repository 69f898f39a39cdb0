/*
 * Reads a slider's look and paints it in layers: background colour, track, value fill, highlighted
 * track, shadow and thumb. ReadLook loads the images before it settles the size, since a slider
 * without an explicit size takes it from them. Paint then works from the control's size, the look
 * scale and the current value, with PaintTrack handing back the scale that places the fill and
 * GetThumbRect placing the thumb. Sliders can also be linked into a chain in which a repaint of
 * one carries on to its followers.
 */
#include "gui/skinned/YSkinnedSlider.h"

#include <algorithm>
#include <cmath>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YTeardownTrace.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "gui/skinned/YTextStyle.h"
#include "model/parameters/YSetting.h"

namespace {

// Replaces the alpha byte and keeps the other three.
YColor SliderColor(YColor colour, uint8_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (uint32_t{alpha} << 24); }

// a x b / c in 64 bits, 0 for a zero divisor (a list whose header gave no size).
int32_t SliderScaled(int32_t a, int32_t b, int32_t c) noexcept {
  // The product is formed before the division, so the ratio is not lost to rounding; the result is
  // truncated.
  return c != 0 ? static_cast<int32_t>(int64_t{a} * b / c) : 0;
}

}  // namespace

YSkinnedSlider::YSkinnedSlider(YControl* parent, const YString& name, YValueSettingBase* value)
    : YDragControl(parent, name, value, false) {}

// Both neighbours drop their pointers to this slider, so neither is left with a dangling one. They
// are not joined to each other: the chain splits here.
YSkinnedSlider::~YSkinnedSlider() {
  TraceTeardown("YSkinnedSlider");
  if (linkedPrevious_ != nullptr) linkedPrevious_->linkedNext_ = nullptr;
  if (linkedNext_ != nullptr) linkedNext_->linkedPrevious_ = nullptr;
}

// Keeps the two links in step: if a leader's next is this slider, this slider's previous is that
// leader. When B follows A and C then calls Follow(A), A points to C and B has no leader. Null
// only detaches.
void YSkinnedSlider::Follow(YSkinnedSlider* leader) noexcept {
  if (linkedPrevious_ != nullptr) linkedPrevious_->linkedNext_ = nullptr;
  linkedPrevious_ = leader;
  if (leader == nullptr) return;
  // A leader followed by another slider hands it over: one follower each.
  if (leader->linkedNext_ != nullptr && leader->linkedNext_ != this) leader->linkedNext_->linkedPrevious_ = nullptr;
  leader->linkedNext_ = this;
}

// Repaints run from leader to follower and not back, so a change in a follower leaves its leader
// alone.
void YSkinnedSlider::InvalidateSelf() {
  // A chain that leads back to a slider already reached in this repaint ends there.
  if (invalidating_ != 0) return;
  YFollowerRepaintGuard guard(invalidating_);
  YControl::InvalidateSelf();
  if (linkedNext_ != nullptr) linkedNext_->InvalidateSelf();
}

void YSkinnedSlider::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  // Children "colorize" and "colorizebg" adjust the foreground and the track apart (a missing one
  // keeps the defaults); without either, the element's own keys adjust both alike. Loading only
  // reads the item.
  YColorAdjustment foreground, background;
  const YXMLItem* colorize = element.FindSubitem(YString("colorize"));
  const YXMLItem* colorizeBg = element.FindSubitem(YString("colorizebg"));
  if (colorize != nullptr || colorizeBg != nullptr) {
    if (colorize != nullptr) foreground.Store(YStoreContext{0, const_cast<YXMLItem*>(colorize)});
    if (colorizeBg != nullptr) background.Store(YStoreContext{0, const_cast<YXMLItem*>(colorizeBg)});
  } else {
    foreground.Store(YStoreContext{0, const_cast<YXMLItem*>(&element)});
    background = foreground;
  }
  // With alpha 0 the stored colours become the defaults for "color" and "colorbg" below, and Paint
  // skips a fill whose alpha is 0. A look that names no colour therefore fills nothing, while the
  // other colour bytes survive.
  color_ &= 0x00FFFFFFu;
  backgroundColor_ &= 0x00FFFFFFu;

  const bool hasSize = FindSkinAttribute(element, "size") != nullptr;
  YPoint size = hasSize ? ReadPointAttribute(element, "size", {}) : YPoint{};
  const YXMLAttribute* vertical = FindSkinAttribute(element, "vertical");
  // Without "vertical" the shape decides: 20 x 100 is vertical, 100 x 20 horizontal, and a square
  // counts as vertical.
  vertical_ = vertical != nullptr ? static_cast<uint8_t>(vertical->GetValue().ToInt32()) : (size.y >= size.x ? 1 : 0);

  const YString noFolder;
  const auto load = [&](YImageVariantList& list, const char* key, const YColorAdjustment& adjustment) {
    LoadSkinImage(list, ReadTextAttribute(element, key), registry, adjustment, noFolder);
  };
  load(images_, "image", foreground);
  load(disabledImages_, "imagedisabled", foreground);
  load(shadowImages_, "imageshadow", foreground);
  load(shadowDisabledImages_, "imageshadowdisabled", foreground);
  load(backgroundImages_, "imagebg", background);
  load(backgroundDisabledImages_, "imagebgdisabled", background);
  // The highlight is a lit copy of the track, so it takes the track's colour adjustment and not
  // the thumb's.
  load(highlightImages_, "imagehighlight", background);
  load(highlightDisabledImages_, "imagehighlightdisabled", background);

  // The track's geometry means nothing without a track.
  if (backgroundImages_.Count() > 0 || highlightImages_.Count() > 0) {
    bgSmaller_ = ReadPointAttribute(element, "bgsmaller", {0, 0});
    bgShift_ = ReadPointAttribute(element, "bgshift", {0, 0});
    bgCorner_ = ReadPointAttribute(element, "bgcorner", {0, 0});
    border_ = ReadIntAttribute(element, "border", 0);
    start_ = ReadIntAttribute(element, "start", 0);
    if (highlightImages_.Count() > 0) highlightAlpha_ = ReadByteAttribute(element, "highlightalpha", 255);
  }

  subpixel_ = ReadByteAttribute(element, "subpixel", 1);
  shadowAlpha_ = ReadByteAttribute(element, "shadowalpha", kDefaultShadowAlpha);
  disabledAlpha_ = ReadDisabledAlpha(element);
  bitmapAlpha_ = ReadByteAttribute(element, "bitmapalpha", 255);
  bitmapAlphaBg_ = ReadByteAttribute(element, "bitmapalphabg", 255);
  color_ = ReadColorAttribute(element, "color", color_);
  backgroundColor_ = ReadColorAttribute(element, "colorbg", backgroundColor_);

  // Valid only after the loads above; both the path's centring and the derived size depend on it.
  const YSize thumb = LastVariantSize(images_);
  if (hasSize) {
    // The path is read only with an explicit size: the points are in its pixels.
    if (FindSkinAttribute(element, "pos0") != nullptr) {
      usePath_ = 1;
      const char* keys[3] = {"pos0", "pos1", "pos2"};
      for (int i = 0; i < 3; ++i) {
        const YPoint p = ScanIntPair(ReadTextAttribute(element, keys[i]));
        pathPoints_[i] = {static_cast<double>(p.x), static_cast<double>(p.y)};
      }
      // The path points mark the thumb's centre, so GetThumbRect subtracts this half size. The
      // division is in integers: a thumb 31 wide gives 15.
      thumbHalfSize_ = {static_cast<double>(thumb.width / 2), static_cast<double>(thumb.height / 2)};
    }
  } else {
    // With no size given there is no shape to judge by, so vertical is the default. The size then
    // comes from the track image if there is one; otherwise the thumb gives the width of a
    // vertical slider or the height of a horizontal one, and the element gives the length.
    vertical_ = vertical != nullptr ? static_cast<uint8_t>(vertical->GetValue().ToInt32()) : 1;
    if (images_.Count() == 0) throw YException(YString("Slider requires size if there are no images."));
    if (backgroundImages_.Count() > 0) {
      const YSize track = LastVariantSize(backgroundImages_);
      size = {track.width, track.height};
    } else if (vertical_ != 0) {
      // Only read, never added: the required attribute throws when it is missing.
      const int32_t height = const_cast<YXMLItem&>(element).GetRequiredAttribute(YHashedName(YString("height"))).ToInt32();
      size = {thumb.width, height};
    } else {
      size = {static_cast<int32_t>(ParseIntegerPrefix(ReadTextAttribute(element, "width"), INT32_MAX)), thumb.height};
    }
  }

  const YXMLAttribute* verticalDragging = FindSkinAttribute(element, "verticaldragging");
  uint8_t flags = GetDragFlags();
  // Only an explicit 0 turns horizontal dragging on; a missing attribute clears the flag. The
  // remaining drag flags pass through.
  if (verticalDragging != nullptr && verticalDragging->GetValue().ToInt32() == 0) {
    flags |= kHorizontalDrag;
  } else {
    flags &= static_cast<uint8_t>(~kHorizontalDrag);
  }
  SetDragFlags(flags);

  // Set last because the branches above may have derived the size from the images.
  SetSize({size.x, size.y});
}

// Works in scaled control pixels and keeps the moving coordinate fractional, which lets PaintThumb
// draw between pixels. Without a value the thumb rests at the position for 0.
YRectF YSkinnedSlider::GetThumbRect() {
  const YValueSettingBase* value = GetValueObject();
  const double v = value != nullptr ? value->GetNormalizedQuantized() : 0.0;
  const YSize image = LastVariantSize(images_);
  const double sx = lookScale_.x, sy = lookScale_.y;
  if (usePath_ != 0) {
    // The path has two straight legs, each covering half of the value range. At v = 0.75, t is 1.5
    // and the centre lies midway between the second and third points; at t = 1 both formulas give
    // the second point, so the thumb does not jump.
    const double t = 2.0 * v;
    const YPointF* p = pathPoints_;
    YPointF c;
    if (t > 1.0) {
      c = {p[1].x * (2.0 - t) + p[2].x * (t - 1.0), p[1].y * (2.0 - t) + p[2].y * (t - 1.0)};
    } else {
      c = {p[0].x * (1.0 - t) + p[1].x * t, p[0].y * (1.0 - t) + p[1].y * t};
    }
    const double x = (c.x - thumbHalfSize_.x) * sx, y = (c.y - thumbHalfSize_.y) * sy;
    return {x, y, x + SkinRound(image.width * sx), y + SkinRound(image.height * sy)};
  }
  const YSize size = GetSize();
  const int32_t W = size.width, H = size.height;
  if (vertical_ != 0) {
    const int32_t b = SkinRound(border_ * sy);
    // The thumb fills the slider's width and keeps its image's proportions: an image of 20 x 30 in
    // a width of 40 gives a height d of 60.
    const int32_t d = SliderScaled(W, image.height, image.width);
    // The value grows upwards and the edges are inclusive. With H = 200, d = 60 and b = 10, v = 0
    // covers rows 130 to 189 and v = 1 covers rows 10 to 69, leaving the border of 10 free at both
    // ends.
    const double bottom = (H - 1) - (v * (H - d - 2 * b) + b);
    return {0.0, bottom + 1 - d, static_cast<double>(W - 1), bottom};
  }
  const int32_t b = SkinRound(border_ * sx);
  const int32_t d = SliderScaled(H, image.width, image.height);
  // The same layout from left to right: with W = 200, d = 40 and b = 10, the left edge travels
  // from 10 to 150.
  const double left = b + v * (W - d - 2 * b);
  return {left, 0.0, left + d - 1, static_cast<double>(H - 1)};
}

// Draws one track picture, plain or lit, and returns the scale for lengths given in the last
// variant's pixels. Paint uses that to scale the start offset like the track's borders. With no
// picture to draw the result is 1.
double YSkinnedSlider::PaintTrack(YDrawer& drawer, const YRect& track, YImageVariantList& normal,
                                  YImageVariantList& disabled, bool enabled, uint32_t weight, bool lit) {
  const YSkinImages chosen = ChooseSkinImages(normal, disabled, enabled, disabledAlpha_);
  const YSize last = LastVariantSize(normal);
  const double sx = lookScale_.x;
  // A track with fixed borders takes the variant drawn at the look's scale, so that its borders
  // keep their size; a plain stretched one the variant for the control's width.
  const YBitmap* picture = bgCorner_.x != 0
                               ? SelectImageVariant(*chosen.list, SkinRound(last.width * sx), YHalfVariant::Refuse)
                               : SelectImageVariant(*chosen.list, GetSize().width, YHalfVariant::Allow);
  if (picture == nullptr) return 1.0;
  const int32_t vw = picture->Width(), vh = picture->Height();
  // Converts between the chosen variant and the last one, in whose pixels the corners are given.
  // If the last is 100 wide and the chosen one 200, f is 0.5: a corner of 10 becomes 20 in the
  // picture, and a look scale of 2 is passed on as 1. Dividing the reported scale by f undoes the
  // conversion.
  const double f = static_cast<double>(std::max(last.width, 1)) / std::max(vw, 1);
  // Adding 1 before the shift makes 255 a neutral factor: opacity 255 with weight 128 gives 256 *
  // 128 >> 8 = 128. The weight applies to the lit copy alone.
  const uint32_t a = lit ? ((chosen.opacity + 1) * weight) >> 8 : chosen.opacity;
  const auto opacity = static_cast<uint8_t>(((uint32_t{bitmapAlphaBg_} + 1) * a) >> 8);
  const double reported =
      drawer.DrawResizableBitmap(track, picture, {0, 0, vw - 1, vh - 1}, SliderScaled(bgCorner_.x, vw, last.width),
                                 SliderScaled(bgCorner_.y, vh, last.height), 0, 0, 0, opacity, kDrawAlphaBlend, sx * f);
  return reported / f;
}

bool YSkinnedSlider::Paint(YDrawer& drawer) {
  const YSize size = GetSize();
  const int32_t W = size.width, H = size.height;
  if (W < 1 || H < 1 || !IsShown()) return false;
  const YValueSettingBase* value = GetValueObject();
  const double v = value != nullptr ? value->GetNormalizedQuantized() : 0.5;
  const double o = value != nullptr ? value->GetReferencePosition() : 0.0;
  // The fill spans from the reference position to the value, whichever is larger, so a value below
  // its reference fills the other way.
  const double lo = std::min(v, o), hi = std::max(v, o);
  const bool enabled = IsEnabled();
  const uint8_t A = enabled ? 255 : disabledAlpha_;
  const double sx = lookScale_.x, sy = lookScale_.y;

  if ((backgroundColor_ >> 24) != 0)
    drawer.FillRectangle({0, 0, W - 1, H - 1}, SliderColor(backgroundColor_, WeightAlpha(backgroundColor_ >> 24, A)),
                         kDrawAlphaBlend);

  const int32_t smx = SkinRound(bgSmaller_.x * sx), smy = SkinRound(bgSmaller_.y * sy);
  const int32_t shx = SkinRound(bgShift_.x * sx), shy = SkinRound(bgShift_.y * sy);
  // The inset is taken from both sides and the shift moves the whole track. For W = 100, an inset
  // of 4 and a shift of 2, the track runs from 6 to 97.
  const YRect track{shx + smx, shy + smy, W - 1 + shx - smx, H - 1 + shy - smy};
  // Stays 1 when there is no background track, leaving the start offset unscaled.
  double g = 1.0;
  if (backgroundImages_.Count() > 0)
    g = PaintTrack(drawer, track, backgroundImages_, backgroundDisabledImages_, enabled, 255, false);

  const int32_t s = SkinRound(start_ * g);
  YRect fill;
  // The offset s is kept free at both ends and a vertical fill is measured up from the bottom. For
  // a track from 0 to 120 with s = 10, L is 100, and the range 0.25 to 0.75 fills rows 35 to 85.
  if (vertical_ != 0) {
    const int32_t L = track.bottom - track.top - 2 * s;
    fill = {track.left, track.bottom - s - SkinRound(hi * L), track.right, track.bottom - s - SkinRound(lo * L)};
  } else {
    const int32_t L = track.right - track.left - 2 * s;
    fill = {track.left + s + SkinRound(lo * L), track.top, track.left + s + SkinRound(hi * L), track.bottom};
  }
  if ((color_ >> 24) != 0)
    drawer.FillRectangle(fill, SliderColor(color_, WeightAlpha(color_ >> 24, A)), kDrawAlphaBlend);

  // The lit copy shows only between the origin and the value: cut by the clip, not by the image.
  if (highlightImages_.Count() > 0 && std::fabs(o - v) >= 0.001) {
    // The guard lives only inside this block, so it has ended before the thumb is painted. The
    // whole track rectangle is passed again so that the lit picture lines up with the plain one
    // beneath it.
    YDrawerClipGuard clip(drawer, fill);
    if (!clip.IsEmpty())
      (void)PaintTrack(drawer, track, highlightImages_, highlightDisabledImages_, enabled, highlightAlpha_, true);
  }

  if (images_.Count() > 0) PaintThumb(drawer, enabled);
  return false;
}

// The shadow goes first, beneath the thumb, and both are stretched over the same rectangle, so a
// shadow image has to carry its own offset.
void YSkinnedSlider::PaintThumb(YDrawer& drawer, bool enabled) {
  const YRectF r = GetThumbRect();
  const int32_t tw = SkinRound(r.right - r.left);
  const auto blit = [&](YBitmap* picture, uint8_t alpha) {
    if (picture == nullptr) return;
    const YRect source{0, 0, picture->Width() - 1, picture->Height() - 1};
    // Without subpixel drawing each edge is rounded by itself, so the thumb moves in whole pixels.
    if (subpixel_ != 0) {
      drawer.StretchBltF(r.left, r.top, r.right, r.bottom, picture, source, alpha, kDrawAlphaBlend);
    } else {
      drawer.StretchBlt({SkinRound(r.left), SkinRound(r.top), SkinRound(r.right), SkinRound(r.bottom)}, picture,
                        source, alpha, kDrawAlphaBlend);
    }
  };
  // The range 1 to 256 lets an alpha of 255 leave the opacity unchanged after the shift by 8.
  const uint32_t bitmapWeight = uint32_t{bitmapAlpha_} + 1;
  if (shadowImages_.Count() > 0) {
    const YSkinImages chosen = ChooseSkinImages(shadowImages_, shadowDisabledImages_, enabled, disabledAlpha_);
    // The shadow's own alpha is applied on top of the enabled or disabled opacity; at full opacity
    // the result is exactly shadowAlpha_.
    const uint32_t a = ((chosen.opacity + 1) * shadowAlpha_) >> 8;
    blit(SelectImageVariant(*chosen.list, tw, YHalfVariant::Allow), static_cast<uint8_t>((bitmapWeight * a) >> 8));
  }
  // The thumb makes its own choice between normal and disabled pictures, independent of the
  // shadow's, so either may have a disabled image without the other.
  const YSkinImages chosen = ChooseSkinImages(images_, disabledImages_, enabled, disabledAlpha_);
  blit(SelectImageVariant(*chosen.list, tw, YHalfVariant::Allow),
       static_cast<uint8_t>((chosen.opacity * bitmapWeight) >> 8));
}
