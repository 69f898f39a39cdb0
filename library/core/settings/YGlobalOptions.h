// The framework's process-wide options, loaded from and saved into the global options item. Only
// the switch of the settings-tree writers lives here for now; the window system adds its own.
#pragma once

class YXMLItem;

// Loads the options from the item, or saves them into it when the item is in saving mode (bit 0
// of its flags). "DisableYBX" (a boolean attribute) is the switch of YSettingsFile; a missing
// attribute leaves the switch as it is.
void StoreGlobalOptions(YXMLItem& options);
