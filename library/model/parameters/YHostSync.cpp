/*
 * Assembles the display name and id of the enable switch from Name and defines it switched off;
 * with Name "A" they read "Synchronization A" and "syncA".
 */
#include "model/parameters/YHostSync.h"

void YHostSync::CreateParameters(YPluginComponentHost* owner) {
  YString displayName("Synchronization");
  // Skipped for an empty Name, which would otherwise leave a trailing space.
  if (!Name.IsEmpty()) {
    displayName.Append(YString(" "));
    displayName.Append(Name);
  }
  YString id("sync");
  id.Append(Name);
  DefineSwitchParameter(Enabled, owner, displayName, id,
                        YTinyString("<name>Synchronization panel</name> contains parameters for the to-host "
                                    "synchronization."),
                        0, false);
  Enabled.SetShortName(YString("Sync"));
  Enabled.SetControlColour(kSwitchColour);
}
