#include "gui/skinned/YSkinnedMenu.h"

#include <algorithm>
#include <cmath>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr uint8_t kMenuModifierKeys = kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift;
constexpr int32_t kMenuKeyEnter = 13, kMenuKeyUp = 38, kMenuKeyDown = 40;
constexpr int32_t kMenuCursorArrow = 0, kMenuCursorHand = 4;

uint8_t MenuFlag(const YXMLItem& element, const char* key) { return ReadByteAttribute(element, key, 0); }

// index mod count, taken into 0 ... count - 1 (count above 0).
int32_t WrapEntry(int32_t index, int32_t count) noexcept {
  const int32_t r = index % count;
  return r < 0 ? r + count : r;
}

}  // namespace

void YSkinnedMenu::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  textStyle_.Load(element);
  // Reading never writes the item.
  YXMLItem& item = const_cast<YXMLItem&>(element);
  YColorAdjustment adjustment;
  adjustment.Store(YStoreContext{0, &item});
  const YString noFolder;
  LoadSkinImage(images_, ReadTextAttribute(element, "image"), registry, adjustment, noFolder);
  LoadSkinImage(disabledImages_, ReadTextAttribute(element, "imagedisabled"), registry, adjustment, noFolder);

  if (images_.Count() == 0) {
    const YPoint size = ScanIntPair(item.GetRequiredAttribute(YHashedName(YString("size"))).ToString());
    SetSize({size.x, size.y});
  } else {
    SetSize(LastVariantSize(images_));
  }

  backgroundColor_ = ReadColorAttribute(element, "colorbg", backgroundColor_);
  corner_ = ReadPointAttribute(element, "corner", corner_);
  contentCorner_ = ReadPointAttribute(element, "contentcorner", contentCorner_);

  arrowZoneWidth_ = ReadIntAttribute(element, "arrowwidth", 0);
  arrowZoneHeight_ = ReadIntAttribute(element, "arrowheight", 0);
  disabledAlpha_ = ReadDisabledAlpha(element);
  bitmapAlpha_ = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
  showArrows_ = MenuFlag(element, "showarrows");
  clickSwitch_ = MenuFlag(element, "clickswitch");
  hideCategory_ = MenuFlag(element, "hidecategory");
  if (showArrows_ != 0) {
    arrowColor_ = ReadColorAttribute(element, "arrowcolor", 0);
    arrowFillColor_ = ReadColorAttribute(element, "arrowfillcolor", 0);
    arrowX_ = ReadIntAttribute(element, "arrowx", 0);
    arrowW_ = ReadIntAttribute(element, "arroww", 0);
    arrowH_ = ReadIntAttribute(element, "arrowh", 0);
  }

  const YXMLAttribute* resize = FindSkinAttribute(element, "resize");
  resize_ = resize != nullptr ? resize->GetValue().ToDouble() : 1.0;
}

// ---- painting ----

bool YSkinnedMenu::Paint(YDrawer& drawer) {
  const YSize size = GetSize();
  const int32_t w = size.width, h = size.height;
  if (w < 1 || h < 1 || !IsShown()) return false;
  const bool enabled = IsEnabled();
  const uint8_t a = enabled ? 255 : disabledAlpha_;

  if ((backgroundColor_ >> 24) != 0) {
    const uint8_t alpha = WeightAlpha(backgroundColor_ >> 24, a);
    drawer.FillRectangle({0, 0, w - 1, h - 1}, (backgroundColor_ & 0x00FFFFFFu) | (uint32_t{alpha} << 24),
                         kDrawAlphaBlend);
  }
  PaintBackground(drawer, a);

  const YValueSettingBase* value = GetValueObject();
  if (value == nullptr) return false;
  paintText_ = value->GetValueText();
  if (paintText_.IsEmpty()) return false;
  if (hideCategory_ != 0) {
    static const YString kCategorySeparator(" # ");
    const int32_t at = paintText_.FindNoCase(kCategorySeparator);
    if (at >= 0) paintText_.Remove(0, at + kCategorySeparator.Length());
  }
  textStyle_.TransformText(paintText_);
  textStyle_.UpdateFont(lookScale_, StyleFallbackFont(*this));

  const int32_t ci = SkinRound(contentCorner_.x * lookScale_.x * resize_);
  const int32_t hx = SkinRound(textStyle_.shift.x * lookScale_.x), hy = SkinRound(textStyle_.shift.y * lookScale_.y);
  YRect box{hx + ci, hy, w - 1 + hx - ci, h - 1 + hy};
  const uint32_t textAlpha = textStyle_.color >> 24;
  const uint32_t alpha = enabled ? textAlpha : WeightAlpha(textAlpha, disabledAlpha_);
  YDrawer::AlignedTextOut(drawer, &textStyle_.font, box, paintText_, textStyle_.alignment,
                          (textStyle_.color & 0x00FFFFFFu) | (alpha << 24), kDrawAlphaBlend);

  if (showArrows_ != 0) PaintArrows(drawer, a);
  return false;
}

void YSkinnedMenu::PaintBackground(YDrawer& drawer, uint8_t a) {
  if (images_.Count() == 0) return;
  const YSize size = GetSize();
  const double r = resize_ * lookScale_.x;
  YImageVariantList* list = &images_;
  uint32_t opacity = 255;
  if (a != 255) {
    if (disabledImages_.Count() > 0) {
      list = &disabledImages_;
    } else {
      opacity = a;
    }
  }
  const YSize last = LastVariantSize(images_);
  const int32_t W = last.width, H = last.height;
  // A fixed border is drawn from a variant at least as large as the scaled border needs; without
  // one the width alone picks it.
  const YBitmap* picture = corner_.x != 0 ? SelectImageVariant(*list, SkinRound(W * r), YHalfVariant::Refuse)
                                          : SelectImageVariant(*list, size.width, YHalfVariant::Allow);
  if (picture == nullptr) return;
  const int32_t vw = picture->Width(), vh = picture->Height();
  // The corner is written in pixels of the largest variant: scaled to the one drawn.
  const int32_t cornerX = W > 0 ? static_cast<int32_t>(int64_t{corner_.x} * vw / W) : 0;
  const int32_t cornerY = H > 0 ? static_cast<int32_t>(int64_t{corner_.y} * vh / H) : 0;
  const double scale = r * std::max(W, 1) / std::max(vw, 1);
  (void)drawer.DrawResizableBitmap({0, 0, size.width - 1, size.height - 1}, picture, {0, 0, vw - 1, vh - 1}, cornerX,
                                   cornerY, 0, 0, 0, WeightAlpha(bitmapAlpha_, opacity), kDrawAlphaBlend, scale);
}

void YSkinnedMenu::PaintArrows(YDrawer& drawer, uint8_t a) {
  const uint8_t fa = WeightAlpha(arrowFillColor_ >> 24, a);
  const uint8_t oa = WeightAlpha(arrowColor_ >> 24, a);
  if (fa == 0 && oa == 0) return;
  const YSize size = GetSize();
  const int32_t ax = SkinRound(arrowX_ * lookScale_.x), aw = SkinRound(arrowW_ * lookScale_.x);
  const int32_t ah = SkinRound(arrowH_ * lookScale_.y);
  const int32_t cy = (size.height - 1) / 2;
  const int32_t right = size.width - 1;
  const YPoint triangles[2][3] = {
      {{ax, cy}, {ax + aw, cy - ah}, {ax + aw, cy + ah}},
      {{right - ax, cy}, {right - ax - aw, cy - ah}, {right - ax - aw, cy + ah}},
  };
  const YColor fill = (arrowFillColor_ & 0x00FFFFFFu) | (uint32_t{fa} << 24);
  const YLineStyle pen{(arrowColor_ & 0x00FFFFFFu) | (uint32_t{oa} << 24), 1, kDrawAlphaBlend};
  for (const auto& t : triangles) {
    if (fa != 0) drawer.FillTriangle(t[0], t[1], t[2], fill, kDrawAlphaBlend);
    if (oa != 0) {
      drawer.Line(t[0], t[1], pen);
      drawer.Line(t[1], t[2], pen);
      drawer.Line(t[2], t[0], pen);
    }
  }
}

// ---- input ----

int32_t YSkinnedMenu::EntryCount() const noexcept {
  const YValueSettingBase* value = GetValueObject();
  return value != nullptr ? std::max(value->GetIndexCount(), 0) : 0;
}

int32_t YSkinnedMenu::CurrentEntry() const noexcept {
  const int32_t n = EntryCount();
  if (n < 2) return 1;
  return SkinRound((n - 1) * GetValueObject()->GetNormalized()) + 1;
}

int32_t YSkinnedMenu::ZoneAt(YPoint point) const noexcept {
  const YSize size = GetSize();
  if (arrowZoneHeight_ > 0) {
    const int32_t zh = SkinRound(arrowZoneHeight_ * lookScale_.y);
    const int32_t d = size.height - point.y;
    if (zh <= 0) return 0;
    if (d < zh) return -1;
    if (d > size.height - zh) return 1;
    return 0;
  }
  const int32_t zw = SkinRound(arrowZoneWidth_ * lookScale_.x);
  if (zw <= 0) return 0;
  if (point.x < zw) return -1;
  if (point.x > size.width - zw) return 1;
  return 0;
}

void YSkinnedMenu::StepAndNotify(int32_t n) {
  YValueSettingBase* value = GetValueObject();
  if (value == nullptr || n == 0 || !value->Step(n, 0)) return;
  Actualise();
  ExecuteOnChange(*this);
}

int32_t YSkinnedMenu::HandleEvent(YInputEvent& event) {
  YValueSettingBase* value = GetValueObject();
  const bool modifiers = (event.modifiers & kMenuModifierKeys) != 0;
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftDoubleClick: {
      if (modifiers || value == nullptr) break;
      if (clickSwitch_ != 0) {
        const int32_t n = EntryCount();
        // No entry to go to: (i mod 0) has no answer, and an empty list has nothing to change.
        if (n == 0) return 1;
        if (value->SetIndex(WrapEntry(CurrentEntry(), n))) Actualise();
        ExecuteOnChange(*this);
        return 1;
      }
      const int32_t zone = ZoneAt(point);
      if (zone == 0) {
        ShowValueChooser();
        return 1;
      }
      if (value->Step(zone, 0)) Actualise();
      ExecuteOnChange(*this);
      return 1;
    }
    case YInputEvent::kRightPress:
      if (clickSwitch_ != 0 && value != nullptr) {
        const int32_t n = EntryCount();
        if (n == 0) return 1;
        if (value->SetIndex(WrapEntry(CurrentEntry() - 2, n))) Actualise();
        ExecuteOnChange(*this);
        return 1;
      }
      (void)ResetOrMenu(&event);
      return 1;
    case YInputEvent::kRightRelease:
      return 1;
    case YInputEvent::kWheel: {
      if (modifiers) break;
      const int32_t delta = event.wheelDelta;
      const int32_t notches = std::abs(delta) > 119 ? delta / 120 : (delta > 0) - (delta < 0);
      StepAndNotify(notches);
      return 1;
    }
    case YInputEvent::kKeyDown:
      if (event.keyCode == kMenuKeyEnter) {
        if (value == nullptr || value->GetListFlag() == 0) break;
        ShowValueChooser();
        return 1;
      }
      if (event.keyCode == kMenuKeyUp || event.keyCode == kMenuKeyDown) {
        StepAndNotify(event.keyCode == kMenuKeyUp ? 1 : -1);
        return 1;
      }
      break;
    case YInputEvent::kKeyUp:
      if (event.keyCode == kMenuKeyUp || event.keyCode == kMenuKeyDown) return 1;
      if (event.keyCode == kMenuKeyEnter && value != nullptr && value->GetListFlag() != 0) return 1;
      break;
    default:
      break;
  }
  return YControl::HandleEvent(event);
}

int32_t YSkinnedMenu::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  (void)cursor;
  return ZoneAt(point) != 0 ? kMenuCursorHand : kMenuCursorArrow;
}
