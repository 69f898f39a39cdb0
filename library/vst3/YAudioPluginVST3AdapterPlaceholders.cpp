// Answers of the operations whose behaviour comes with the parameter and processing files: until
// they land, no parameters are registered, no controller is mapped and a block passes nothing.
#include "vst3/YAudioPluginVST3Adapter.h"

void YAudioPluginVST3Adapter::RegisterParameters() {}

vst3::tresult YAudioPluginVST3Adapter::getMidiControllerAssignment(int32_t, int16_t, int16_t, vst3::ParamID&) {
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::process(vst3::ProcessData&) { return vst3::kResultOk; }
