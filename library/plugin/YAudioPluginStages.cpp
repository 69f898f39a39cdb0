// The stages of one sub-block.
#include "plugin/YAudioPlugin.h"

void YAudioPlugin::ProcessAudio(float* const* inputs, float* const* outputs, int32_t n) {
  ProcessAudio_Prepare(inputs, n);
  ApplyPendingUpdate();
  ProcessBasicPlugin(inputs, outputs, n);
}
