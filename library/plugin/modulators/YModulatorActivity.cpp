/*
 * Answers a modulator's Enabled event by having the plug-in recount activity.
 */
#include "plugin/modulators/YModulatorActivity.h"

#include "plugin/core/YAudioPlugin.h"

void YModulatorActivity::OnEnabledValue(const YParameterEventArgs& args) {
  (void)args;
  plugin_.UpdateModulatorsActive();
}
