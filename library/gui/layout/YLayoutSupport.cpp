#include "gui/layout/YLayoutSupport.h"

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"

void layout_detail::ReadLayoutInt(const YXMLItem& element, const char* name, int32_t& field) {
  YHashedName key;
  key.Assign(YString::FromStaticText(name));
  if (const YXMLAttribute* attribute = element.FindAttribute(key)) field = attribute->GetValue().ToInt32();
}
