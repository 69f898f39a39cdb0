/*
 * Both typed readers share one lookup, so how a key is hashed and how a missing attribute shows up
 * as null are settled in a single place.
 */
#include "gui/style/YStyleAttributes.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"

const YXMLAttribute* FindStyleAttribute(const YXMLItem& element, const char* key) {
  return element.FindAttribute(YHashedName(YString::FromStaticText(key)));
}

int32_t ReadStyleInteger(const YXMLItem& element, const char* key, int32_t fallback) {
  const YXMLAttribute* attribute = FindStyleAttribute(element, key);
  // The fallback covers only a missing attribute; a present one goes through ToInt32 whatever its
  // text.
  return attribute != nullptr ? attribute->GetValue().ToInt32() : fallback;
}

double ReadStyleNumber(const YXMLItem& element, const char* key, double fallback) {
  const YXMLAttribute* attribute = FindStyleAttribute(element, key);
  return attribute != nullptr ? attribute->GetValue().ToDouble() : fallback;
}
