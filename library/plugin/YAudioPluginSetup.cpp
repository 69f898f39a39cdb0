// The plug-in's set-up, oversampling and latency.
#include "plugin/YAudioPlugin.h"

#include "plugin/YAudioPluginInterface.h"

int32_t YAudioPlugin::GetLatency() {
  // A factor below 1 counts as 1, which keeps the divisor above zero; the division truncates, so
  // 100 samples at factor 8 give 12.
  const int32_t factor = appliedOversamplingFactor < 1 ? 1 : appliedOversamplingFactor;
  return GetPluginLatency() / factor;
}

int32_t YAudioPlugin::GetReportedLatency() { return PluginSwitches.EnableLatencyReporting ? GetLatency() : 0; }

void YAudioPlugin::RebuildOversampler(bool setUp) { (void)setUp; }

void YAudioPlugin::UpdateLatency() {
  Setup();
  // The report requested below takes the place of a check still counting down.
  CancelLatencyCheck();
  if (YAudioPluginInterface* host = GetHostInterface()) host->SetLatencyReportPending(1);
}
