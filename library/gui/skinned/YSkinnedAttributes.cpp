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

YSize LastVariantSize(const YImageVariantList& list) noexcept {
  if (list.Count() == 0) return {};
  const YBitmap& bitmap = list[list.Count() - 1]->bitmap;
  return {bitmap.Width(), bitmap.Height()};
}
