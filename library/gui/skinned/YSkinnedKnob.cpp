/*
 * Draws a value as layered pictures and keeps linked knobs repainting together. ReadLook loads the
 * image lists and settles frame count, frame height and filler positions, in an order where later
 * attributes build on earlier ones. Paint turns the value into a clip, a strip frame, an arc, a
 * rotation, a highlight and a text, laid one over the other. PaintStrip may rewrite the frame
 * count from the variant it draws. Follow joins knobs into a chain with at most one leader and one
 * follower each, along which repaints travel.
 */
#include "gui/skinned/YSkinnedKnob.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/containers/YStringArray.h"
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
#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

namespace {

// Each piece between commas as an optional '-' and decimal digits (anything else reads as 0).
void AppendPositions(const YString& text, std::vector<int32_t>& positions) {
  // "12,x,40" gives 12, 0 and 40: an unreadable piece still takes its place, so the later
  // positions keep their index.
  YStringArray pieces;
  text.Split(u',', pieces, YString());
  for (int32_t i = 0; i < pieces.Count(); ++i)
    positions.push_back(static_cast<int32_t>(ParseIntegerPrefix(pieces[i], INT32_MAX)));
}

// Maps 0..1 onto the indices of count entries: with 5 entries, 0.4 gives 1.6 and so index 2. The
// clamp catches positions outside 0..1. count must not be 0, as count - 1 would wrap; Paint calls
// this just for lists of two or more.
int32_t Index(double position, size_t count) noexcept {
  return std::clamp(SkinRound(position * static_cast<double>(count - 1)), 0, static_cast<int32_t>(count - 1));
}

}  // namespace

// The base angle is held in radians, though the default and the "baseangle" attribute are in
// degrees.
YSkinnedKnob::YSkinnedKnob(YControl* parent, const YString& name, YValueSettingBase* value)
    : YDragControl(parent, name, value, false), baseAngle_(kDefaultBaseAngleDegrees * std::numbers::pi / 180.0) {}

YSkinnedKnob::~YSkinnedKnob() {
  TraceTeardown("YSkinnedKnob");
  // Neighbours hold plain pointers to this knob, so both are cleared here. The chain is not closed
  // over the gap: the former follower is left without a leader.
  if (linkedPrevious_ != nullptr) linkedPrevious_->linkedNext_ = nullptr;
  if (linkedNext_ != nullptr) linkedNext_->linkedPrevious_ = nullptr;
}

// Makes this knob the follower of leader, or of nobody for null. Both ends of each link change
// together, because the destructor and the repaints rely on linkedNext_ and linkedPrevious_
// mirroring each other.
void YSkinnedKnob::Follow(YSkinnedKnob* leader) noexcept {
  // The old leader lets go first; following the same leader again is restored by the last line.
  if (linkedPrevious_ != nullptr) linkedPrevious_->linkedNext_ = nullptr;
  linkedPrevious_ = leader;
  if (leader == nullptr) return;
  // A leader followed by another knob hands it over: one follower each.
  if (leader->linkedNext_ != nullptr && leader->linkedNext_ != this) leader->linkedNext_->linkedPrevious_ = nullptr;
  leader->linkedNext_ = this;
}

void YSkinnedKnob::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  // Loading only reads the item.
  YColorAdjustment adjustment;
  adjustment.Store(YStoreContext{0, const_cast<YXMLItem*>(&element)});
  const YString noFolder;
  // Every list is loaded with the same colour adjustment, so the layers of one knob stay matched.
  const auto load = [&](YImageVariantList& list, const char* key) {
    LoadSkinImage(list, ReadTextAttribute(element, key), registry, adjustment, noFolder);
  };
  load(images_, "image");
  load(disabledImages_, "imagedisabled");
  // For the arc, rotated and highlight layers the disabled picture is looked up just when the
  // normal one is named.
  if (FindSkinAttribute(element, "imagearc") != nullptr) {
    load(arcImages_, "imagearc");
    load(arcDisabledImages_, "imagearcdisabled");
  }
  if (FindSkinAttribute(element, "imagerotated") != nullptr) {
    load(rotatedImages_, "imagerotated");
    load(rotatedDisabledImages_, "imagerotateddisabled");
  }
  if (FindSkinAttribute(element, "imagehighlight") != nullptr) {
    load(highlightImages_, "imagehighlight");
    load(highlightDisabledImages_, "imagehighlightdisabled");
  }

  const YXMLAttribute* angle = FindSkinAttribute(element, "baseangle");
  baseAngle_ = (angle != nullptr ? angle->GetValue().ToDouble() : kDefaultBaseAngleDegrees) * std::numbers::pi / 180.0;
  fillerInverted_ = static_cast<uint8_t>(ReadIntAttribute(element, "fillerinverted", 0));
  alwaysShowArc_ = static_cast<uint8_t>(ReadIntAttribute(element, "alwaysshowarc", 0));
  blend_ = static_cast<uint8_t>(ReadIntAttribute(element, "blend", 0));
  // Read even when no text is shown inside, because the image layers fade by this same value.
  textStyle_.disabledAlpha = ReadDisabledAlpha(element);
  bitmapAlpha_ = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));

  const bool hasCount = FindSkinAttribute(element, "count") != nullptr;
  if (hasCount) {
    // At least 1, since the frame height below is a division by this count.
    frameCount_ = std::max(1, ReadIntAttribute(element, "count", 1));
  } else {
    const bool partImages = arcImages_.Count() > 0 || rotatedImages_.Count() > 0 || highlightImages_.Count() > 0;
    // Without "count", a knob with any arc, rotated or highlight picture starts from a single
    // frame and a plain strip from two; "height" or square frames may still replace this.
    frameCount_ = partImages ? 1 : 2;
  }

  // The first filled list in this order gives the size that the frame arithmetic works from;
  // disabled lists are not considered.
  const YImageVariantList* reference = images_.Count() > 0          ? &images_
                                       : rotatedImages_.Count() > 0 ? &rotatedImages_
                                       : arcImages_.Count() > 0     ? &arcImages_
                                       : highlightImages_.Count() > 0 ? &highlightImages_
                                                                      : nullptr;
  const YSize imageSize = reference != nullptr ? LastVariantSize(*reference) : YSize{};
  const int32_t W = imageSize.width, H = imageSize.height;
  int32_t width = W;
  if (reference != nullptr) {
    const YXMLAttribute* height = FindSkinAttribute(element, "height");
    if (hasCount) {
      // The count wins over "height": 200 rows in 4 frames give 50 each. A picture with fewer rows
      // than frames gives 0, which leaves the height to "size" below.
      frameHeight_ = H / frameCount_;
    } else if (height != nullptr) {
      const int32_t h = height->GetValue().ToInt32();
      if (h <= 0) {
        // No frame height to divide by: the whole strip is the one frame.
        frameHeight_ = H;
        frameCount_ = 1;
      } else {
        // 120 rows at a height of 30 make 4 frames; at 50 a remainder of 20 is left and the look
        // is refused.
        if (H % h != 0)
          throw YException(YFormat("Incorrect image size {1} not vertically divisible by ImageHeight {0}.")
                               .AddInteger(h)
                               .AddPoint(YPoint{W, H})
                               .GetResult());
        frameHeight_ = h;
        frameCount_ = std::max(1, H / h);
      }
    } else if (squareFrames_ != 0) {
      // Each frame is as high as the strip is wide: 40 x 400 gives 10 frames of 40 rows.
      frameCount_ = std::max(1, W > 0 ? H / W : 1);
      // Tells PaintStrip to count the frames again from the variant it draws.
      framesFromVariant_ = 1;
      frameHeight_ = std::max(1, H / frameCount_);
    } else {
      // With neither "count" nor "height", the one or two frames chosen above share the strip: 60
      // rows in two frames give 30.
      frameHeight_ = std::max(1, H / frameCount_);
    }
  }

  if (FindSkinAttribute(element, "size") != nullptr) {
    // The width is taken from "size" in any case, the height only when no picture has settled one.
    const YPoint size = ReadPointAttribute(element, "size", {});
    width = size.x;
    if (frameHeight_ <= 0) frameHeight_ = size.y;
  }
  // Reached without a usable height when there is neither a picture nor a "size" that gives one; a
  // control of no height is refused.
  if (frameHeight_ <= 0) throw YException(YString("Height not available."));

  // Fillers: a strip of one frame uncovered up to a position picked by the value. The frame stays
  // the whole strip in every variant, so square frames are not recounted.
  const auto oneFrame = [&] {
    if (reference != nullptr) frameHeight_ = H;
    frameCount_ = 1;
    framesFromVariant_ = 0;
  };
  if (const YXMLAttribute* fillerX = FindSkinAttribute(element, "fillerx")) {
    AppendPositions(fillerX->GetValue().ToString(), fillerX_);
    oneFrame();
  }
  if (const YXMLAttribute* fillerY = FindSkinAttribute(element, "fillery")) {
    AppendPositions(fillerY->GetValue().ToString(), fillerY_);
    // The automatic fillers are alternatives: "autofillery" counts only without "fillery", and
    // "autofillerx" only when both give nothing. "fillerx" may be combined with a vertical filler.
    oneFrame();
  } else if (const int32_t autoY = ReadIntAttribute(element, "autofillery", 0); autoY != 0) {
    if (reference != nullptr) frameHeight_ = H;
    if (autoY == 2) {
      // Paint looks only at the list having a single entry, not at the 0 itself, and then moves
      // the edge continuously with the value.
      fillerY_.push_back(0);
    } else {
      // One position more than there are frames, falling from the full height to 0: a height of
      // 100 with 4 frames gives 100, 75, 50, 25, 0. This has to run before oneFrame() resets the
      // count. The 64-bit product cannot overflow.
      for (int32_t i = frameCount_; i >= 0; --i)
        fillerY_.push_back(static_cast<int32_t>(int64_t{frameHeight_} * i / frameCount_));
    }
    oneFrame();
  } else if (const int32_t autoX = ReadIntAttribute(element, "autofillerx", 0); autoX != 0) {
    if (reference != nullptr) frameHeight_ = H;
    if (autoX == 2) {
      fillerX_.push_back(0);
    } else {
      // The width comes from the main strip, not from the reference list. A width of 80 with 4
      // frames gives 0, 20, 40, 60, 80.
      const int32_t imagesWidth = LastVariantSize(images_).width;
      for (int32_t i = 0; i <= frameCount_; ++i)
        fillerX_.push_back(static_cast<int32_t>(int64_t{imagesWidth} * i / frameCount_));
    }
    oneFrame();
  }

  corner_ = ReadPointAttribute(element, "corner", corner_);

  unitsInside_ = static_cast<uint8_t>(ReadIntAttribute(element, "unitsinside", 0));
  if (unitsInside_ != 0) {
    unitsInsideWhenDragging_ = static_cast<uint8_t>(ReadIntAttribute(element, "unitsinsidewhendragging", 0));
    unitsInsideDepth_ = static_cast<uint8_t>(ReadIntAttribute(element, "unitsinsidedepthwhennotdragging", 255));
    unitsInsideColor_ = ReadColorAttribute(element, "unitsinsidecolor", 0xFFFFFFFF);
    unitsInsideBgColor_ = ReadColorAttribute(element, "unitsinsidebgcolor", 0);
    unitsInsideBorder_ = ReadPointAttribute(element, "unitsinsideborder", {0, 0});
    textStyle_.Load(element);
  }

  const YXMLAttribute* vertical = FindSkinAttribute(element, "verticaldragging");
  uint8_t flags = GetDragFlags();
  // Only an explicit 0 selects horizontal dragging; an absent attribute clears the flag. The other
  // drag flags are carried over unchanged.
  if (vertical != nullptr && vertical->GetValue().ToInt32() == 0) {
    flags |= kHorizontalDrag;
  } else {
    flags &= static_cast<uint8_t>(~kHorizontalDrag);
  }
  SetDragFlags(flags);

  // The control is the size of one frame, not of the whole strip.
  SetSize({width, frameHeight_});
}

// Disabled pictures alone do not count as a look, while a value text without any picture does.
// Without a look, Paint leaves the drawing to the drag control.
bool YSkinnedKnob::HasOwnLook() const noexcept {
  return images_.Count() > 0 || rotatedImages_.Count() > 0 || arcImages_.Count() > 0 ||
         highlightImages_.Count() > 0 || unitsInside_ != 0;
}

bool YSkinnedKnob::Paint(YDrawer& drawer) {
  if (!HasOwnLook()) return YDragControl::PaintFrame(drawer);
  const YSize size = GetSize();
  if (size.width < 1 || size.height < 1 || !IsShown()) return false;
  YValueSettingBase* value = GetValueObject();
  // Without a value object, as in a YSkinnedButton, or with usePaintState_ set, the value is just
  // 0 or 1 by one bit of the paint state, which picks the first or the last frame of a strip.
  const double v = value != nullptr && usePaintState_ == 0 ? GetPaintedValue(value->GetNormalizedQuantized())
                                                            : ((GetPaintState() & 8) != 0 ? 1.0 : 0.0);
  const double o = value != nullptr ? value->GetReferencePosition() : 0.0;
  const int32_t x1 = size.width - 1, y1 = size.height - 1;
  const YRect whole{0, 0, x1, y1};

  // Declared outside the block so that the clip lasts until the method returns: it bounds every
  // layer and the value text too.
  std::optional<YDrawerClipGuard> clip;
  if (!fillerX_.empty() || !fillerY_.empty()) {
    YRect reveal = whole;
    if (!fillerX_.empty()) {
      const bool single = fillerX_.size() == 1;
      const double p = single ? x1 : fillerX_[Index(v, fillerX_.size())];
      const int32_t px = SkinRound(p * (single ? 1.0 - v : lookScale_.x));
      (fillerInverted_ != 0 ? reveal.left : reveal.right) = px;
    }
    if (!fillerY_.empty()) {
      // A single entry gives an edge running from y1 up to 0: with y1 = 99 and v = 0.25 the top is
      // 74, leaving rows 74 to 99. It is already in control pixels, so just the listed positions
      // are multiplied by the look's scale.
      const bool single = fillerY_.size() == 1;
      const double p = single ? y1 : fillerY_[Index(v, fillerY_.size())];
      const int32_t py = SkinRound(p * (single ? 1.0 - v : lookScale_.y));
      (fillerInverted_ != 0 ? reveal.bottom : reveal.top) = py;
    }
    // Nothing is uncovered, for example a top of 100 in a control whose last row is 99. The value
    // text is left out as well.
    if (reveal.right < reveal.left || reveal.bottom < reveal.top) return false;
    clip.emplace(drawer, reveal);
    if (clip->IsEmpty()) return false;
  }

  const bool enabled = IsEnabled();
  const uint8_t disabledAlpha = textStyle_.disabledAlpha;
  const auto imageAlpha = [this](uint32_t opacity) {
    return static_cast<uint8_t>((opacity * (uint32_t{bitmapAlpha_} + 1)) >> 8);
  };

  if (images_.Count() > 0) PaintStrip(drawer, v);

  const double pi = std::numbers::pi;
  if (arcImages_.Count() > 0) {
    const YSkinImages chosen = ChooseSkinImages(arcImages_, arcDisabledImages_, enabled, disabledAlpha);
    if (const YBitmap* picture = SelectImageVariant(*chosen.list, size.width, YHalfVariant::Allow)) {
      // The base angle is left free at both ends: at 30 degrees the arc covers 300, so a reference
      // of 0.5 and a value of 1 give an arc from 180 to 330.
      const double span = 2.0 * pi - 2.0 * baseAngle_;
      double from = span * o + baseAngle_, to = span * v + baseAngle_;
      if (alwaysShowArc_ != 0) {
        // A zero-length arc still shows: a quarter turn spread over the width to each side.
        const double d = (pi / 2.0) / size.width;
        const double low = std::min(from, to), high = std::max(from, to);
        from = low - d;
        to = high + d;
      }
      drawer.StretchBltArc(whole, picture, {0, 0, picture->Width() - 1, picture->Height() - 1}, from, to,
                           imageAlpha(chosen.opacity), kDrawAlphaBlend);
    }
  }

  if (rotatedImages_.Count() > 0) {
    const YSkinImages chosen = ChooseSkinImages(rotatedImages_, rotatedDisabledImages_, enabled, disabledAlpha);
    if (const YBitmap* picture = SelectImageVariant(*chosen.list, size.width, YHalfVariant::Allow)) {
      // The turn is measured from the picture as drawn, which therefore shows the value 0. With a
      // base angle of 30 degrees, a value of 1 turns it by -300 degrees.
      drawer.RotatedBlt(whole, picture, {0, 0, picture->Width() - 1, picture->Height() - 1},
                        static_cast<float>((2.0 * baseAngle_ - 2.0 * pi) * v), imageAlpha(chosen.opacity),
                        kDrawAlphaBlend);
    }
  }

  // The highlight spans the stretch between reference and value, so it is left out when the two
  // practically coincide.
  if (highlightImages_.Count() > 0 && std::fabs(o - v) >= 0.001) {
    const YSkinImages chosen = ChooseSkinImages(highlightImages_, highlightDisabledImages_, enabled, disabledAlpha);
    const bool noCorner = corner_.x == 0 && corner_.y == 0;
    if (const YBitmap* picture =
            SelectImageVariant(*chosen.list, size.width, noCorner ? YHalfVariant::Allow : YHalfVariant::Refuse)) {
      const int32_t vw = picture->Width(), vh = picture->Height();
      const double lo = std::min(v, o), hi = std::max(v, o);
      YRect source, target;
      // A picture wider than high is uncovered from left to right, any other, a square one
      // included, from the bottom up. Source and target are cut at the same fractions, so each
      // part of the picture keeps its place: with y1 = 99, a reference of 0 and a value of 0.25,
      // the target is rows 74 to 99.
      if (vh < vw) {
        source = {SkinRound(lo * (vw - 1)), 0, SkinRound(hi * (vw - 1)), vh - 1};
        target = {SkinRound(lo * x1), 0, SkinRound(hi * x1), y1};
      } else {
        source = {0, vh - 1 - SkinRound(hi * (vh - 1)), vw - 1, vh - 1 - SkinRound(lo * (vh - 1))};
        target = {0, y1 - SkinRound(hi * y1), x1, y1 - SkinRound(lo * y1)};
      }
      drawer.DrawResizableBitmap(target, picture, source, corner_.x, corner_.y, 0, 0, 0, imageAlpha(chosen.opacity),
                                 kDrawAlphaBlend, lookScale_.x);
    }
  }

  // Drawn last so that the text lies over the pictures.
  PaintValueText(drawer);
  return false;
}

// Draws the strip's frame for v, or with blend_ two neighbouring frames mixed by the fraction
// between them.
void YSkinnedKnob::PaintStrip(YDrawer& drawer, double v) {
  const YSkinImages chosen = ChooseSkinImages(images_, disabledImages_, IsEnabled(), textStyle_.disabledAlpha);
  const YSize size = GetSize();
  YBitmap* picture = SelectImageVariant(*chosen.list, size.width,
                                        corner_.x == 0 && corner_.y == 0 ? YHalfVariant::Allow : YHalfVariant::Refuse);
  if (picture == nullptr) return;
  const int32_t vw = picture->Width(), vh = picture->Height();
  int32_t n = frameCount_;
  // Size variants may differ in proportions, so the count follows the picture actually drawn and
  // is stored for later use.
  if (framesFromVariant_ != 0) {
    n = std::max(1, vw > 0 ? vh / vw : 1);
    frameCount_ = n;
  }
  const int32_t fh = vh / std::max(1, n);
  // With 5 frames and v = 0.6 this is 2.4: frame 2 without blending, else frame 2 with frame 3
  // over it.
  const double pos = (n - 1) * v;
  const YRect whole{0, 0, size.width - 1, size.height - 1};
  const uint32_t opacity = chosen.opacity;
  const auto frame = [&](int32_t k, uint8_t alpha) {
    drawer.DrawResizableBitmap(whole, picture, {0, k * fh, vw - 1, k * fh + fh - 1}, corner_.x, corner_.y, 0, 0, 0,
                               alpha, kDrawAlphaBlend, lookScale_.x);
  };
  const auto alpha = static_cast<uint8_t>((opacity * (uint32_t{bitmapAlpha_} + 1)) >> 8);
  if (blend_ == 0 || n < 2) {
    frame(std::clamp(SkinRound(pos), 0, n - 1), alpha);
    return;
  }
  // Stops at n - 2 so that frame k + 1 exists. At v = 1 with 5 frames, k is 3 and the fraction
  // 255, which lays the last frame on at full strength.
  const int32_t k = std::clamp(static_cast<int32_t>(std::trunc(pos)), 0, n - 2);
  frame(k, alpha);
  const uint32_t fraction = static_cast<uint32_t>(SkinRound((pos - k) * 255.0)) & 255u;
  // The upper frame's alpha is the fraction weighted by both opacities; for 2.4 at full opacity it
  // is 102.
  frame(k + 1, static_cast<uint8_t>(((uint32_t{bitmapAlpha_} + 1) * ((fraction * (opacity + 1)) >> 8)) >> 8));
}

void YSkinnedKnob::PaintValueText(YDrawer& drawer) {
  if (unitsInside_ == 0) return;
  // A follower treats its leader's drag as its own, so its text can appear while the leader is
  // being turned.
  const bool dragging = IsDragging() || (linkedPrevious_ != nullptr && linkedPrevious_->IsDragging());
  if (unitsInsideWhenDragging_ != 0 && !dragging) return;
  YString text;
  // A separate value source takes precedence over the knob's own value object.
  if (valueSource_ != nullptr) {
    text = valueSource_->GetValueText();
  } else if (const YValueSettingBase* value = GetValueObject()) {
    text = value->GetText();
  }
  if (text.IsEmpty()) return;
  textStyle_.UpdateFont(lookScale_, StyleFallbackFont(*this));
  // A drag shows text and box at their full colour alpha; otherwise both are weighted by the
  // depth.
  const uint32_t depth = dragging ? 255 : unitsInsideDepth_;
  uint8_t textAlpha = WeightAlpha(unitsInsideColor_ >> 24, depth);
  uint8_t boxAlpha = WeightAlpha(unitsInsideBgColor_ >> 24, depth);
  if (!IsEnabled()) {
    // The weights multiply: an alpha of 255 at depth 128 gives 128, and a disabled alpha of 30
    // then brings it to 15.
    textAlpha = WeightAlpha(textAlpha, textStyle_.disabledAlpha);
    boxAlpha = WeightAlpha(boxAlpha, textStyle_.disabledAlpha);
  }
  const YSize size = GetSize();
  const int32_t sx = SkinRound(textStyle_.shift.x * lookScale_.x), sy = SkinRound(textStyle_.shift.y * lookScale_.y);
  const int32_t bx = SkinRound(unitsInsideBorder_.x * lookScale_.x);
  const int32_t by = SkinRound(unitsInsideBorder_.y * lookScale_.y);
  // The shift moves the box, the border narrows it from both sides: a width of 60 with shift 2 and
  // border 5 runs from 7 to 56.
  const YRect box{sx + bx, sy + by, size.width - 1 + sx - bx, size.height - 1 + sy - by};
  if (boxAlpha != 0)
    drawer.FillRectangle(box, (unitsInsideBgColor_ & 0x00FFFFFFu) | (uint32_t{boxAlpha} << 24), kDrawAlphaBlend);
  if (textAlpha != 0) {
    YRect area = box;
    YDrawer::AlignedTextOut(drawer, &textStyle_.font, area, textStyle_.TransformText(text), textStyle_.alignment,
                            (unitsInsideColor_ & 0x00FFFFFFu) | (uint32_t{textAlpha} << 24), kDrawAlphaBlend);
  }
}

void YSkinnedKnob::EndDrag() {
  // Asked before the base method ends the drag. Text here and in the follower may depend on the
  // drag state, so the whole window is repainted, or just this knob when it has no window.
  if (IsDragging()) {
    YControl* window = GetWindow();
    (window != nullptr ? window : static_cast<YControl*>(this))->InvalidateSelf();
  }
  YDragControl::EndDrag();
}

void YSkinnedKnob::InvalidateSelf() {
  // A chain that leads back to a knob already reached in this repaint ends there.
  if (invalidating_ != 0) return;
  // In a loop of two knobs the call returns to the first one, finds its flag set and stops,
  // instead of recursing without end.
  YFollowerRepaintGuard guard(invalidating_);
  YControl::InvalidateSelf();
  if (linkedNext_ != nullptr) linkedNext_->InvalidateSelf();
}

void YSkinnedKnob::Actualise() {
  YDragControl::Actualise();
  // The follower is only repainted; its own Actualise is not called.
  if (linkedNext_ != nullptr) linkedNext_->InvalidateSelf();
}
