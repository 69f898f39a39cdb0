// Which parameters the plug-in's own drivers move (modulators, the parameter lock, the MIDI
// controllers and note controllers), and their targets looked up again after the host table changed.
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

bool YAudioPlugin::IsParameterModulated(const YParameterInterface* parameter) const {
  if (YAudioPluginBase::IsParameterModulated(parameter)) return true;
  if (parameter == nullptr) return false;
  if (IsParameterModulatedByModulators(parameter)) return true;
  if (parameterLock_.Drives(*this, parameter)) return true;
  return controllers_.TargetsParameter(*this, parameter);
}

void YAudioPlugin::ResolveParameterTargets() {
  // MultiParameters (and registered components), modulators, the parameter lock, then controllers.
  YAudioPluginBase::ResolveParameterTargets();
  for (const auto& modulator : modulators_) UpdateLinkTargets(*modulator);
  parameterLock_.ResolveTargets(*this);
  controllers_.ResolveParameterTargets(*this);
}
