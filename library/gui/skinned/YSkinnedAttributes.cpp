/*
 * Looks up one attribute of a layout element and converts it, with two ways to treat an absent
 * one: the optional readers return a default, while RequireSkinAttribute and ReadRequiredPoint let
 * the item's look-up throw. A key given as plain characters is hashed anew on each call, which the
 * callers with a ready YHashedName avoid. Two further helpers pick the image list for the enabled
 * state and measure a list's last variant.
 */
#include "gui/skinned/YSkinnedAttributes.h"

#include "core/image/YBitmap.h"
#include "core/image/YImageEntry.h"
#include "core/image/YImageVariantList.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YFormat.h"

YColor ReadColorAttribute(const YXMLItem& element, const char* key, YColor fallback) {
  const YXMLAttribute* attribute = element.FindAttribute(YHashedName(YString(key)));
  return attribute != nullptr ? ParseColorHex(attribute->GetValue().ToString()) : fallback;
}

YPoint ReadPointAttribute(const YXMLItem& element, const char* key, YPoint fallback) {
  const YXMLAttribute* attribute = element.FindAttribute(YHashedName(YString(key)));
  return attribute != nullptr ? ScanIntPair(attribute->GetValue().ToString()) : fallback;
}

const YXMLAttribute* FindSkinAttribute(const YXMLItem& element, const char* key) {
  return element.FindAttribute(YHashedName(YString(key)));
}

int32_t ReadIntAttribute(const YXMLItem& element, const char* key, int32_t fallback) {
  const YXMLAttribute* attribute = FindSkinAttribute(element, key);
  return attribute != nullptr ? attribute->GetValue().ToInt32() : fallback;
}

uint8_t ReadByteAttribute(const YXMLItem& element, const char* key, uint8_t fallback) {
  // Keeps the low byte without clamping: 256 becomes 0 and -1 becomes 255.
  return static_cast<uint8_t>(ReadIntAttribute(element, key, fallback));
}

double ReadDoubleAttribute(const YXMLItem& element, const char* key, double fallback) {
  const YXMLAttribute* attribute = FindSkinAttribute(element, key);
  return attribute != nullptr ? attribute->GetValue().ToDouble() : fallback;
}

YString ReadTextAttribute(const YXMLItem& element, const char* key) {
  const YXMLAttribute* attribute = FindSkinAttribute(element, key);
  return attribute != nullptr ? attribute->GetValue().ToString() : YString();
}

YSkinImages ChooseSkinImages(YImageVariantList& normal, YImageVariantList& disabled, bool enabled,
                             uint8_t disabledAlpha) noexcept {
  if (enabled) return {&normal, 255};
  // A disabled picture of its own is shown at full opacity, so disabledAlpha applies just to the
  // normal one standing in for it.
  if (disabled.Count() > 0) return {&disabled, 255};
  return {&normal, disabledAlpha};
}

YSize LastVariantSize(const YImageVariantList& list) noexcept {
  // The last index would be -1 for an empty list.
  if (list.Count() == 0) return {};
  const YBitmap& bitmap = list[list.Count() - 1]->bitmap;
  return {bitmap.Width(), bitmap.Height()};
}

const YVariant& RequireSkinAttribute(const YXMLItem& element, const YHashedName& key) {
  // The look only reads the element; the item's look-up is not const because of its attribute cache,
  // which this one does not touch.
  return const_cast<YXMLItem&>(element).GetRequiredAttribute(key);
}

YPoint ReadRequiredPoint(const YXMLItem& element, const YHashedName& key) {
  // Only absence throws; a present but partial text passes, so "5" gives (5, 0).
  return ScanIntPair(RequireSkinAttribute(element, key).ToString());
}
