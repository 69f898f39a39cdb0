// The plug-in's seams that lead its parameter values and gestures to the host: through its host
// interface (YAudioPluginInterfaceAutomation.cpp), or for a nested plug-in through the outer
// plug-in's rows.
#include "core/system/YInputEvent.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

void YAudioPlugin::SendParameterToHost(int32_t index, double value) {
  if (YAudioPluginInterface* host = GetHostInterface()) {
    host->SendAutomation(index, value);
    return;
  }
  // Nested: the outer plug-in's row for this parameter sends it through the outer interface.
  if (index < 0 || index >= GetRowCount()) return;
  YParameterInterface* parameter = GetRow(index).GetParameter();
  parameter->AutomationEvent().ExecuteImmediately(YParameterEventArgs{nullptr, parameter, 0});
}

void YAudioPlugin::TouchAutomation(int32_t index, YInputEvent& event) {
  // A control of a row the host has no entry for (the bypass, the oversampling rows, a row that is
  // not automatable) makes no gesture at the host: it would name a parameter the host does not have.
  // The bypass reaches the host through SendBypassToHost instead.
  YAudioPluginInterface* host = GetHostInterface();
  if (host != nullptr && host->IsHostRow(index)) host->TouchAutomation(index, event);
}

void YAudioPlugin::SendBypassToHost() {
  // The adapters read the bypass state from the plug-in themselves.
  if (YAudioPluginInterface* host = GetHostInterface()) host->SendBypassAutomation();
}

void YAudioPlugin::SendBypassToHost(const YControlArgs& args) {
  (void)args;
  SendBypassToHost();
}
