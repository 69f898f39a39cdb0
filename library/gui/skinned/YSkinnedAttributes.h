// YSkinnedAttributes: the attribute readers the skinned controls share for what a layout element
// writes as a colour ("FF8000" or "FF800080") or as a pair of integers ("3,4", the older "3;4").
//
//   const YColor text = ReadColorAttribute(element, "unitsinsidecolor", 0xFFFFFFFF);
//   const YPoint border = ReadPointAttribute(element, "unitsinsideborder", {0, 0});
//
// An absent attribute gives the default; a present one is always read, malformed or not (a pair's
// unreadable fields are 0), so what the layout's author wrote wins. Plain functions, no state.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"

class YHashedName;
class YImageVariantList;
class YVariant;
class YXMLAttribute;
class YXMLItem;
class YString;

// The element's own attribute key (null when absent).
const YXMLAttribute* FindSkinAttribute(const YXMLItem& element, const char* key);
// The element's own attribute key as a number or a text; fallback (an empty text) when absent.
int32_t ReadIntAttribute(const YXMLItem& element, const char* key, int32_t fallback);
// The number's low byte, as the layouts' flags and alphas are stored.
uint8_t ReadByteAttribute(const YXMLItem& element, const char* key, uint8_t fallback);
double ReadDoubleAttribute(const YXMLItem& element, const char* key, double fallback);
YString ReadTextAttribute(const YXMLItem& element, const char* key);

// Marks a skinned control as inside its follower repaint for the guard's lifetime (also when the
// repaint throws), so that a chain of followers that leads back to it stops there.
class YFollowerRepaintGuard {
 public:
  explicit YFollowerRepaintGuard(uint8_t& flag) noexcept : flag_(flag) { flag_ = 1; }
  ~YFollowerRepaintGuard() { flag_ = 0; }
  YFollowerRepaintGuard(const YFollowerRepaintGuard&) = delete;
  YFollowerRepaintGuard& operator=(const YFollowerRepaintGuard&) = delete;

 private:
  uint8_t& flag_;
};

// The list a family of images paints from and its opacity: the normal list enabled; disabled, the
// disabled list when there is one, else the normal list faded to disabledAlpha.
struct YSkinImages {
  YImageVariantList* list;
  uint32_t opacity;
};
YSkinImages ChooseSkinImages(YImageVariantList& normal, YImageVariantList& disabled, bool enabled,
                             uint8_t disabledAlpha) noexcept;
// The size the last (largest) variant's header gave, known before it is decoded; (0, 0) for an
// empty list.
YSize LastVariantSize(const YImageVariantList& list) noexcept;

// The attribute's text through ParseColorHex (RRGGBBAA, or RRGGBB at alpha 255), else fallback.
YColor ReadColorAttribute(const YXMLItem& element, const char* key, YColor fallback);
// The attribute's text scanned as "x,y", else "x;y" (ScanIntPair: "5" is (5, 0)), else fallback.
YPoint ReadPointAttribute(const YXMLItem& element, const char* key, YPoint fallback);

// An attribute the look cannot do without (keys made once, as static YHashedName): its value, else
// YException "Could not find required attribute (name).".
const YVariant& RequireSkinAttribute(const YXMLItem& element, const YHashedName& key);
// A required pair: RequireSkinAttribute's text through ScanIntPair.
YPoint ReadRequiredPoint(const YXMLItem& element, const YHashedName& key);

// The skinned looks round to the nearest integer with ties to even (the current rounding mode),
// saturating at the 32-bit range; NaN gives 0.
inline int32_t SkinRound(double value) noexcept {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::nearbyint(value));
}

// ((alpha + 1) x weight) >> 8: an 8-bit alpha weighted by an 8-bit opacity, 255 keeping it.
constexpr uint8_t WeightAlpha(uint32_t alpha, uint32_t weight) noexcept {
  return static_cast<uint8_t>(((alpha + 1) * weight) >> 8);
}
