/*
 * Reads definition attributes as text and instantiates the two settings that the header declares
 * extern.
 */
#include "model/parameters/YEnumTypeSetting.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

// A missing attribute leaves text as it was, so callers must test the result.
bool yenumtype_detail::DefinitionText(const YXMLItem& item, const char* key, YString& text) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString::FromStaticText(key)));
  if (attribute == nullptr) return false;
  text = attribute->GetValue().ToString();
  return true;
}

template class YEnumTypeSetting<kPitchDetectionModeList>;
template class YEnumTypeSetting<kDetectionModeList>;
