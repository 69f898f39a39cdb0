#include "core/settings/YGlobalOptions.h"

#include "core/settings/YSettingsFile.h"
#include "core/settings/YXMLItem.h"

void StoreGlobalOptions(YXMLItem& options) {
  const YHashedName disableYBX(YString("DisableYBX"));
  if (options.IsSaving()) {
    options.SetAttribute(disableYBX, YVariant(YSettingsFile::IsYBXDisabled()));
    return;
  }
  if (options.HasAttribute(disableYBX)) YSettingsFile::SetYBXDisabled(options.GetAttribute().ToBool());
}
