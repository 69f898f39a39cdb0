// The plug-in-wide settings of a state.
#include "plugin/YAudioPlugin.h"

void YAudioPlugin::StoreGlobal(const YStoreContext& context) { (void)context; }

void YAudioPlugin::StoreEngineSettings(const YStoreContext& context) { (void)context; }
