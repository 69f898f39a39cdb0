#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/presets/YPresetManager.h"
#include "model/parameters/YSetting.h"

void YPresetSelection::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const YHashedName idKey(YString("CurrentPresetID"));
  if (context.IsSaving()) {
    // The name follows from the ID on loading, so a name set apart from the ID is not kept.
    if (!ID.IsEmpty()) item.SetAttribute(idKey, YVariant(ID));
    return;
  }
  ID = item.GetAttributeText(idKey, YString());
  const YHashedName nameKey(YString("CurrentPresetName"));
  if (item.FindAttribute(nameKey) != nullptr) {
    Name = item.GetAttributeText(nameKey, YString());
    return;
  }
  const int32_t separator = ID.ReverseFindNoCase(YString("~"));
  Name = separator >= 0 ? ID.Substring(separator + 1, ID.Length() - separator - 1) : ID;
}
