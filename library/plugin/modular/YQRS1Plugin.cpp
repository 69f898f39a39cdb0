/*
 * Configures the six-bus engine in its constructor alone: the base takes the bus count, then
 * names, counts and feature flags are set on it.
 */
#include "plugin/modular/YQRS1Plugin.h"

#include <limits>

YQRS1Plugin::YQRS1Plugin(const YPluginCreateInfo& info) : YQRSPlugin(info, kBusCount) {
  SetPluginName(YString("YQRS"), YString());
  ModuleIdentifierName = YString("YQRS1");
  SetControllerCount(kControllerCount);
  multiParameterCount = kMultiParameterCount;
  multiParameterCountOverride = kHostMultiParameterCount;
  SetModulatorCount(kModulatorCount);
  Features.onlyMultiParametersAutomatable = true;
  // The int32 maximum lies above both MultiParameter counts, so no index falls outside the lead
  // range.
  SetMultiParameterLeadCount(std::numeric_limits<int32_t>::max());
  Features.storeSinc = true;
  Features.noSynchronizePhaseStore = true;
}
